// The system's reasons for a refused file operation.
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

struct Reason {
    int error;
    const char *text; // the C library's own English text
};

// clang-format off
constexpr Reason kReasons[] = {
    {ENOENT, QT_TRANSLATE_NOOP("platform", "No such file or directory")},
    {EACCES, QT_TRANSLATE_NOOP("platform", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("platform", "Operation not permitted")},
    {ENOSPC, QT_TRANSLATE_NOOP("platform", "No space left on device")},
    {EROFS, QT_TRANSLATE_NOOP("platform", "Read-only file system")},
    {EEXIST, QT_TRANSLATE_NOOP("platform", "File exists")},
    {EISDIR, QT_TRANSLATE_NOOP("platform", "Is a directory")},
    {ENOTDIR, QT_TRANSLATE_NOOP("platform", "Not a directory")},
    {EIO, QT_TRANSLATE_NOOP("platform", "Input/output error")},
    {EBUSY, QT_TRANSLATE_NOOP("platform", "Device or resource busy")},
    {EDQUOT, QT_TRANSLATE_NOOP("platform", "Disk quota exceeded")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("platform", "File name too long")},
    {ELOOP, QT_TRANSLATE_NOOP("platform", "Too many levels of symbolic links")},
    {EMFILE, QT_TRANSLATE_NOOP("platform", "Too many open files")},
    {ENFILE, QT_TRANSLATE_NOOP("platform", "Too many open files in system")},
    {EAGAIN, QT_TRANSLATE_NOOP("platform", "Resource temporarily unavailable")},
    {EXDEV, QT_TRANSLATE_NOOP("platform", "Invalid cross-device link")},
    {ENOTEMPTY, QT_TRANSLATE_NOOP("platform", "Directory not empty")},
    {ETXTBSY, QT_TRANSLATE_NOOP("platform", "Text file busy")},
    {EFBIG, QT_TRANSLATE_NOOP("platform", "File too large")},
    {ESTALE, QT_TRANSLATE_NOOP("platform", "Stale file handle")},
    {ENOLCK, QT_TRANSLATE_NOOP("platform", "No locks available")},
    {EINVAL, QT_TRANSLATE_NOOP("platform", "Invalid argument")},
    {ENOMEM, QT_TRANSLATE_NOOP("platform", "Cannot allocate memory")},
    {EINTR, QT_TRANSLATE_NOOP("platform", "Interrupted system call")},
    {EBADF, QT_TRANSLATE_NOOP("platform", "Bad file descriptor")},
    {ENXIO, QT_TRANSLATE_NOOP("platform", "No such device or address")},
    {ENODEV, QT_TRANSLATE_NOOP("platform", "No such device")},
    {EOVERFLOW, QT_TRANSLATE_NOOP("platform", "Value too large for defined data type")},
    {ETIMEDOUT, QT_TRANSLATE_NOOP("platform", "Connection timed out")},
    {ECONNREFUSED, QT_TRANSLATE_NOOP("platform", "Connection refused")},
    {ECONNRESET, QT_TRANSLATE_NOOP("platform", "Connection reset by peer")},
    {EHOSTUNREACH, QT_TRANSLATE_NOOP("platform", "No route to host")},
    {ENETUNREACH, QT_TRANSLATE_NOOP("platform", "Network is unreachable")},
    {ENOTCONN, QT_TRANSLATE_NOOP("platform", "Transport endpoint is not connected")},
    {EPIPE, QT_TRANSLATE_NOOP("platform", "Broken pipe")},
    // Qt's text when it knows no reason.
    {0, QT_TRANSLATE_NOOP("platform", "Unknown error")},
};
// clang-format on

} // namespace

QString systemReason(int e)
{
    for (const Reason &r : kReasons)
        if (r.error == e && e != 0) return QCoreApplication::translate("platform", r.text);
    return systemReasonText(QString::fromLocal8Bit(std::strerror(e)));
}

QString systemReasonText(const QString &reason)
{
    const QByteArray source = reason.trimmed().toUtf8();
    for (const Reason &r : kReasons)
        if (source == r.text) return QCoreApplication::translate("platform", r.text);
    return reason;
}

} // namespace platform
