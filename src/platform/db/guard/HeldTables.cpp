// The guarded names and the files known as guarded tables, each held open
// (HeldTables.h).
#include "platform/db/guard/HeldTables.h"
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace db::guard {

size_t qHash(const Identity &i, size_t seed) { return ::qHash(qMakePair(i.dev, i.ino), seed); }

Identity identityOf(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString baseName(const QString &fileName)
{
    QString name = fileNameOf(fileName);
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) name.chop(4);
    return name.toLower();
}

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

QStringList namesOf(const QString &path)
{
    QStringList names{baseName(path)};
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!target.isEmpty() && baseName(target) != names[0]) names << baseName(target);
    return names;
}

void HeldTables::guardName(const QString &name, const QString &refusal) { m_refusals.insert(baseName(name), refusal); }

QString HeldTables::guardedName(const QStringList &names) const
{
    for (const QString &n : names)
        if (m_refusals.contains(n)) return n;
    return {};
}

QString HeldTables::refusal(const QString &name, const QString &path) const
{
    const auto it = m_refusals.constFind(name);
    return it == m_refusals.cend() ? QString() : it->arg(fileNameOf(path));
}

QString HeldTables::knownAs(const Identity &id) const
{
    const auto it = m_files.constFind(id);
    return it == m_files.cend() ? QString() : it->name;
}

QList<QPair<int, QString>> HeldTables::held() const
{
    QList<QPair<int, QString>> out;
    for (const Known &k : m_files) out.append({k.fd, k.name});
    return out;
}

// The files known whose every name is gone let go.
void HeldTables::forgetRemoved()
{
    for (auto it = m_files.begin(); it != m_files.end();) {
        struct stat st;
        if (::fstat(it->fd, &st) != 0 || st.st_nlink == 0) {
            ::close(it->fd);
            it = m_files.erase(it);
        } else {
            ++it;
        }
    }
}

bool HeldTables::hold(int fd, const QString &name)
{
    struct stat held;
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || m_files.contains(identityOf(held))) {
        ::close(fd);
        return false;
    }
    forgetRemoved();
    m_files.insert(identityOf(held), {fd, name});
    return true;
}

bool HeldTables::know(const QString &path, const struct stat &st, const QString &name)
{
    const Identity id = identityOf(st);
    if (m_files.contains(id)) return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held;
    if (::fstat(fd, &held) != 0 || identityOf(held) != id) {
        ::close(fd);
        return false;
    }
    return hold(fd, name);
}

bool HeldTables::knowAt(int dirFd, const QString &file, const QString &name)
{
    const int fd = ::openat(dirFd, QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 && hold(fd, name);
}

bool HeldTables::seeFolder(const QString &folder)
{
    if (m_folders.contains(folder)) return false;
    m_folders.insert(folder);
    return true;
}

} // namespace db::guard
