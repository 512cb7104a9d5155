// The backup archive (.b22): a count of files, then for each file its name,
// its size and one zlib stream of its contents. Written and read as streams;
// written on all cores.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace archive {

// Raised when an archive or a source file cannot be opened, read or written.
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

// Called with (position, count) as files are stored or unpacked.
using ArchiveProgress = std::function<void(int position, int count)>;

// What an unpack did: failed is set when an entry was damaged, truncated or
// refused (its reason in error); unpacked lists the written files' paths.
struct UnpackResult {
    bool failed = false;
    QString error;
    QStringList unpacked;
};

namespace BackupArchive {

inline constexpr char Extension[] = ".b22";
// A stored size is a signed 32-bit number.
inline constexpr qint64 MaxFileSize = 0x7fffffffLL;
// Longest stored name accepted when reading.
inline constexpr int MaxNameBytes = 255;

// Writes an archive of the given files (full paths, in this order), each
// stored under its file name. Empty files are skipped; nothing is written
// when no file is left. The archive is written whole (platform/WholeFile.h):
// on ArchiveError (the archive's name and the system's reason, or a file
// of 2 GiB or more, refused before anything is written) no part of it is
// left and what stood under its name stays.
// Files are compressed on `threads` threads (0: one per core); the bytes
// written do not depend on it.
void write(const QString &archivePath, const QStringList &files, const ArchiveProgress &progress = {}, int threads = 0);

// What the reader makes of bytes after the last entry. A restore refuses
// them: the count was lowered and files would be lost. The agricultural
// register's import reads another program's backups, whose tail is none of
// its business.
enum class Tail { Refused, Ignored };

// Unpacks every entry into destFolder (which must exist), each under the
// file-name part of its stored name, replacing a file of the same name in
// any case of letters. Each file is written through the file calls and
// synced, and at the end the folder too, so that the files are on the disk
// before anything moves them. Raises ArchiveError when the archive cannot
// be opened or a target cannot be created or synced; a damaged entry, or a
// refused tail, gives failed.
UnpackResult unpack(const QString &archivePath, const QString &destFolder, const ArchiveProgress &progress = {},
                    Tail tail = Tail::Refused);

} // namespace BackupArchive
} // namespace archive
