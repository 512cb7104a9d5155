// The names and the files the guard holds: each guarded base name with its
// refusal, each file known as a guarded table by its device and inode
// (held open, so that its number goes to no other file while it has a
// name anywhere) with the guarded name it was known by, and the folders
// guarded tables were seen in. Names and folders are only ever added; a
// file is let go only once its every name is gone. Used under the guard's
// one mutex (GuardState.h).
#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct stat;

namespace db::guard {

// A file by its device and inode, whatever names reach it.
struct Identity {
    quint64 dev = 0;
    quint64 ino = 0;
    bool operator==(const Identity &) const = default;
};

size_t qHash(const Identity &i, size_t seed = 0);
Identity identityOf(const struct stat &st);

// "Datorii.dbf" of ".../Datorii.dbf".
QString fileNameOf(const QString &path);
// "datorii" of ".../Datorii.dbf": the name a table is guarded by.
QString baseName(const QString &fileName);
QString folderOf(const QString &path);
// The base names of the path and of the file its links lead to.
QStringList namesOf(const QString &path);

class HeldTables {
public:
    // `name` (a base name, any case) guarded, a write refused told `refusal`.
    void guardName(const QString &name, const QString &refusal);
    bool empty() const { return m_refusals.isEmpty(); }
    // The first guarded name among `names` (base names, lower case), or empty.
    QString guardedName(const QStringList &names) const;
    // The refusal of the guarded name `name` for the file at `path`, or
    // empty when the name is not guarded.
    QString refusal(const QString &name, const QString &path) const;

    // The guarded name the file `id` is known by, or empty.
    QString knownAs(const Identity &id) const;
    bool known(const Identity &id) const { return m_files.contains(id); }
    // The handles held on the files known, each with its guarded name.
    QList<QPair<int, QString>> held() const;
    // The file open on `fd` (taken over: kept or closed) known as the
    // guarded table `name`. False when it was known already or is no plain
    // file.
    bool hold(int fd, const QString &name);
    // The file at `path` (its links followed), of status `st`, known as the
    // guarded table `name`. False when it was known already or cannot be
    // held (gone, not a plain file).
    bool know(const QString &path, const struct stat &st, const QString &name);
    // The file `file` of the folder open on `dirFd` (its links followed)
    // known as the guarded table `name`.
    bool knowAt(int dirFd, const QString &file, const QString &name);

    // `folder` noted as one a guarded table was seen in; true when new.
    bool seeFolder(const QString &folder);
    QStringList foldersSeen() const { return QStringList(m_folders.begin(), m_folders.end()); }

private:
    // A file known as a guarded table: whatever its names become, it stays
    // one while it has a name anywhere.
    struct Known {
        int fd = -1;  // held open: the file's number is given to no other file meanwhile
        QString name; // the guarded base name it was known by
    };
    void forgetRemoved();

    QHash<QString, QString> m_refusals; // by base name, lower case
    QHash<Identity, Known> m_files;
    QSet<QString> m_folders; // the folders guarded tables were seen in, the data folders among them
};

} // namespace db::guard
