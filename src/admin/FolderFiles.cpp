// File and folder chores of the backup, through Qt's file classes.
#include "admin/FolderFiles.h"
#include "platform/FileMoves.h"
#include "platform/FileResolve.h"
#include "platform/SystemReason.h"
#include "platform/ProgramFolder.h"
#include "platform/TreeRemoval.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace admin {

QStringList listDataFiles(const QString &folder)
{
    QDir dir(folder);
    QStringList out;
    const auto entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : entries)
        if (fi.isFile() && fi.size() > 0) out << fi.absoluteFilePath();
    return out;
}

QString resolveNoCase(const QString &folder, const QString &name) { return platform::resolveIn(folder, name); }

static QString canonicalFolder(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return QDir::cleanPath(c.isEmpty() ? fi.absoluteFilePath() : c);
}

bool sameFolder(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    return canonicalFolder(a).compare(canonicalFolder(b), Qt::CaseInsensitive) == 0;
}

namespace {

// Streams a file into an open target, block by block; false with the
// reason at the first read or write that fails.
bool streamInto(const QString &from, QFile &out, QString *reason)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (reason) *reason = in.errorString();
        return false;
    }
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) {
            if (reason) *reason = in.errorString();
            return false;
        }
        if (n == 0) return true;
        if (!platform::filemoves::write(out, block.constData(), n, reason)) return false;
    }
}

} // namespace

bool copyFile(const QString &from, const QString &to, QString *reason)
{
    QFile out(to);
    if ((QFileInfo(to).exists() || QFileInfo(to).isSymLink()) && !out.remove()) {
        if (reason) *reason = platform::systemReasonText(out.errorString());
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (reason) *reason = platform::systemReasonText(out.errorString());
        return false;
    }
    if (streamInto(from, out, reason)) return true;
    out.close();
    out.remove();
    return false;
}

bool moveFile(const QString &from, const QString &to, QString *reason)
{
    if (QFileInfo(to).exists() || QFileInfo(to).isSymLink()) {
        QFile old(to);
        if (!old.remove()) {
            if (reason) *reason = platform::systemReasonText(old.errorString());
            return false;
        }
    }
    if (platform::filemoves::rename(from, to)) return true;
    if (!copyFile(from, to, reason)) return false;
    QFile source(from);
    if (source.remove()) return true;
    if (reason) *reason = platform::systemReasonText(source.errorString());
    QFile::remove(to);
    return false;
}

void deleteFolderFiles(const QString &folder)
{
    QDir dir(folder);
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(n);
}

bool deleteFolder(const QString &folder, QString *reason) { return platform::removeTree(folder, reason); }

QString makeTempFolder(const QString &programFolder, const QString &prefix, QString *reason)
{
    QDir temp(platform::tempFolderOf(programFolder));
    if (!temp.exists() && !temp.mkpath(".")) return {};
    for (int n = 0; n < 50; ++n) {
        const QString path = temp.filePath(prefix + QString::number(n));
        if (!deleteFolder(path, reason)) continue;
        if (QDir().mkpath(path)) return path;
    }
    return {};
}

QString tempFileName(const QString &programFolder, const QString &prefix, const QString &ext)
{
    QDir temp(platform::tempFolderOf(programFolder));
    if (!temp.exists() && !temp.mkpath(".")) return {};
    for (int n = 0; n <= 100; ++n) {
        const QString path = temp.filePath(prefix + QString::number(n) + ext);
        if (!QFileInfo::exists(path) || QFile::remove(path)) return path;
    }
    return {};
}

void dropProductionIndex(const QString &tablePath)
{
    QFile f(tablePath);
    if (!f.open(QIODevice::ReadWrite)) return;
    if (f.size() > 28 && f.seek(28)) f.write("\0", 1);
    f.close();
    const QFileInfo fi(tablePath);
    const QString index = resolveNoCase(fi.absolutePath(), fi.completeBaseName() + ".mdx");
    QFile::remove(index);
}

} // namespace admin
