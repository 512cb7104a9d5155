// Adding one taxpayer or all taxpayers to payment.
#include "register/assessment/PaymentAddition.h"
#include "core/ui/Contor.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "widgets/StepProgressBar.h"
#include <QLabel>
#include <QPushButton>

namespace reg {

// Puts one taxpayer, or whole localities, to payment on behalf of a window. Both operations do
// their checks first, then work under the one shared TContor progress window, and take it down
// before a closing message appears. The single path hands a bad field back as an InputProblem and
// reports an engine failure itself. The bulk path passes two callbacks to BulkAssessment, one for
// progress and one for the stop request, and returns its report.
std::optional<InputProblem> PaymentAddition::AddLaPlata(bool listEmpty, qint64 idgos, const QString &rol,
                                                        QString &locality)
{
    if (listEmpty) return InputProblem{QStringLiteral("CapGosp"), QStringLiteral("Nu ati ales nici o persoana!")};
    if (rol.isEmpty())
        return InputProblem{QStringLiteral("ROLEd"),
                            rol + QStringLiteral(" nu are Numar de ROL! Apasa Modifica si pune-i!")};
    locality = locality.trimmed();
    if (locality.isEmpty()) return InputProblem{QStringLiteral("SatCombo"), QStringLiteral("Nu ati ales Localitatea!")};

    TContor &c = TContor::instance();
    c.Descr->setText(QStringLiteral("Adaugare ROL la plata..."));
    c.Bar->setMaximum(2);
    c.ShowProgress();
    c.StepIt();
    try {
        TaxpayerAssessment().AssessTaxpayer(idgos);
    } catch (const std::exception &e) {
        // The taxpayer's writes were undone; say why instead of failing silently.
        c.HideProgress();
        core::ShowEngineError(QStringLiteral("Adaugare la plata"), e,
                              rol + QStringLiteral(" nu a fost adaugat la plata:"));
        // Nothing here is for the user to correct in a field, so the result is the same as after a
        // success; the failure has already been shown.
        return std::nullopt;
    }
    c.HideProgress();
    TErori::ShowMessageBox(QStringLiteral("Adaugare la plata"), rol + QStringLiteral(" a fost adaugat la plata."),
                           MsgKind::Information, MsgButton::OK);
    return std::nullopt;
}

std::optional<BulkReport> PaymentAddition::AddAllPlata(const QStringList &localities, bool listEmpty,
                                                       bool loginPanelShowing)
{
    const QString heading = QStringLiteral("Adaugare localitate la plata");
    // With the login panel showing, the run goes ahead without the empty-list check or the
    // question.
    if (!loginPanelShowing) {
        if (listEmpty) {
            TErori::ShowMessageBox(heading, QStringLiteral("Nu aveti ce adauga la plata!"), MsgKind::Error,
                                   MsgButton::OK);
            return std::nullopt;
        }
        if (TErori::ShowMessageBox(heading, QStringLiteral("Doriti sa adaugati toate pozitiile la plata?"),
                                   MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
            != mrDa)
            return std::nullopt;
    }
    TContor &c = TContor::instance();
    BulkReport report;
    try {
        report = BulkAssessment().run(
            localities,
            [&](const QString &text, int position, int maximum) {
                // Position 0 opens a stage with its own text and maximum; later positions only
                // step the bar.
                if (position == 0) {
                    c.Descr->setText(text);
                    c.Bar->setMaximum(maximum);
                    // Shown once, so that a stop asked for between two
                    // localities is not cleared.
                    if (c.isVisible() && !c.Button1->isHidden()) c.Bar->setPosition(0);
                    else c.ShowProgressWithStop();
                } else {
                    c.StepTo(position, text);
                }
            },
            [&] { return c.StopRequested; });
    } catch (...) {
        // The progress window must come down on failure too; the exception then goes on to the
        // caller, unlike in AddLaPlata.
        c.HideProgress();
        throw;
    }
    c.HideProgress();
    if (!loginPanelShowing)
        TErori::ShowMessageBox(QStringLiteral("Adaugare localitati la plata"), report.messageText(),
                               report.error.isEmpty() ? MsgKind::Information : MsgKind::Error, MsgButton::OK);
    // With the login panel showing no message has appeared, so the caller has to look at
    // report.error itself.
    return report;
}

} // namespace reg
