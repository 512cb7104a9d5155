// Files in the tests: whole files written and read back, folder listings.
#include "support/Files.h"
#include <QDir>
#include "platform/DataFolderGate.h"
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace testsupport {

// Moves whole files between disk and memory, and turns a folder into a map from relative path to
// bytes that can be compared or laid back over a folder. The folder functions are built on the
// single-file ones. A write that fails throws, while a read that fails yields empty bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // The data folder's gate stays through every operation, a restore's
        // too: a lock and a count, no part of what the folder holds.
        if (platform::gate::isGateFileName(it.fileName())) continue;
        out.insert(QDir(root).relativeFilePath(p), readFile(p));
    }
    return out;
}

void restoreTree(const QString &root, const QMap<QString, QByteArray> &files)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!files.contains(QDir(root).relativeFilePath(p))) QFile::remove(p);
    }
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        const QString p = root + "/" + f.key();
        if (readFile(p) != f.value()) {
            // Removing first makes the write create a new file instead of truncating the old one,
            // so a handle still open on the old file keeps its old bytes.
            QFile::remove(p);
            writeFile(p, f.value());
        }
    }
}

QByteArray rowBytes(int size, int seed)
{
    QByteArray b(size, ' ');
    // Unsigned arithmetic wraps, so one seed gives the same bytes on each run.
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Twelve letters, then 28 digits, repeating: i = 11 is a letter, 12 a digit, 40 a letter
        // again.
        b[i] = (i % 40 < 12) ? char('A' + (x >> 16) % 26) : char('0' + (x >> 20) % 10);
    }
    return b;
}

} // namespace testsupport
