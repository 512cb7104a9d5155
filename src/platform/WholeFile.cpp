// A file written beside its name and renamed over it once synced.
#include "platform/WholeFile.h"
#include "platform/FileCalls.h"
#include "platform/FileMoves.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include "platform/WholeFileLeftovers.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Writes smaller than this gather before they go to the file.
constexpr qsizetype kBuffer = 64 * 1024;

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

} // namespace

WholeFile::WholeFile(const QString &path) : m_path(path) {}

WholeFile::~WholeFile() { discard(); }

bool WholeFile::open()
{
    // A guarded table is not replaced whole outside its store's scope: said
    // before anything is written.
    if (const QString refusal = filecalls::tableRefusal(m_path); !refusal.isEmpty()) return failText(refusal);
    try {
        if (!m_pass) m_pass = std::make_unique<gate::Pass>(m_path);
    } catch (const PlatformError &e) {
        return failText(e.message());
    }
    const QString folder = QFileInfo(m_path).absolutePath() + QLatin1Char('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + wholefile::newBesideName();
        const int fd = filecalls::open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 && !wholefile::holdWhileWriting(fd)) {
            // A clean-up took the new file for a dead writer's: another name.
            ::close(fd);
            filecalls::unlink(candidate);
            continue;
        }
        if (fd >= 0) {
            m_fd = fd;
            m_tempPath = candidate;
            m_buffer.reserve(kBuffer);
            return true;
        }
        if (errno != EEXIST) return fail(errno);
    }
    return fail(EEXIST);
}

bool WholeFile::write(const QByteArray &bytes)
{
    if (m_failed) return false;
    if (m_fd < 0) return fail(EBADF);
    if (const int e = filemoves::beforeWrite(m_tempPath, bytes.size())) return fail(e);
    m_size += bytes.size();
    if (m_buffer.size() + bytes.size() <= kBuffer) {
        m_buffer.append(bytes);
        return true;
    }
    if (!flush()) return false;
    if (bytes.size() < kBuffer) {
        m_buffer.append(bytes);
        return true;
    }
    return writeOut(bytes.constData(), bytes.size());
}

bool WholeFile::flush()
{
    if (m_failed) return false;
    if (m_fd < 0) return fail(EBADF);
    if (!writeOut(m_buffer.constData(), m_buffer.size())) return false;
    m_buffer.truncate(0);
    return true;
}

bool WholeFile::writeOut(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = filecalls::write(m_fd, data, size_t(size), m_tempPath);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        data += n;
        size -= n;
    }
    return true;
}

bool WholeFile::commit()
{
    if (m_failed) return false;
    if (m_fd < 0) return fail(EBADF);
    if (const int e = filemoves::beforeWrite(m_path, m_size)) return fail(e);
    if (!flush()) return false;
    // A file that is replaced keeps its permissions (a shared folder's
    // group may need to write it).
    struct stat old;
    if (::lstat(encoded(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(m_fd, old.st_mode & 07777);
    if (filecalls::fsync(m_fd, m_tempPath) != 0) return fail(errno);
    if (const QString refusal = filecalls::tableRefusal(m_path); !refusal.isEmpty()) return failText(refusal);
    // Renamed while still open, so that the writer's lock keeps a clean-up
    // of leftovers off it until it stands under its name.
    if (filecalls::rename(m_tempPath, m_path) != 0) return fail(errno);
    m_tempPath.clear();
    const int fd = m_fd;
    m_fd = -1;
    ::close(fd); // synced: its bytes are on the disk
    // The rename itself survives a power cut once the folder is synced.
    filecalls::syncFolderOf(m_path);
    return true;
}

void WholeFile::discard()
{
    m_buffer.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        filecalls::unlink(m_tempPath);
        m_tempPath.clear();
    }
}

void WholeFile::commitOrThrow()
{
    if (!commit()) throw PlatformError(m_error);
}

bool WholeFile::fail(int error) { return failText(systemReason(error)); }

bool WholeFile::failText(const QString &reason)
{
    m_failed = true;
    m_reason = systemReasonText(reason);
    m_error = QCoreApplication::translate("platform", "cannot write %1: %2").arg(m_path, m_reason);
    discard();
    return false;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    WholeFile f(path);
    if (f.open() && f.write(bytes) && f.commit()) return true;
    if (error) *error = f.error();
    return false;
}

void writeWholeFileOrThrow(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!writeWholeFile(path, bytes, &error)) throw PlatformError(error);
}

} // namespace platform
