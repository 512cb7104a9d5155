// The enforcement file items: the period dialog, then the F2201 file (with
// Qt's folder dialog) or the enforcement situation.
#include "enforcement/reports/EnforcementFileActions.h"
#include "core/MainActions.h"
#include "core/ui/TSelPerPF.h"
#include "enforcement/TFInstiintari.h"
#include "collections/payment/PaymentWindowView.h"
#include "enforcement/documents/certificate/CertificateFromPaymentWindow.h"
#include "enforcement/documents/confirmation/DebtConfirmation.h"
#include "enforcement/documents/certificate/TCFiscDet.h"
#include "enforcement/documents/confirmation/DialogConfirmationPicker.h"
#include "enforcement/documents/summonses/F2201.h"
#include "enforcement/documents/summonses/TSomTitList.h"
#include "enforcement/reports/simple/EnforcementSituation.h"
#include "platform/Clock.h"
#include <QComboBox>
#include <QFileDialog>

namespace enforcement {

// Connects items of the main and payment windows to their documents and reports by handler name.
// It first installs a factory that builds a new picker dialog on each call, so the collections
// code can obtain one without naming the enforcement class. The actions themselves take their
// input from the context's argument, from the payment window now open, or from the period dialog,
// and those with a period dialog stop when it is cancelled.
void installEnforcementFileActions(core::MainActions &a)
{
    // TConfDeb's "Adaugare" picks through TAlegeROLF; its list button prints.
    collections::ConfirmationPicker::setFactory(
        [](QWidget *parent) { return std::make_unique<documents::DialogConfirmationPicker>(parent); });
    // The argument arrives as text; toLongLong yields 0 when it is empty or not a number, and that
    // 0 is passed on.
    a.set(QStringLiteral("MakeDebtConfirmation"),
          [](core::MainActionContext &c) { documents::MakeDebtConfirmation(c.argument.toLongLong()); });
    // The payment window's "Certificat Fiscal".
    a.set(QStringLiteral("CertificatFiscalP"), [](core::MainActionContext &) {
        // With no current payment window the pointer is null and the click does nothing.
        if (collections::PaymentWindowView *view = collections::PaymentWindowView::current())
            documents::CertificatFiscalP(*view, documents::TCFiscDet::instance());
    });
    a.set(QStringLiteral("SomCentraliz"),
          [](core::MainActionContext &) { documents::TSomTitList::instance().ShowRegister(); });
    a.set(QStringLiteral("F2201ANAF1Click"), [](core::MainActionContext &c) {
        core::TSelPerPF &period = core::TSelPerPF::instance();
        if (!period.Execute(false)) return;
        // The pointer is copied out so that the folder callback holds the window itself and no
        // reference to the context. The folder question is handed over as a function, so
        // MakeF2201Xml decides when to ask it; Qt returns an empty string if the user cancels.
        QWidget *parent = c.window;
        documents::MakeF2201Xml(
            period.from(), period.to(),
            [parent] { return QFileDialog::getExistingDirectory(parent, QStringLiteral("Alegeti unde punem XML-ul")); },
            platform::Clock::current());
    });
    a.set(QStringLiteral("Situatiaexecutarilorsilite1Click"), [](core::MainActionContext &) {
        core::TSelPerPF &period = core::TSelPerPF::instance();
        if (!period.Execute(true)) return;
        // The person kind is passed as the text shown in the dialog's combo box, so its wording is
        // part of the input.
        reports::ReportEnforcementSituation(TFInstiintari::instance(), period.from(), period.to(),
                                            period.TipPF->currentText());
    });
}

} // namespace enforcement
