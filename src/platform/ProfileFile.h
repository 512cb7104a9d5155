// An INI file on disk read and written like the Windows profile functions,
// every access under a lock on the file itself: readers share it, a writer
// holds it alone from its read to its write, so a read-increment-write is
// one step for every process on the machine or the share, and a lock not had
// within a bounded wait is refused as "in use". A write goes to a file
// beside, synced and renamed over the old one under that lock. A settings
// file that is a link is used only when it names a plain file that is none
// of the engine's (a table, a journal, an index, a log).
#pragma once
#include "platform/IniDocument.h"
#include <QString>
#include <functional>

namespace platform {

class ProfileFile {
public:
    explicit ProfileFile(QString path, IniDocument::Encoding enc = IniDocument::Encoding::Cp1250)
        : m_path(std::move(path)), m_enc(enc)
    {
    }

    const QString &path() const { return m_path; }

    // The whole file (empty when missing).
    IniDocument read() const;
    // Empty text when the file, section or key is missing.
    QString value(const QString &section, const QString &key) const;
    // Creates file, section and key as needed. Throws PlatformError.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Runs `change` on the file's contents under the exclusive lock and
    // writes the result back when it returns true. Throws PlatformError.
    void update(const std::function<bool(IniDocument &)> &change);
    // Reads the counter ("1" when empty), writes it plus one, returns the
    // text read, all under one lock. A value that is not a whole number, or
    // one at the top of its range, throws PlatformError naming the counter
    // and leaves the file unchanged.
    QString nextCounter(const QString &section, const QString &key);

    // How long a lock held by another is waited for (10 s) before the access
    // is refused as "in use"; tests shorten it.
    static void setLockWait(int ms);

private:
    QString m_path;
    IniDocument::Encoding m_enc;
};

} // namespace platform
