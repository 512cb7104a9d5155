// Backup and restore of the data folder.
#include "admin/BackupService.h"
#include "platform/archive/BackupArchive.h"
#include "admin/FolderFiles.h"
#include "admin/TableCopy.h"
#include "platform/DataFolderGate.h"
#include "platform/FileCalls.h"
#include "platform/FileMoves.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolder.h"
#include "platform/RestoreSwap.h"
#include "platform/TreeRemoval.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/GuardedTables.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <atomic>

namespace admin {
namespace {

const QString NoDisk = QStringLiteral("Nu pot scrie pe harddisk!!");
const QString RestoreFailed = QStringLiteral("Restaurare esuata!");

// The disk message, with the folder that could not be made and the
// system's reason when known.
QString noDisk(const QString &why) { return why.isEmpty() ? NoDisk : NoDisk + QStringLiteral("\r") + why; }

BackupOutcome failure(const QString &heading, const QString &text)
{
    BackupOutcome o;
    o.messages << BackupMessage{heading, text, MessageKind::Error};
    return o;
}

// Shows the progress window with the caption for a step, and hides it
// whichever way the outermost step ends: a step inside another changes the
// caption only, so that the window stays (and its events are pumped) to
// the end of the work.
struct ProgressScope {
    BackupProgress &p;
    int &depth;
    ProgressScope(BackupProgress &p, int &depth, const QString &caption) : p(p), depth(depth)
    {
        ++depth;
        p.show(caption);
    }
    ~ProgressScope()
    {
        if (--depth == 0) p.hide();
    }
};

// Runs the file work of a long step on a thread of its own while this
// thread, when it pumps a window's events, goes on pumping them: the steps
// the work reports are handed to the progress here, on this thread. Run
// in place when nothing pumps.
template <typename F>
auto aside(BackupProgress &progress, F work) -> decltype(work(archive::ArchiveProgress()))
{
    if (!platform::WaitPump::installed())
        return work([&progress](int position, int count) { progress.step(position, count); });
    std::atomic<qint64> last{-1}; // position and count in one word
    auto pack = [](int position, int count) { return (qint64(count) << 32) | quint32(position); };
    auto f = std::async(std::launch::async,
                        [&] { return work([&](int position, int count) { last = pack(position, count); }); });
    qint64 shown = -1;
    auto show = [&] {
        const qint64 now = last;
        if (now != shown && now >= 0) progress.step(int(quint32(now & 0xffffffff)), int(now >> 32));
        shown = now;
    };
    platform::WaitPump::pumpNow();
    while (f.wait_for(platform::WaitPump::Period) != std::future_status::ready) {
        show();
        platform::WaitPump::pumpNow();
    }
    show();
    return f.get();
}

// The removals run aside too: a big table's unlink takes up to a second.
// Empty when the folder went; else the warning naming it, with the reason.
QString deleteFolderAside(BackupProgress &progress, const QString &folder)
{
    QString why;
    if (aside(progress, [&](const archive::ArchiveProgress &) { return deleteFolder(folder, &why); })) return {};
    return platform::workFolderNotRemoved(folder, why);
}

// The text, and below it what a removal left, if anything.
QString andLeft(const QString &text, const QString &left)
{
    if (left.isEmpty()) return text;
    return text.isEmpty() ? left : text + QStringLiteral("\r") + left;
}

bool removeFileAside(BackupProgress &progress, const QString &file)
{
    return aside(progress, [&](const archive::ArchiveProgress &) { return QFile::remove(file); });
}

} // namespace

BackupService::BackupService(BackupFolders folders, BackupProgress *progress)
    : m_folders(std::move(folders)), m_progress(progress ? progress : &m_silent)
{
}

QString BackupService::dataBakFolder() const { return QDir(m_folders.programFolder).filePath("DataBAK"); }

BackupService::TargetCheck BackupService::checkTarget(const QString &archivePath, BackupMessage *refusal) const
{
    const QString folder = QFileInfo(archivePath).absolutePath();
    if (sameFolder(folder, m_folders.dataFolder) || sameFolder(folder, m_folders.localDataFolder)) {
        if (refusal)
            *refusal = {QStringLiteral("Salvare date"), QStringLiteral("\rNu puteti salva aici!"), MessageKind::Error};
        return TargetCheck::Refused;
    }
    return QFileInfo::exists(archivePath) ? TargetCheck::Exists : TargetCheck::Ok;
}

QString BackupService::copyDataToTemp(const QString &folder, QString *error)
{
    QString why;
    const QString copy = aside(*m_progress, [&](const archive::ArchiveProgress &) {
        return makeTempFolder(m_folders.programFolder, "SaveRA", &why);
    });
    if (copy.isEmpty()) {
        *error = noDisk(why);
        return {};
    }
    QStringList files;
    for (const QString &f : listDataFiles(folder))
        if (!db::Engine::isEngineFile(QFileInfo(f).fileName())) files << f;
    if (files.isEmpty()) {
        *error = andLeft(NoDisk, deleteFolderAside(*m_progress, copy));
        return {};
    }
    for (const QString &f : files) {
        // A size the archive cannot hold is refused before any copying.
        if (QFileInfo(f).size() > archive::BackupArchive::MaxFileSize) {
            *error = andLeft(QStringLiteral("Fisierul %1 are 2 GB sau mai mult si nu poate fi salvat.")
                                 .arg(QDir::toNativeSeparators(f)),
                             deleteFolderAside(*m_progress, copy));
            return {};
        }
    }
    // A missing table in a backup is worse than no backup: fail it.
    const QString e = aside(*m_progress, [&](const archive::ArchiveProgress &) {
        for (const QString &f : files) {
            const QString failed = copyTableFile(f, QDir(copy).filePath(QFileInfo(f).fileName()));
            if (!failed.isEmpty()) return failed;
        }
        return QString();
    });
    if (!e.isEmpty()) {
        *error = andLeft(e, deleteFolderAside(*m_progress, copy));
        return {};
    }
    return copy;
}

BackupOutcome BackupService::writeBackup(const QString &archivePath, bool manual)
{
    const QString lead = manual ? QStringLiteral("\r") : QString();
    QString copy, error;
    {
        ProgressScope scope(*m_progress, m_progressDepth, QStringLiteral("Pregatesc datele..."));
        copy = copyDataToTemp(m_folders.dataFolder, &error);
    }
    if (copy.isEmpty()) return failure(QStringLiteral("Salvare"), lead + error);

    // The copies carry no index: the flag cleared by the engine, whose
    // failure fails the backup.
    for (const QString &f : listDataFiles(copy)) {
        if (QFileInfo(f).suffix().toUpper() != "DBF") continue;
        try {
            db::Engine::dropProductionIndex(f);
        } catch (const db::DbError &e) {
            return failure(QStringLiteral("Salvare"),
                           lead + andLeft(e.message(), deleteFolderAside(*m_progress, copy)));
        }
    }

    BackupOutcome outcome;
    {
        ProgressScope scope(*m_progress, m_progressDepth, QStringLiteral("Salvez datele..."));
        try {
            aside(*m_progress, [&](const archive::ArchiveProgress &step) {
                archive::BackupArchive::write(archivePath, listDataFiles(copy), step);
            });
            outcome.ok = QFileInfo::exists(archivePath);
            if (!outcome.ok) error = NoDisk;
        } catch (const archive::ArchiveError &e) {
            error = e.message();
        }
        const QString left = deleteFolderAside(*m_progress, copy);
        if (!outcome.ok) error = andLeft(error, left);
        else if (!left.isEmpty())
            outcome.messages << BackupMessage{QStringLiteral("Salvare"), left, MessageKind::Warning};
    }
    if (!outcome.ok) return failure(QStringLiteral("Salvare"), lead + error);
    outcome.archive = archivePath;
    return outcome;
}

BackupOutcome BackupService::backupDataFolder(const QString &archivePath)
{
    ProgressScope scope(*m_progress, m_progressDepth, QStringLiteral("Pregatesc datele..."));
    if (QFileInfo::exists(archivePath) && !removeFileAside(*m_progress, archivePath))
        return failure(QStringLiteral("Salvare"), NoDisk);
    return writeBackup(archivePath, false);
}

BackupOutcome BackupService::backupToFile(const QString &archivePath)
{
    BackupMessage refusal;
    if (checkTarget(archivePath, &refusal) == TargetCheck::Refused) {
        BackupOutcome o;
        o.messages << refusal;
        return o;
    }
    ProgressScope scope(*m_progress, m_progressDepth, QStringLiteral("Pregatesc datele..."));
    QString why;
    const QString scratch = aside(*m_progress, [&](const archive::ArchiveProgress &) {
        return tempFileName(m_folders.programFolder, "SaveTmp", ".tmp", &why);
    });
    if (scratch.isEmpty()) return failure(QStringLiteral("Salvare"), "\r" + noDisk(why));
    BackupOutcome o = writeBackup(scratch, true);
    if (!o.ok) return o;
    QString reason;
    if (!aside(*m_progress,
               [&](const archive::ArchiveProgress &) { return moveFile(scratch, archivePath, &reason); })) {
        removeFileAside(*m_progress, scratch);
        return failure(
            QStringLiteral("Salvare"),
            QStringLiteral("\rNu pot scrie arhiva %1: %2").arg(QDir::toNativeSeparators(archivePath), reason));
    }
    o.archive = archivePath;
    o.messages << BackupMessage{QStringLiteral("Informatie"), QStringLiteral("\rSalvare incheiata cu succes !"),
                                MessageKind::Information};
    return o;
}

QString BackupService::automaticBackupName(const QString &backupFolder, const QDate &day)
{
    const QString stem = day.toString("ddMMyyyy") + "_";
    for (int n = 0;; ++n) {
        const QString name = stem + QString::number(n) + archive::BackupArchive::Extension;
        const QString path = resolveNoCase(backupFolder, name);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return QDir(backupFolder).filePath(name);
    }
}

BackupOutcome BackupService::automaticBackup(const QString &backupFolder, const QDate &day)
{
    ProgressScope scope(*m_progress, m_progressDepth, QStringLiteral("Pregatesc datele..."));
    QString noScratch;
    const QString scratch = aside(*m_progress, [&](const archive::ArchiveProgress &) {
        return tempFileName(m_folders.programFolder, "TmpSv", ".sav", &noScratch);
    });
    BackupOutcome o = scratch.isEmpty() ? BackupOutcome{} : backupDataFolder(scratch);
    // The failure's own text, or the archive that could not be written with the reason.
    QString why = scratch.isEmpty()      ? noDisk(noScratch)
                  : o.messages.isEmpty() ? QString()
                                         : o.messages.first().text.trimmed();
    if (o.ok) {
        QDir().mkpath(backupFolder);
        const QString target = automaticBackupName(backupFolder, day);
        QString reason;
        if (aside(*m_progress, [&](const archive::ArchiveProgress &) { return moveFile(scratch, target, &reason); })) {
            o.archive = target;
            return o;
        }
        why = QStringLiteral("Nu pot scrie arhiva %1: %2").arg(QDir::toNativeSeparators(target), reason);
    }
    removeFileAside(*m_progress, scratch);
    return failure(QStringLiteral("Salvare automata"),
                   QStringLiteral("Eroare la salvare!") + (why.isEmpty() ? QString() : QStringLiteral("\r") + why));
}

namespace {

QString unchangedIn(const QString &folder)
{
    return QStringLiteral("Datele existente au ramas neschimbate in %1.").arg(QDir::toNativeSeparators(folder));
}

} // namespace

BackupOutcome BackupService::restoreArchive(const QString &archivePath)
{
    const QString programFolder = m_folders.programFolder;
    const QString data = QDir::cleanPath(QFileInfo(m_folders.dataFolder).absoluteFilePath());
    const QString work = platform::RestoreSwap::workFolderOf(data);
    const QString incomingFolder = QDir(work).filePath("nou"), asideFolder = QDir(work).filePath("vechi");
    // The swap moves the money tables whole, out of the data folder and in.
    const db::WholeTableWrites pass{db::WholeTableWrites::Key()};
    ProgressScope scope(*m_progress, m_progressDepth, QStringLiteral("Desfac baza de date..."));
    QString why;
    // The folder is the restore's alone from here to the end: every other
    // workstation's write there is refused, and one under way is waited for.
    platform::gate::Closed closed(data);
    if (!closed.close(platform::gate::Closed::wait(), &why))
        return failure(QStringLiteral("Incarcare date"), "\r" + why + "\r" + unchangedIn(data));
    // A leftover of a restore that died: a swap it left part way is undone
    // first (its old files went to DataBAK before it began).
    const QString again = QStringLiteral("incercati din nou restaurarea");
    platform::RestoreSwap::Found found;
    QList<BackupMessage> notes; // said under the outcome, whichever it is
    switch (const platform::RestoreSwap::Left left =
                platform::RestoreSwap::undoLeft(data, dataBakFolder(), &why, &found)) {
    case platform::RestoreSwap::Left::InUse:
        return failure(QStringLiteral("Incarcare date"),
                       "\r"
                           + QStringLiteral("O alta restaurare este in curs in %1.").arg(QDir::toNativeSeparators(work))
                           + "\r" + unchangedIn(data));
    case platform::RestoreSwap::Left::Refused:
    case platform::RestoreSwap::Left::Unproven:
        return failure(QStringLiteral("Incarcare date"),
                       "\r" + QDir::toNativeSeparators(platform::RestoreSwap::listOf(data)) + ": " + why + "\r"
                           + platform::RestoreSwap::leftWords(left, data, dataBakFolder(), again, found));
    case platform::RestoreSwap::Left::Failed:
        return failure(QStringLiteral("Incarcare date"),
                       "\r" + QStringLiteral("O restaurare intrerupta nu a putut fi anulata: %1.").arg(why) + "\r"
                           + platform::RestoreSwap::leftWords(left, data, dataBakFolder(), again));
    default: break;
    }
    // What an earlier restore left in its work folder (what its undo moved
    // out of the data folder, or the archive it was unpacking) is kept
    // under a name of its own, never removed.
    {
        QString notMoved;
        const QString kept = aside(*m_progress, [&](const archive::ArchiveProgress &) {
            return platform::RestoreSwap::keepWorkFolder(data, &notMoved);
        });
        if (!notMoved.isEmpty())
            return failure(QStringLiteral("Incarcare date"), "\r" + notMoved + "\r" + unchangedIn(data));
        if (!kept.isEmpty())
            notes << BackupMessage{QStringLiteral("Restaurare date"),
                                   QStringLiteral("Fisierele lasate de o restaurare anterioara intrerupta sunt "
                                                  "pastrate in %1; stergeti-le cand nu mai sunt de folos.")
                                       .arg(QDir::toNativeSeparators(kept)),
                                   MessageKind::Warning};
    }
    try {
        platform::makeFolder(incomingFolder);
    } catch (const platform::PlatformError &e) {
        return failure(QStringLiteral("Incarcare date"), "\r" + e.message() + "\r" + unchangedIn(data));
    }
    // What the removal of a work folder left is said under the outcome.
    auto failed = [&](const QString &why, const QString &where, const QString &left = {}) {
        QString text = RestoreFailed;
        if (!why.isEmpty()) text += "\r\n" + why;
        text += "\r\n" + where;
        if (!left.isEmpty()) text += "\r\n" + left;
        BackupOutcome o = failure(QStringLiteral("Restaurare date"), text);
        o.messages << notes;
        return o;
    };

    // 1. The archive is unpacked beside the data folder, which stays as it
    // is, each file synced.
    QStringList incoming;
    try {
        const archive::UnpackResult r = aside(*m_progress, [&](const archive::ArchiveProgress &step) {
            return archive::BackupArchive::unpack(archivePath, incomingFolder, step);
        });
        if (r.failed) why = r.error;
        else
            for (const QString &f : listDataFiles(incomingFolder))
                if (!db::Engine::isEngineFile(QFileInfo(f).fileName())) incoming << f;
    } catch (const archive::ArchiveError &e) {
        why = e.message();
    }
    if (incoming.isEmpty()) {
        // With whatever part of a file was written.
        const QString left = deleteFolderAside(*m_progress, work);
        return failed(why, unchangedIn(data), left);
    }

    // 2. A copy of every current file goes to a new DataBAK; the earlier
    // DataBAK is set aside until that copy is whole.
    const QString bak = dataBakFolder();
    QString oldBak;
    auto putBackEarlierBak = [&]() {
        const QString left = deleteFolderAside(*m_progress, bak);
        if (!oldBak.isEmpty() && platform::filemoves::rename(oldBak, bak)) platform::filecalls::syncFolderOf(bak);
        return left;
    };
    if (QFileInfo(bak).isDir()) {
        oldBak = makeTempFolder(programFolder, "OldBAK", &why);
        if (oldBak.isEmpty() || !QDir().rmdir(oldBak) || !platform::filemoves::rename(bak, oldBak, &why)) {
            const QString left = deleteFolderAside(*m_progress, work);
            return failed(why, unchangedIn(data), left);
        }
        platform::filecalls::syncFolderOf(oldBak);
    }
    if (!QDir().mkpath(bak)) {
        const QString left = andLeft(putBackEarlierBak(), deleteFolderAside(*m_progress, work));
        return failed({}, unchangedIn(data), left);
    }
    // This process lets go of the old tables before they are copied, so
    // that nothing it still writes is missing from the kept copies.
    db::Engine::global().closeAll();
    QStringList old = listDataFiles(data);
    // The gate stays where the workstations lock it.
    old.removeIf([](const QString &f) { return platform::gate::isGateFileName(QFileInfo(f).fileName()); });
    const QString notCopied = aside(*m_progress, [&](const archive::ArchiveProgress &) {
        for (const QString &f : old)
            if (!copyFile(f, QDir(bak).filePath(QFileInfo(f).fileName()), &why)) return f;
        return QString();
    });
    if (!notCopied.isEmpty()) {
        const QString left = andLeft(putBackEarlierBak(), deleteFolderAside(*m_progress, work));
        return failed(QStringLiteral("Nu pot copia %1 in %2: %3")
                          .arg(QDir::toNativeSeparators(notCopied), QDir::toNativeSeparators(bak), why),
                      unchangedIn(data), left);
    }

    // 3. The swap, by renames on the data folder's disk: the old files to
    // the side, the incoming ones in, listed first (platform/RestoreSwap.h),
    // so that a swap cut part way is undone at the next start. Undone the
    // same way when one fails.
    platform::RestoreSwap swap(work);
    auto undo = [&]() {
        if (swap.undo()) {
            const QString left = andLeft(putBackEarlierBak(), deleteFolderAside(*m_progress, work));
            return failed(why, unchangedIn(data), left);
        }
        // DataBAK holds them all: it stays, and so does every old file
        // that could not go back. The folder changed: every workstation
        // that opened it before writes nothing more there.
        QString counted;
        closed.countRestore(&counted);
        QString left = deleteFolderAside(*m_progress, incomingFolder);
        if (!oldBak.isEmpty()) left = andLeft(left, deleteFolderAside(*m_progress, oldBak));
        return failed(why,
                      QStringLiteral("Datele existente inainte de restaurare sunt pastrate in %1.")
                          .arg(QDir::toNativeSeparators(bak)),
                      left);
    };
    if (!QDir().mkpath(asideFolder)) {
        why = QStringLiteral("Nu pot crea folderul %1.").arg(QDir::toNativeSeparators(asideFolder));
        return undo();
    }
    QList<platform::RestoreSwap::Move> out, in;
    const QSet<QString> oldSet(old.cbegin(), old.cend());
    for (const QString &f : old) out << qMakePair(f, QDir(asideFolder).filePath(QFileInfo(f).fileName()));
    for (const QString &f : incoming) {
        const QString to = resolveNoCase(data, QFileInfo(f).fileName());
        // An empty file (or a link) of that name goes to the side too, to
        // come back if the swap is undone.
        const QFileInfo existing(to);
        if ((existing.isSymLink() || existing.isFile()) && !oldSet.contains(existing.absoluteFilePath()))
            out << qMakePair(to, QDir(asideFolder).filePath(existing.fileName()));
        in << qMakePair(f, to);
    }
    if (!swap.list(out, in, &why) || !swap.run(&why)) return undo();
    // The engine's journals went aside with the old tables; an empty lock
    // file left beside the restored tables goes too.
    QDir dataDir(data);
    for (const QString &n : dataDir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (db::Engine::isEngineFile(n) && !platform::gate::isGateFileName(n))
            platform::filecalls::unlink(dataDir.filePath(n));
    // Counted before the list goes: a copy of the program that opened the
    // folder before (its tables, its reading of them) writes nothing more.
    if (!closed.countRestore(&why)) return undo();
    // Synced and the list gone: the restored folder lasts from here.
    if (!swap.done(&why)) return undo();
    // The old files set aside and the earlier DataBAK go, aside; what stays
    // is named after the success.
    QString left = deleteFolderAside(*m_progress, work);
    if (!oldBak.isEmpty()) left = andLeft(left, deleteFolderAside(*m_progress, oldBak));

    BackupOutcome o;
    o.ok = true;
    o.messages << notes;
    o.messages << BackupMessage{
        QStringLiteral("Informatie"),
        QStringLiteral("Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !"),
        MessageKind::Information};
    if (!left.isEmpty()) o.messages << BackupMessage{QStringLiteral("Restaurare date"), left, MessageKind::Warning};
    return o;
}

} // namespace admin
