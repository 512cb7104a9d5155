// A file written beside its name and renamed over it once synced.
#include "platform/WholeFile.h"
#include "platform/FileMoves.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include "platform/WholeFileLeftovers.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// Syncs the folder so that the rename itself survives a power cut; a file
// system that cannot sync a folder (some shares) is not an error.
void syncFolder(const QString &file)
{
    const int fd = ::open(encoded(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

WholeFile::WholeFile(const QString &path) : m_path(path) {}

WholeFile::~WholeFile() { discard(); }

bool WholeFile::open()
{
    const QString folder = QFileInfo(m_path).absolutePath() + QLatin1Char('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + wholefile::newBesideName();
        const int fd =
            ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 && !wholefile::holdWhileWriting(fd)) {
            // A clean-up took the new file for a dead writer's: another name.
            ::close(fd);
            ::unlink(encoded(candidate).constData());
            continue;
        }
        if (fd >= 0) {
            m_fd = fd;
            m_tempPath = candidate;
            // Named, so that the file moves' hook sees where the bytes go.
            m_file.setFileName(candidate);
            if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                return failText(m_file.errorString());
            return true;
        }
        if (errno != EEXIST) return fail(errno);
    }
    return fail(EEXIST);
}

bool WholeFile::write(const QByteArray &bytes)
{
    if (m_failed) return false;
    if (!m_file.isOpen()) return fail(EBADF);
    QString reason;
    if (!filemoves::write(m_file, bytes.constData(), bytes.size(), &reason)) return failText(reason);
    return true;
}

bool WholeFile::commit()
{
    if (m_failed) return false;
    if (m_fd < 0) return fail(EBADF);
    if (const int e = filemoves::beforeWrite(m_path, m_file.size())) return fail(e);
    if (!m_file.flush()) return failText(m_file.errorString());
    if (m_file.error() != QFileDevice::NoError) return failText(m_file.errorString());
    m_file.close();
    // A file that is replaced keeps its permissions (a shared folder's
    // group may need to write it).
    struct stat old;
    if (::lstat(encoded(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(m_fd, old.st_mode & 07777);
    if (::fsync(m_fd) != 0) return fail(errno);
    // Renamed while still open, so that the writer's lock keeps a clean-up
    // of leftovers off it until it stands under its name.
    if (::rename(encoded(m_tempPath).constData(), encoded(m_path).constData()) != 0) return fail(errno);
    m_tempPath.clear();
    const int fd = m_fd;
    m_fd = -1;
    ::close(fd); // synced: its bytes are on the disk
    syncFolder(m_path);
    return true;
}

void WholeFile::discard()
{
    if (m_file.isOpen()) m_file.close();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(encoded(m_tempPath).constData());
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
