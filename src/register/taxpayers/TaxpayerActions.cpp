// Adding, changing and deleting a taxpayer from the register window.
#include "register/taxpayers/TaxpayerActions.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "register/taxpayers/TAddGosF.h"
#include "register/taxpayers/TaxpayerStore.h"
#include "platform/db/Value.h"
#include "widgets/StepProgressBar.h"
#include <QComboBox>
#include <QLabel>

namespace reg {

using records::TaxpayerRecord;

// Takes each register action from the user's answers to the database and turns database errors
// into an error box. Adding and changing share one dialog instance, which is prepared with the
// localities, run, and then read back as a record for TaxpayerStore. A cancelled dialog and a
// failed write both come back as an empty result, so the caller moves the register only when
// something was stored. Deleting has no dialog but a chain of questions, and reports through the
// shared progress window.
std::optional<TaxpayerOutcome> TaxpayerActions::AddGospodarie(const QStringList &localities,
                                                              const QString &shownLocality, QWidget *parent)
{
    TAddGosF &d = TAddGosF::instance(parent);
    d.Prepare(localities);
    // The position in localities serves as the combo's index, so the combo has to list them in
    // that same order; Prepare therefore comes first.
    if (!shownLocality.isEmpty() && localities.contains(shownLocality))
        d.SatCombo->setCurrentIndex(localities.indexOf(shownLocality));
    if (!d.Execute(QStringLiteral("Adaugare gospodarie"))) return std::nullopt;
    const TaxpayerRecord r = d.record();
    try {
        const qint64 id = TaxpayerStore::Add(r);
        // The id comes from Add, since the record read from the dialog does not carry the new one.
        return TaxpayerOutcome{id, r.satul, r.numep};
    } catch (const db::DbError &e) {
        core::ShowEngineError(QStringLiteral("Adaugare gospodarie"), e);
        return std::nullopt;
    }
}

std::optional<TaxpayerOutcome> TaxpayerActions::EditGospodarie(qint64 currentId, const QStringList &localities,
                                                               QWidget *list, QWidget *parent)
{
    // An id of 0 or less skips the query. An id whose row no longer exists also ends in the
    // balloon, because Read then returns nothing.
    const std::optional<TaxpayerRecord> stored = currentId > 0 ? TaxpayerStore::Read(currentId) : std::nullopt;
    if (!stored) {
        ShowProblem(QStringLiteral("Nu aveti ce modifica!"), list);
        return std::nullopt;
    }
    TAddGosF &d = TAddGosF::instance(parent);
    d.Prepare(localities);
    // Loaded after Prepare, so that the stored values go into a dialog already set up with the
    // localities.
    d.LoadRecord(*stored);
    if (!d.Execute(QStringLiteral("Modificare gospodarie"), currentId)) return std::nullopt;
    const TaxpayerRecord r = d.record();
    try {
        TaxpayerStore::Change(currentId, r);
        return TaxpayerOutcome{currentId, r.satul, r.numep};
    } catch (const db::DbError &e) {
        core::ShowEngineError(QStringLiteral("Modificare gospodarie"), e);
        return std::nullopt;
    }
}

bool TaxpayerActions::DelGospodarie(qint64 currentId, QWidget *list)
{
    const std::optional<TaxpayerRecord> stored = currentId > 0 ? TaxpayerStore::Read(currentId) : std::nullopt;
    if (!stored) {
        ShowProblem(QStringLiteral("Nu aveti ce sterge!"), list);
        return false;
    }
    const QString heading = QStringLiteral("Stergere gospodarie");
    const MsgButtons daNu = MsgButton::Da | MsgButton::Nu;
    // Each question must be answered with Da to reach the next; another result ends the method
    // before anything is written.
    if (TErori::ShowMessageBox(heading,
                               QStringLiteral("Doriti sa stergeti gospodaria cu \rnr.ROL ") + stored->rol
                                   + QStringLiteral(" din ") + stored->satul + QStringLiteral("?"),
                               MsgKind::Confirmation, daNu)
        != mrDa)
        return false;
    // The questions break their lines themselves, each within the box's
    // width, so that no "!!!" or "?!" is left alone on a line.
    if (TErori::ShowMessageBox(heading, QStringLiteral("Stergem toata istoria omului din calculator?!"),
                               MsgKind::Warning, daNu)
        != mrDa)
        return false;
    if (TErori::ShowMessageBox(heading,
                               QStringLiteral("\rSe sterg toate chitantele omului\rde-a lungul vremii!!!\r"
                                              "Va dati seama ca se modifica toate soldurile?!"),
                               MsgKind::Warning, daNu)
        != mrDa)
        return false;
    // The last chance to stop, and the one refusal that is answered with a message of its own.
    if (TErori::ShowMessageBox(heading,
                               QStringLiteral("\rDeci va asumati riscul sa schimbati\rtoate rapoartele de pana acum?!"),
                               MsgKind::Warning, daNu)
        != mrDa) {
        TErori::ShowMessageBox(QStringLiteral("Emotii mari"),
                               QStringLiteral("Bine ati revenit cu picioarele pe pamant !"), MsgKind::Information,
                               MsgButton::OK);
        return false;
    }
    TContor &c = TContor::instance();
    c.Descr->setText(QStringLiteral("Sterg gospodaria..."));
    // The scale matches the positions in DeleteSteps, which run from 10 to 95; steps marked -1
    // leave the bar where it is.
    c.Bar->setMaximum(100);
    c.Bar->setPosition(0);
    c.ShowProgress();
    try {
        // Delete calls the lambda while it runs and does not keep it, so capturing the window by
        // reference is enough.
        TaxpayerStore::Delete(currentId, [&c](int position) { c.Bar->setPosition(position); });
    } catch (const db::DbError &e) {
        // The delete is one transaction: nothing of the taxpayer was removed.
        c.HideProgress();
        // Shown once the progress window is hidden, so the two are not up together.
        core::ShowEngineError(heading, e);
        return false;
    }
    c.HideProgress();
    return true;
}

} // namespace reg
