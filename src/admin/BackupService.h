// The work behind the backup window: backing the data folder up into an
// archive (chosen file or automatic dated name) and restoring it from one,
// with the replaced files kept in DataBAK. No window: results and the
// messages to show come back to the caller.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace admin {

struct BackupFolders {
    QString dataFolder;      // the data folder in use
    QString localDataFolder; // Data of the program folder
    QString programFolder;   // holds Temp and DataBAK
};

enum class MessageKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

struct BackupMessage {
    QString heading;
    QString text;
    MessageKind kind = MessageKind::Error;
};

struct BackupOutcome {
    bool ok = false;
    QList<BackupMessage> messages; // to be shown in this order
    QString archive;               // the archive written, when ok
};

// What the long steps report: a caption shown, the bar moved, done.
class BackupProgress {
public:
    virtual ~BackupProgress() = default;
    virtual void show(const QString &caption) {}
    virtual void step(int position, int count) {}
    virtual void hide() {}
};

class BackupService {
public:
    explicit BackupService(BackupFolders folders, BackupProgress *progress = nullptr);

    const BackupFolders &folders() const { return m_folders; }
    void setFolders(BackupFolders folders) { m_folders = std::move(folders); }
    QString dataBakFolder() const;

    // A manual backup target: refused inside the data folders; Exists asks
    // the user before replacing.
    enum class TargetCheck { Ok, Exists, Refused };
    TargetCheck checkTarget(const QString &archivePath, BackupMessage *refusal = nullptr) const;

    // Manual backup to a file the user chose (and agreed to replace).
    BackupOutcome backupToFile(const QString &archivePath);
    // Backup into archivePath, without the closing information message.
    BackupOutcome backupDataFolder(const QString &archivePath);

    // ddMMyyyy_n.b22 in backupFolder, n the first free number from 0.
    static QString automaticBackupName(const QString &backupFolder, const QDate &day);
    // The backup at close: into a scratch file, then moved to the dated name.
    BackupOutcome automaticBackup(const QString &backupFolder, const QDate &day);

    // Replaces the data folder with the archive's files; the replaced files
    // go to DataBAK. The archive is unpacked beside the data folder, on its
    // disk, a copy of the current files is made in DataBAK, and only then
    // are the files swapped by renames. A failure undoes what was done; the
    // message says where the old files are: still in the data folder, or in
    // DataBAK when the swap could not be undone.
    BackupOutcome restoreArchive(const QString &archivePath);

    // Copies the data folder's files (not the engine's own scratch files) into
    // a fresh Temp/SaveRA<n>. Returns the folder; empty with error set when
    // it could not be made, the data folder holds nothing, or a copy failed.
    QString copyDataToTemp(const QString &folder, QString *error);

private:
    BackupOutcome writeBackup(const QString &archivePath, bool manual);

    BackupFolders m_folders;
    BackupProgress *m_progress;
    BackupProgress m_silent;
    int m_progressDepth = 0; // steps under way that show the progress
};

} // namespace admin
