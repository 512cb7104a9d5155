// Case-insensitive resolution of file names, component by component.
#include "platform/FileResolve.h"
#include <QDir>
#include <QFileInfo>

namespace platform {

static QString matchIn(const QString &folder, const QString &name)
{
    if (QFileInfo::exists(folder + '/' + name)) return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return {};
}

QString resolvePath(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    QString p = QDir::cleanPath(path);
    const bool absolute = p.startsWith('/');
    const QStringList parts = p.split('/', Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString out = absolute ? QStringLiteral("/") : QString();
    bool found = true;
    for (int i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        if (found && part != "." && part != "..") {
            const QString m = matchIn(cur, part);
            if (m.isEmpty()) found = false;
            else part = m;
        }
        cur = cur.endsWith('/') ? cur + part : cur + '/' + part;
        out = (out.isEmpty() || out.endsWith('/')) ? out + part : out + '/' + part;
    }
    return out;
}

QString resolveIn(const QString &folder, const QString &name) { return resolvePath(folder + '/' + name); }

bool existsNoCase(const QString &path) { return QFileInfo::exists(resolvePath(path)); }

} // namespace platform
