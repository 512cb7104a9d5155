// Backup and restore of the data folder.
#include "admin/BackupService.h"
#include "platform/archive/BackupArchive.h"
#include "admin/FolderFiles.h"
#include "admin/TableCopy.h"
#include "platform/FileMoves.h"
#include "platform/db/Engine.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace admin {
namespace {

const QString NoDisk = QStringLiteral("Nu pot scrie pe harddisk!!");
const QString RestoreFailed = QStringLiteral("Restaurare esuata!");

BackupOutcome failure(const QString &heading, const QString &text)
{
    BackupOutcome o;
    o.messages << BackupMessage{heading, text, MessageKind::Error};
    return o;
}

// Hides the progress window whichever way a step ends.
struct ProgressScope {
    BackupProgress &p;
    ProgressScope(BackupProgress &p, const QString &caption) : p(p) { p.show(caption); }
    ~ProgressScope() { p.hide(); }
};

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
    const QString copy = makeTempFolder(m_folders.programFolder, "SaveRA");
    if (copy.isEmpty()) {
        *error = NoDisk;
        return {};
    }
    QStringList files;
    for (const QString &f : listDataFiles(folder))
        if (!db::Engine::isEngineFile(QFileInfo(f).fileName())) files << f;
    if (files.isEmpty()) {
        deleteFolder(copy);
        *error = NoDisk;
        return {};
    }
    for (const QString &f : files) {
        // A size the archive cannot hold is refused before any copying.
        if (QFileInfo(f).size() > archive::BackupArchive::MaxFileSize) {
            deleteFolder(copy);
            *error = QStringLiteral("Fisierul %1 are 2 GB sau mai mult si nu poate fi salvat.")
                         .arg(QDir::toNativeSeparators(f));
            return {};
        }
    }
    for (const QString &f : files) {
        // A missing table in a backup is worse than no backup: fail it.
        const QString e = copyTableFile(f, QDir(copy).filePath(QFileInfo(f).fileName()));
        if (!e.isEmpty()) {
            deleteFolder(copy);
            *error = e;
            return {};
        }
    }
    return copy;
}

BackupOutcome BackupService::writeBackup(const QString &archivePath, bool manual)
{
    const QString lead = manual ? QStringLiteral("\r") : QString();
    QString copy, error;
    {
        ProgressScope scope(*m_progress, QStringLiteral("Pregatesc datele..."));
        copy = copyDataToTemp(m_folders.dataFolder, &error);
    }
    if (copy.isEmpty()) return failure(QStringLiteral("Salvare"), lead + error);

    const QStringList copies = listDataFiles(copy);
    for (const QString &f : copies)
        if (QFileInfo(f).suffix().toUpper() == "DBF") dropProductionIndex(f);

    BackupOutcome outcome;
    {
        ProgressScope scope(*m_progress, QStringLiteral("Salvez datele..."));
        try {
            archive::BackupArchive::write(archivePath, listDataFiles(copy),
                                          [this](int pos, int count) { m_progress->step(pos, count); });
            outcome.ok = QFileInfo::exists(archivePath);
            if (!outcome.ok) error = NoDisk;
        } catch (const archive::ArchiveError &e) {
            error = e.message();
        }
        deleteFolder(copy);
    }
    if (!outcome.ok) return failure(QStringLiteral("Salvare"), lead + error);
    outcome.archive = archivePath;
    return outcome;
}

BackupOutcome BackupService::backupDataFolder(const QString &archivePath)
{
    if (QFileInfo::exists(archivePath) && !QFile::remove(archivePath))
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
    const QString scratch = tempFileName(m_folders.programFolder, "SaveTmp", ".tmp");
    if (scratch.isEmpty()) return failure(QStringLiteral("Salvare"), "\r" + NoDisk);
    BackupOutcome o = writeBackup(scratch, true);
    if (!o.ok) return o;
    if (!moveFile(scratch, archivePath)) {
        QFile::remove(scratch);
        return failure(QStringLiteral("Salvare"),
                       QStringLiteral("\rNu pot scrie arhiva %1!").arg(QDir::toNativeSeparators(archivePath)));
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
    const QString scratch = tempFileName(m_folders.programFolder, "TmpSv", ".sav");
    BackupOutcome o = scratch.isEmpty() ? BackupOutcome{} : backupDataFolder(scratch);
    if (o.ok) {
        QDir().mkpath(backupFolder);
        const QString target = automaticBackupName(backupFolder, day);
        if (moveFile(scratch, target)) {
            o.archive = target;
            return o;
        }
    }
    QFile::remove(scratch);
    return failure(QStringLiteral("Salvare automata"), QStringLiteral("Eroare la salvare!"));
}

namespace {

// Where a restore works: beside the data folder, on its disk, so that the
// incoming files go in and the old ones out by renames. Inside it when the
// data folder is a file system of its own (a mount point).
QString restoreWorkFolder(const QString &data)
{
    const QFileInfo fi(data);
    const QString parent = fi.absolutePath();
    if (platform::filemoves::sameFileSystem(parent, data)) return QDir(parent).filePath(fi.fileName() + ".restaurare");
    return QDir(data).filePath(".restaurare");
}

QString unchangedIn(const QString &folder)
{
    return QStringLiteral("Datele existente au ramas neschimbate in %1.").arg(QDir::toNativeSeparators(folder));
}

} // namespace

BackupOutcome BackupService::restoreArchive(const QString &archivePath)
{
    const QString programFolder = m_folders.programFolder;
    const QString data = QDir::cleanPath(QFileInfo(m_folders.dataFolder).absoluteFilePath());
    const QString work = restoreWorkFolder(data);
    const QString incomingFolder = QDir(work).filePath("nou"), asideFolder = QDir(work).filePath("vechi");
    // A leftover of a restore that died: its old files went to DataBAK first.
    if ((QFileInfo::exists(work) && !deleteFolder(work)) || !QDir().mkpath(incomingFolder))
        return failure(QStringLiteral("Incarcare date"), QStringLiteral("\rNu pot scrie pe harddisk!"));

    ProgressScope scope(*m_progress, QStringLiteral("Desfac baza de date..."));
    auto failed = [&](const QString &why, const QString &where) {
        QString text = RestoreFailed;
        if (!why.isEmpty()) text += "\r\n" + why;
        return failure(QStringLiteral("Restaurare date"), text + "\r\n" + where);
    };

    // 1. The archive is unpacked beside the data folder, which stays as it is.
    QStringList incoming;
    QString why;
    try {
        const archive::UnpackResult r = archive::BackupArchive::unpack(
            archivePath, incomingFolder, [this](int pos, int count) { m_progress->step(pos, count); });
        if (r.failed) why = r.error;
        else
            for (const QString &f : listDataFiles(incomingFolder))
                if (!db::Engine::isEngineFile(QFileInfo(f).fileName())) incoming << f;
    } catch (const archive::ArchiveError &e) {
        why = e.message();
    }
    if (incoming.isEmpty()) {
        deleteFolder(work); // with whatever part of a file was written
        return failed(why, unchangedIn(data));
    }

    // 2. A copy of every current file goes to a new DataBAK; the earlier
    // DataBAK is set aside until that copy is whole.
    const QString bak = dataBakFolder();
    QString oldBak;
    auto putBackEarlierBak = [&]() {
        deleteFolder(bak);
        if (!oldBak.isEmpty()) platform::filemoves::rename(oldBak, bak);
    };
    if (QFileInfo(bak).isDir()) {
        oldBak = makeTempFolder(programFolder, "OldBAK");
        if (oldBak.isEmpty() || !QDir().rmdir(oldBak) || !platform::filemoves::rename(bak, oldBak, &why)) {
            deleteFolder(work);
            return failed(why, unchangedIn(data));
        }
    }
    if (!QDir().mkpath(bak)) {
        putBackEarlierBak();
        deleteFolder(work);
        return failed({}, unchangedIn(data));
    }
    // This process lets go of the old tables before they are copied, so
    // that nothing it still writes is missing from the kept copies.
    db::Engine::global().closeAll();
    const QStringList old = listDataFiles(data);
    for (const QString &f : old) {
        const QString name = QFileInfo(f).fileName();
        if (!copyFile(f, QDir(bak).filePath(name), &why)) {
            putBackEarlierBak();
            deleteFolder(work);
            return failed(QStringLiteral("Nu pot copia %1 in %2: %3")
                              .arg(QDir::toNativeSeparators(f), QDir::toNativeSeparators(bak), why),
                          unchangedIn(data));
        }
    }

    // 3. The swap, by renames on the data folder's disk: the old files to
    // the side, the incoming ones in. Undone the same way when one fails.
    QList<QPair<QString, QString>> renamed; // from, to, in order
    auto undo = [&]() {
        bool whole = true;
        for (auto it = renamed.crbegin(); it != renamed.crend(); ++it)
            if (!platform::filemoves::rename(it->second, it->first)) whole = false;
        if (whole) {
            putBackEarlierBak();
            deleteFolder(work);
            return failed(why, unchangedIn(data));
        }
        // DataBAK holds them all: it stays, and so does every old file
        // that could not go back.
        deleteFolder(incomingFolder);
        if (!oldBak.isEmpty()) deleteFolder(oldBak);
        return failed(why, QStringLiteral("Datele existente inainte de restaurare sunt pastrate in %1.")
                               .arg(QDir::toNativeSeparators(bak)));
    };
    auto move = [&](const QString &from, const QString &to) {
        if (!platform::filemoves::rename(from, to, &why)) {
            why = QStringLiteral("Nu pot muta %1: %2").arg(QDir::toNativeSeparators(from), why);
            return false;
        }
        renamed << qMakePair(from, to);
        return true;
    };
    if (!QDir().mkpath(asideFolder)) {
        why = QStringLiteral("Nu pot crea folderul %1.").arg(QDir::toNativeSeparators(asideFolder));
        return undo();
    }
    for (const QString &f : old)
        if (!move(f, QDir(asideFolder).filePath(QFileInfo(f).fileName()))) return undo();
    for (const QString &f : incoming) {
        const QString to = resolveNoCase(data, QFileInfo(f).fileName());
        // An empty file (or a link) of that name goes to the side too, to
        // come back if the swap is undone.
        const QFileInfo existing(to);
        if ((existing.isSymLink() || existing.isFile()) && !move(to, QDir(asideFolder).filePath(existing.fileName())))
            return undo();
        if (!move(f, to)) return undo();
    }
    // The engine's journals went aside with the old tables; an empty lock
    // file left beside the restored tables goes too.
    QDir dataDir(data);
    for (const QString &n : dataDir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (db::Engine::isEngineFile(n)) dataDir.remove(n);
    deleteFolder(work);
    if (!oldBak.isEmpty()) deleteFolder(oldBak);

    BackupOutcome o;
    o.ok = true;
    o.messages << BackupMessage{
        QStringLiteral("Informatie"),
        QStringLiteral("Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !"),
        MessageKind::Information};
    return o;
}

} // namespace admin
