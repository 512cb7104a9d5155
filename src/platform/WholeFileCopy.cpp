// Copying and moving a file through WholeFile and the file calls.
#include "platform/WholeFileCopy.h"
#include "platform/FileCalls.h"
#include "platform/FileMoves.h"
#include "platform/SystemReason.h"
#include "platform/WholeFile.h"
#include <QFile>

namespace platform {

// Streams the source in 64 KiB blocks; an early return destroys out uncommitted, which removes its
// new file and leaves the target untouched.
bool copyWholeFile(const QString &from, const QString &to, QString *reason)
{
    auto failed = [reason](const QString &why) {
        if (reason) *reason = why;
        return false;
    };
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return failed(systemReasonText(in.errorString()));
    WholeFile out(to);
    if (!out.open()) return failed(out.reason());
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) return failed(systemReasonText(in.errorString()));
        if (n == 0) break;
        // The array only borrows block, which the next read overwrites, so write() has to copy or
        // write out the bytes before returning.
        if (!out.write(QByteArray::fromRawData(block.constData(), n))) return failed(out.reason());
    }
    return out.commit() || failed(out.reason());
}

bool moveWholeFile(const QString &from, const QString &to, QString *reason)
{
    // Whatever made the rename fail, the copy is tried next.
    if (filemoves::replace(from, to)) return true;
    if (!copyWholeFile(from, to, reason)) return false;
    if (filecalls::unlink(from) == 0) return true;
    // errno is read before the next unlink, which may overwrite it.
    if (reason) *reason = systemReason(errno);
    filecalls::unlink(to);
    return false;
}

} // namespace platform
