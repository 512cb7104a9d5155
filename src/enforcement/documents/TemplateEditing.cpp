// Edit and restore of the editable templates.
#include "enforcement/documents/TemplateEditing.h"
#include "core/EditableTemplates.h"
#include "core/ui/Errori.h"
#include "enforcement/TFInstiintari.h"
#include "platform/FileCalls.h"
#include "platform/FileResolve.h"
#include "platform/ShellOpen.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace enforcement {

namespace {

// Opens the data folder's templates for editing and puts the initial ones back from the program's
// resources. Both work on a file name resolved inside the data folder; a restore first looks the
// name up among the editable templates, asks the user, and clears away the present file before
// writing. The heading is shared by all the restore's message boxes.
const QString Heading = QStringLiteral("Refacere model initial");

const core::EditableTemplate *findTemplate(const QString &file)
{
    for (const core::EditableTemplate &t : core::EditableTemplates::list())
        if (t.file.compare(file, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

bool isWorkbook(const QString &file) { return file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive); }

RestoreResult inUse()
{
    TErori::ShowMessageBox(Heading, QStringLiteral("\rModelul este in utilizare!\rInchideti-l si reincercati!"),
                           MsgKind::Error, MsgButton::OK);
    return RestoreResult::InUse;
}

} // namespace

bool TemplateLocked(const QString &path)
{
    // For Model.xls the file looked for is .~lock.Model.xls# in the same folder, whatever its
    // letter case.
    const QFileInfo fi(path);
    return platform::existsNoCase(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + QLatin1Char('#'));
}

bool EditTemplate(TFInstiintari &worker, const QString &dataFolder, const QString &file)
{
    if (file.isEmpty()) return false;
    const QString path = platform::resolveIn(dataFolder, file);
    // The extension alone decides the route: names ending in .xls go to the associated program,
    // all others to the RTF filler.
    if (isWorkbook(file)) return platform::openWithAssociatedProgram(path);
    worker.RTF1.RTFDest = path;
    return worker.RTF1.Show(false);
}

RestoreResult RestoreTemplate(const QString &dataFolder, const QString &file)
{
    const core::EditableTemplate *own = findTemplate(file);
    // A name that is not an editable template ends as Declined without a question, so no other
    // file can be deleted through here.
    if (!own) return RestoreResult::Declined;
    if (TErori::ShowMessageBox(Heading, QStringLiteral("\rDoriti sa punem inapoi modelul initial?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return RestoreResult::Declined;

    const QString path = platform::resolveIn(dataFolder, own->file);
    if (QFile::exists(path)) {
        // The lock is tested first, so a locked template is never unlinked; the test is needed
        // because some systems let an open file be deleted.
        if (TemplateLocked(path) || platform::filecalls::unlink(path) != 0) return inUse();
    }
    QCoreApplication::processEvents();
    // This template, then every other one that is missing; the start-up's
    // upgrade deletions are not repeated here.
    core::EditableTemplates::SaveResourceToFile(own->resourceId, own->resourceName, dataFolder + '/' + own->file);
    // The template just written is now present, so this pass leaves it alone.
    for (const core::EditableTemplate &t : core::EditableTemplates::list())
        if (!platform::existsNoCase(dataFolder + '/' + t.file))
            core::EditableTemplates::SaveResourceToFile(t.resourceId, t.resourceName, dataFolder + '/' + t.file);
    TErori::ShowMessageBox(Heading, QStringLiteral("\rModelul a fost reinitializat!"), MsgKind::Information,
                           MsgButton::OK);
    return RestoreResult::Restored;
}

} // namespace enforcement
