// The new-year initialisation as the login runs it.
#include "admin/NewYearAction.h"
#include "admin/TImportExec.h"
#include "admin/TImportSelect.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/ui/Errori.h"

namespace admin {

// Asks what to carry over, runs the import in a progress window and tells the user how it went.
// Cancelling the choice dialog, or a run that did not complete, returns before c.confirmed is set,
// so the caller sees a confirmation only after a completed run.
void ImportPreviousYear(core::MainActionContext &c)
{
    const int year = core::FiscalYear.toInt();
    TImportSelect select(year, c.window);
    if (!select.Execute()) return;
    const core::Folders &f = core::folders();
    TImportExec progress({c.argument, f.data, f.program}, year, c.window);
    const NewYearOutcome out = progress.FacImport(select.choice());
    const QString heading = QStringLiteral("Import date ") + QString::number(year - 1);
    // Shown for completed and failed runs alike, since the work folder is removed at the end of
    // both.
    if (!out.leftover.isEmpty()) TErori::ShowMessageBox(heading, out.leftover, MsgKind::Warning, MsgButton::OK);
    if (!out.completed) {
        TErori::ShowMessageBox(heading,
                               QStringLiteral("\rInitializarea nu s-a putut face si a fost anulata:\r") + out.error,
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    // Refused purchases and sales do not undo the run, so this is a warning and the confirmation
    // still follows.
    if (out.failedStatements > 0)
        TErori::ShowMessageBox(heading,
                               QStringLiteral("\r") + QString::number(out.failedStatements)
                                   + QStringLiteral(" operatii de cumparare sau vanzare nu au putut fi aplicate.")
                                   + (out.logError.isEmpty()
                                          ? QStringLiteral("\rSunt listate in ") + out.logPath
                                          : QStringLiteral("\rLista lor nu a putut fi scrisa:\r") + out.logError),
                               MsgKind::Warning, MsgButton::OK);
    c.confirmed = true;
}

} // namespace admin
