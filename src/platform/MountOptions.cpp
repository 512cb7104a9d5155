// The mount table and the options that make locks local.
#include "platform/MountOptions.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// The table writes a space as \040, a tab \011, a newline \012, "\" \134.
QString unescape(const QByteArray &field)
{
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // A backslash counts as an escape only with three characters after it that parse as octal,
        // otherwise it is copied as it stands. For "My\040Docs", 040 gives byte 32, and i += 3
        // with the loop's own step passes all four characters.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(c));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    // Decoded only once whole, since one letter may span several bytes.
    return QString::fromUtf8(out);
}

bool isBelow(const QString &path, const QString &point)
{
    // The root needs its own case: adding a slash to it would give "//", which an ordinary path
    // does not start with.
    if (point == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    // The added slash keeps /mnt/a from claiming /mnt/ab.
    return path == point || path.startsWith(point + QLatin1Char('/'));
}

} // namespace

std::optional<Mount> mountOf(const QString &path, const QByteArray &table)
{
    std::optional<Mount> best;
    for (const QByteArray &line : table.split('\n')) {
        // Splitting at blanks is sound because blanks inside a field are still escaped here, so
        // unescape must come after it.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 4) continue;
        Mount m{unescape(f[0]), unescape(f[1]), QString::fromUtf8(f[2]), QString::fromUtf8(f[3]).split(',')};
        if (!isBelow(path, m.point)) continue;
        // For /srv/data/x, /srv/data (9 characters) beats /srv (4) in whichever order they come;
        // on equal length >= lets the later line win, as it is mounted over the earlier.
        if (!best || m.point.size() >= best->point.size()) best = m;
    }
    return best;
}

QStringList localLockOptions(const Mount &m)
{
    QStringList out;
    const QString type = m.type.toLower();
    const bool nfs = type == QLatin1String("nfs") || type == QLatin1String("nfs4");
    const bool smb = type == QLatin1String("cifs") || type == QLatin1String("smb3") || type == QLatin1String("smbfs");
    for (const QString &o : m.options) {
        // So local_lock=flock is reported, local_lock=none is not.
        if (nfs
            && (o == QLatin1String("nolock")
                || (o.startsWith(QLatin1String("local_lock=")) && o != QLatin1String("local_lock=none"))))
            out << o;
        if (smb && o == QLatin1String("nobrl")) out << o;
    }
    return out;
}

QStringList localLockOptionsOf(const QString &folder)
{
    QString source = qEnvironmentVariable("BIRLOVA_MOUNTS");
    if (source.isEmpty()) source = QStringLiteral("/proc/mounts");
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // canonicalFilePath is empty for a folder that does not exist; the cleaned absolute path then
    // stands in, with links left unresolved.
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(QDir(folder).absolutePath());
    const std::optional<Mount> m = mountOf(path, f.readAll());
    return m ? localLockOptions(*m) : QStringList();
}

} // namespace platform
