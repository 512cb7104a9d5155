// LibreOffice conversions cached under the build folder for one test binary.
#include "support/LibreOfficeCache.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <stdexcept>

namespace testsupport {

// Converts a set of files at most once per key and hands out copies. The key is a hash of the test
// binary, the format and the inputs, and names a cache folder with a lock file beside it. Under
// the lock, a cache folder without its done marker is emptied and filled again; then the results
// are copied to the caller's folder, still under the lock, which is released on return.
QStringList convertOnce(const QStringList &files, const QString &format, const QString &outDir)
{
    const QFileInfo binary(QCoreApplication::applicationFilePath());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(binary.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(binary.lastModified().toMSecsSinceEpoch()));
    hash.addData(format.toUtf8());
    for (const QString &f : files) {
        hash.addData(QFileInfo(f).fileName().toUtf8());
        hash.addData(readFile(f));
    }
    const QString key = QString::fromLatin1(hash.result().toHex());
    const QString base = QStringLiteral(BIRLOVA_BINARY_DIR "/test-cache/libreoffice");
    QDir().mkpath(base);
    const QString cache = base + "/" + key;
    QLockFile lock(cache + ".lock");
    lock.setStaleLockTime(10 * 60 * 1000);
    if (!lock.lock()) throw std::runtime_error("cannot lock " + cache.toStdString());
    // The marker is written last, after each result was checked, so a folder left by a conversion
    // that threw or was killed lacks it and is rebuilt.
    if (!QFile::exists(cache + "/done")) {
        QDir(cache).removeRecursively();
        QDir().mkpath(cache);
        const QStringList made = libreOfficeConvert(files, format, cache);
        for (const QString &m : made) {
            // A conversion of every sheet writes base-Sheet.ext files instead.
            const QFileInfo mi(m);
            // For book.csv this looks for names such as book-Sheet1.csv.
            const bool perSheet = !QDir(cache).entryList({mi.completeBaseName() + "-*." + mi.suffix()}).isEmpty();
            if (!QFile::exists(m) && !perSheet)
                throw std::runtime_error("LibreOffice did not convert " + m.toStdString());
        }
        writeFile(cache + "/done", "");
    }
    QStringList out;
    QDir().mkpath(outDir);
    // Only the part before the first colon is the extension: "csv:filter" gives "csv".
    const QString ext = format.section(':', 0, 0);
    for (const QString &f : files) {
        const QString name = QFileInfo(f).completeBaseName() + "." + ext;
        const QString target = QDir(outDir).filePath(name);
        // QFile::copy refuses to overwrite, so an earlier result has to go first.
        QFile::remove(target);
        QFile::copy(cache + "/" + name, target);
        for (const QString &sheet : QDir(cache).entryList({QFileInfo(f).completeBaseName() + "-*." + ext})) {
            QFile::remove(QDir(outDir).filePath(sheet));
            QFile::copy(cache + "/" + sheet, QDir(outDir).filePath(sheet));
        }
        out << target;
    }
    return out;
}

} // namespace testsupport
