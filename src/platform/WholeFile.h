// Writing a plain file whole or not at all. The bytes go to a new file
// beside the name (made with O_EXCL and O_NOFOLLOW, under a name of bounded
// length held by its writer: platform/WholeFileLeftovers.h), are flushed and synced,
// and the new file is renamed over the name only when all of it is on the
// disk; a failure removes the new file, leaves whatever stood under the name
// as it was, and says which file and the system's reason in the program's
// language. A link under the name is replaced, never written through.
// Every call goes through the file calls' hook (platform/FileCalls.h), so
// that the tests' power cut follows these files as the engine's.
#pragma once
#include "platform/DataFolderGate.h"
#include <QByteArray>
#include <QString>
#include <memory>

namespace platform {

class WholeFile {
public:
    explicit WholeFile(const QString &path);
    ~WholeFile(); // an uncommitted file is removed
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Makes the new file beside the name; false with error() set.
    bool open();
    // Writes all of bytes (small writes gather in a buffer); false with
    // error() set (the file is then abandoned: commit() fails too).
    bool write(const QByteArray &bytes);
    // Writes out what the buffer holds (not synced); false as write().
    bool flush();
    // The bytes written so far.
    qint64 size() const { return m_size; }
    // Flushes, syncs and renames the new file over the name; false with
    // error() set, the name left as it was.
    bool commit();
    // Drops the new file; the name stays as it was.
    void discard();

    const QString &path() const { return m_path; }
    // "nu pot scrie fisierul <path>: <reason>", or empty.
    const QString &error() const { return m_error; }
    // The system's reason alone, for a caller that words its own message.
    const QString &reason() const { return m_reason; }

    // commit(), raising PlatformError with error() when it fails.
    void commitOrThrow();

private:
    bool fail(int error);
    bool failText(const QString &reason);
    bool writeOut(const char *data, qint64 size);

    QString m_path;
    // Held from open to the end: no restore works in the data folder meanwhile.
    std::unique_ptr<gate::Pass> m_pass;
    QString m_tempPath;
    QByteArray m_buffer;
    qint64 m_size = 0;
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
    QString m_reason;
};

// Writes bytes as the whole file at path; false with *error set (the
// Romanian message naming the file and the reason) when it could not.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same, raising PlatformError with that message.
void writeWholeFileOrThrow(const QString &path, const QByteArray &bytes);

} // namespace platform
