// A file written beside its name and renamed over it once synced.
#include "platform/WholeFile.h"
#include "platform/FileMoves.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
    const QFileInfo info(m_path);
    const QString base = info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = base + QString::number(QRandomGenerator::global()->generate(), 36);
        const int fd =
            ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_tempPath = candidate;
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
    if (::fsync(m_fd) != 0) return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) return fail(errno);
    if (::rename(encoded(m_tempPath).constData(), encoded(m_path).constData()) != 0) return fail(errno);
    m_tempPath.clear();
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
    m_error = QCoreApplication::translate("platform", "cannot write %1: %2").arg(m_path, systemReasonText(reason));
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

bool copyWholeFile(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    auto unreadable = [&] {
        if (error)
            *error = QCoreApplication::translate("platform", "cannot read %1: %2")
                         .arg(from, systemReasonText(in.errorString()));
        return false;
    };
    if (!in.open(QIODevice::ReadOnly)) return unreadable();
    WholeFile out(to);
    bool ok = out.open();
    constexpr qint64 Block = 1 << 20;
    while (ok && !in.atEnd()) {
        const QByteArray block = in.read(Block);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) return unreadable();
        if (block.isEmpty()) break;
        ok = out.write(block);
    }
    if (ok) ok = out.commit();
    if (!ok && error) *error = out.error();
    return ok;
}

} // namespace platform
