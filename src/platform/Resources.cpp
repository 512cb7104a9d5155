// Resource lookup by (type, name) without regard to case.
#include "platform/Resources.h"
#include "platform/FileResolve.h"
#include "platform/PlatformError.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QCoreApplication>

namespace platform {

// Turns a (type, name) pair into a path and that path into bytes. A lookup tries the registered
// map first and then searches the folder of the type under the root, with spelling settled by a
// walk that ignores case. One mutex guards both the map and the root, so registrations and setRoot
// must come before the lookups that rely on them.
static QMutex s_mutex;
static QHash<QString, QString> &registered()
{
    static QHash<QString, QString> map;
    return map;
}
// The NUL between the parts keeps ("AB", "C") and ("A", "BC") apart.
static QString keyOf(const QString &type, const QString &name) { return type.toUpper() + QChar(0) + name.toUpper(); }

void Resources::add(const QString &type, const QString &name, const QString &path)
{
    QMutexLocker lock(&s_mutex);
    registered().insert(keyOf(type, name), path);
}

void Resources::addWorkbookTemplates(const QString &name, std::initializer_list<const char *> types)
{
    // The mutex is not recursive, so it is left to add() to take it for each type.
    for (const char *type : types)
        add(QLatin1String(type), name, QStringLiteral(":/templates/") + QLatin1String(type) + QStringLiteral(".xls"));
}

static QString &root()
{
    static QString r = QStringLiteral(":");
    return r;
}

void Resources::setRoot(const QString &r)
{
    QMutexLocker lock(&s_mutex);
    root() = r.isEmpty() ? QStringLiteral(":") : r;
}

QString Resources::resolve(const QString &qrcPath)
{
    if (QFileInfo::exists(qrcPath)) return qrcPath;
    if (!qrcPath.startsWith(':')) {
        const QString p = resolvePath(qrcPath);
        return QFileInfo::exists(p) ? p : QString();
    }
    QString rest = qrcPath.mid(1);
    QString cur = QStringLiteral(":");
    // Matches one level at a time: ":/Templates/x.RTF" becomes ":/templates", then
    // ":/templates/x.rtf".
    for (const QString &part : rest.split('/', Qt::SkipEmptyParts)) {
        QString found;
        for (const QString &e : QDir(cur + '/').entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        if (found.isEmpty()) return {};
        cur += '/' + found;
    }
    return QFileInfo::exists(cur) ? cur : QString();
}

QString Resources::path(const QString &type, const QString &name)
{
    {
        QMutexLocker lock(&s_mutex);
        auto it = registered().constFind(keyOf(type, name));
        // A registered path that no longer resolves gives empty; the folder search is not tried.
        // resolve() runs under the lock here, so it must never take it.
        if (it != registered().constEnd()) return resolve(*it);
    }
    QString base;
    {
        QMutexLocker lock(&s_mutex);
        base = root();
    }
    const QString folder = resolve(base + '/' + type);
    if (folder.isEmpty()) return {};
    const QString direct = resolve(folder + '/' + name);
    if (!direct.isEmpty() && QFileInfo(direct).isFile()) return direct;
    // Only the last extension is dropped: "a.b.xls" answers to "a.b", not to "a".
    for (const QFileInfo &fi : QDir(folder + '/').entryInfoList(QDir::Files))
        if (fi.completeBaseName().compare(name, Qt::CaseInsensitive) == 0) return folder + '/' + fi.fileName();
    return {};
}

bool Resources::exists(const QString &type, const QString &name) { return !path(type, name).isEmpty(); }

std::optional<QByteArray> Resources::load(const QString &type, const QString &name)
{
    const QString p = path(type, name);
    if (p.isEmpty()) return std::nullopt;
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // An empty file gives an empty array, not nullopt.
    return f.readAll();
}

void Resources::saveToFile(const QString &type, const QString &name, const QString &file)
{
    // Loaded before the target is touched, so a missing resource leaves an existing file as it
    // was.
    const auto data = load(type, name);
    if (!data) throw PlatformError(QCoreApplication::translate("platform", "resource %1/%2 not found").arg(type, name));
    writeWholeFileOrThrow(file, *data);
}

} // namespace platform
