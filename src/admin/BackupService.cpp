// Backup and restore of the data folder.
#include "admin/BackupService.h"
#include "platform/archive/BackupArchive.h"
#include "admin/FolderFiles.h"
#include "admin/TableCopy.h"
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

BackupOutcome BackupService::restoreArchive(const QString &archivePath)
{
    const QString programFolder = m_folders.programFolder;
    const QString unpackFolder = makeTempFolder(programFolder, "GMT");
    if (unpackFolder.isEmpty())
        return failure(QStringLiteral("Incarcare date"), QStringLiteral("\rNu pot scrie pe harddisk!"));

    ProgressScope scope(*m_progress, QStringLiteral("Desfac baza de date..."));
    struct TempGuard {
        QString path;
        ~TempGuard() { deleteFolder(path); }
    } tempGuard{unpackFolder};
    const BackupOutcome failed = failure(QStringLiteral("Restaurare date"), RestoreFailed);

    QStringList incoming;
    try {
        const archive::UnpackResult r = archive::BackupArchive::unpack(
            archivePath, unpackFolder, [this](int pos, int count) { m_progress->step(pos, count); });
        if (r.failed) return failed;
    } catch (const archive::ArchiveError &) {
        return failed;
    }
    for (const QString &f : listDataFiles(unpackFolder))
        if (!db::Engine::isEngineFile(QFileInfo(f).fileName())) incoming << f;
    if (incoming.isEmpty()) return failed;

    // The earlier DataBAK is set aside until the new one is complete, so a
    // failed restore leaves it as it was.
    const QString bak = dataBakFolder();
    QString oldBak;
    if (QFileInfo(bak).isDir()) {
        oldBak = makeTempFolder(programFolder, "OldBAK");
        if (oldBak.isEmpty() || !QDir().rmdir(oldBak) || !QDir().rename(bak, oldBak)) return failed;
    }
    if (!QDir().mkpath(bak)) {
        if (!oldBak.isEmpty()) QDir().rename(oldBak, bak);
        return failed;
    }

    const QString data = m_folders.dataFolder;
    // This process lets go of the old tables before they move to DataBAK, so
    // that nothing it still writes lands in the kept copies.
    db::Engine::global().closeAll();
    QList<QPair<QString, QString>> moved; // data path, DataBAK path
    QStringList written, emptied;         // files put in the data folder; empty ones they replaced
    auto rollBack = [&]() {
        for (const QString &w : written) QFile::remove(w);
        for (const QString &e : emptied) QFile(e).open(QIODevice::WriteOnly);
        for (const auto &m : moved) moveFile(m.second, m.first);
        deleteFolder(bak);
        if (!oldBak.isEmpty()) QDir().rename(oldBak, bak);
        return failed;
    };

    for (const QString &f : listDataFiles(data)) {
        const QString to = QDir(bak).filePath(QFileInfo(f).fileName());
        if (!moveFile(f, to)) return rollBack();
        moved << qMakePair(f, to);
    }
    for (const QString &f : incoming) {
        const QString to = resolveNoCase(data, QFileInfo(f).fileName());
        const QFileInfo existing(to);
        const bool wasEmptyFile = existing.isFile() && existing.size() == 0;
        // Moved out of the unpack folder, which goes anyway: a rename where
        // both lie on one disk, a copy otherwise.
        if (!moveFile(f, to)) return rollBack();
        if (wasEmptyFile) emptied << to;
        written << to;
    }
    // The engine's journals went to DataBAK with the old tables; an empty
    // lock file left beside the restored tables goes too.
    QDir dataDir(data);
    for (const QString &n : dataDir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (db::Engine::isEngineFile(n)) dataDir.remove(n);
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
