// Writing and reading the backup archive. Each file is deflated straight into
// the archive and inflated straight into its target; the reader keeps one
// read-ahead block so that adjacent zlib streams need no stored length.
#include "platform/archive/BackupArchive.h"
#include "platform/Cp1250.h"
#include "platform/FileCalls.h"
#include "platform/FileMoves.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <zlib.h>
#include "platform/TaskPool.h"
#include "platform/SystemReason.h"
#include "platform/WholeFile.h"
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace archive::BackupArchive {
namespace {

constexpr int BlockSize = 65536;
constexpr qint64 MaxDeflateRatio = 1032;

[[noreturn]] void cannotWrite(const platform::WholeFile &out)
{
    throw ArchiveError(
        QStringLiteral("Nu pot scrie arhiva %1: %2").arg(QDir::toNativeSeparators(out.path()), out.reason()));
}

void writeAll(platform::WholeFile &out, const char *data, qint64 size)
{
    if (!out.write(QByteArray::fromRawData(data, size))) cannotWrite(out);
}

void writeInt32(platform::WholeFile &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    writeAll(out, bytes, 4);
}

// A file is deflated in blocks on all cores into one zlib stream, as pigz
// does: each block is a raw deflate primed with the 32 KiB before it, ended
// by a sync flush (the last by the final block), and the checksums of the
// blocks are combined. The blocks of a file never depend on the number of
// threads, so the archive's bytes do not either. A file of one block is an
// ordinary zlib stream.
constexpr qint64 DeflateBlock = 1 << 20;
constexpr int Dictionary = 32768;
// Blocks read ahead of the one being written, per thread.
constexpr int BlocksPerThread = 3;

struct Packed {
    QByteArray bytes;
    uLong adler = 0;
};

struct DeflateEnd {
    void operator()(z_stream *z) const { deflateEnd(z); }
};

// Deflates one block; previous holds the block before it (null for the first).
Packed deflateBlock(const QByteArray &data, const QByteArray *previous, bool first, bool last)
{
    z_stream z{};
    const bool whole = first && last;
    const int rc = whole ? deflateInit(&z, Z_BEST_COMPRESSION)
                         : deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) throw ArchiveError(QStringLiteral("Nu pot porni compresia."));
    std::unique_ptr<z_stream, DeflateEnd> guard(&z);
    if (previous) {
        const qsizetype n = std::min<qsizetype>(previous->size(), Dictionary);
        if (deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(previous->constData() + previous->size() - n),
                                 uInt(n))
            != Z_OK)
            throw ArchiveError(QStringLiteral("Nu pot porni compresia."));
    }
    Packed p;
    p.adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    // Room for the worst case and the sync flush's empty block.
    p.bytes.resize(qsizetype(deflateBound(&z, uLong(data.size()))) + 16);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(p.bytes.data()) + z.total_out;
        z.avail_out = uInt(p.bytes.size() - qsizetype(z.total_out));
        const int r = deflate(&z, flush);
        if (r == Z_STREAM_ERROR) throw ArchiveError(QStringLiteral("Eroare de compresie."));
        if (last ? r == Z_STREAM_END : (z.avail_in == 0 && z.avail_out > 0)) break;
        p.bytes.resize(p.bytes.size() * 2);
    }
    p.bytes.resize(qsizetype(z.total_out));
    return p;
}

// One block in flight: what goes before its bytes (the entry's name, size
// and zlib header), its input and its compressed bytes to come.
struct Pending {
    QByteArray before;
    std::shared_ptr<const QByteArray> data;
    std::future<Packed> packed;
    bool first = false, last = false;
};

// Reads the files block by block, hands the blocks to the pool and writes
// them to the archive in order, with at most `window` blocks in memory.
class ParallelWriter {
public:
    ParallelWriter(platform::WholeFile &archive, int threads)
        : m_archive(archive), m_pool(threads), m_window(size_t(m_pool.threads() * BlocksPerThread))
    {
    }

    // Waits for what is still running before the pool goes.
    ~ParallelWriter()
    {
        for (Pending &p : m_pending)
            if (p.packed.valid()) p.packed.wait();
    }

    void storeFile(const QString &path)
    {
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            throw ArchiveError(
                QStringLiteral("Nu pot citi fisierul %1: %2")
                    .arg(QDir::toNativeSeparators(path), platform::systemReasonText(source.errorString())));
        const qint64 size = source.size();
        if (size > MaxFileSize)
            throw ArchiveError(QStringLiteral("Fisierul %1 are 2 GB sau mai mult si nu poate fi salvat.")
                                   .arg(QDir::toNativeSeparators(path)));
        const QString name = QFileInfo(path).fileName();
        if (!cp1250::canEncode(name))
            throw ArchiveError(
                QStringLiteral("Numele fisierului %1 nu poate fi salvat.").arg(QDir::toNativeSeparators(path)));
        const QByteArray stored = cp1250::encode(name);
        QByteArray header(4, Qt::Uninitialized);
        qToLittleEndian(qint32(stored.size()), header.data());
        header += stored;
        QByteArray sizeBytes(4, Qt::Uninitialized);
        qToLittleEndian(qint32(size), sizeBytes.data());
        header += sizeBytes;
        if (size > DeflateBlock) header += QByteArray("\x78\xda", 2); // zlib header of the best level

        std::shared_ptr<const QByteArray> previous;
        qint64 left = size;
        do {
            const qint64 want = std::min(left, DeflateBlock);
            auto data = std::make_shared<QByteArray>(want, Qt::Uninitialized);
            if (want && source.read(data->data(), want) != want) // read error or the file shrank under us
                throw ArchiveError(QStringLiteral("Nu pot citi fisierul %1.").arg(QDir::toNativeSeparators(path)));
            left -= want;
            Pending p;
            p.before = previous ? QByteArray() : header;
            p.data = data;
            p.first = !previous;
            p.last = left == 0;
            p.packed = m_pool.submit([data, previous, first = p.first, last = p.last] {
                return deflateBlock(*data, previous.get(), first, last);
            });
            while (m_pending.size() >= m_window) writeFront();
            m_pending.push_back(std::move(p));
            previous = data;
        } while (left > 0);
    }

    void finish()
    {
        while (!m_pending.empty()) writeFront();
    }

private:
    void writeFront()
    {
        Pending p = std::move(m_pending.front());
        m_pending.pop_front();
        const Packed packed = p.packed.get();
        writeAll(m_archive, p.before.constData(), p.before.size());
        writeAll(m_archive, packed.bytes.constData(), packed.bytes.size());
        if (p.first && p.last) return; // a whole zlib stream
        m_adler = p.first ? packed.adler : adler32_combine(m_adler, packed.adler, z_off_t(p.data->size()));
        if (p.last) {
            char trailer[4];
            qToBigEndian(quint32(m_adler), trailer);
            writeAll(m_archive, trailer, 4);
        }
    }

    platform::WholeFile &m_archive;
    platform::TaskPool m_pool;
    size_t m_window;
    std::deque<Pending> m_pending;
    uLong m_adler = 0;
};

// The archive as a stream with one read-ahead block; what inflate does not
// use stays in the block for the next field.
class Reader {
public:
    explicit Reader(QFile &file) : m_file(file), m_block(BlockSize) {}

    qint64 remaining() const { return m_file.size() - m_file.pos() + (m_end - m_pos); }

    bool fill()
    {
        if (m_pos < m_end) return true;
        const qint64 got = m_file.read(m_block.data(), BlockSize);
        m_pos = 0;
        m_end = got > 0 ? int(got) : 0;
        return m_end > 0;
    }

    bool read(char *dest, qint64 size)
    {
        while (size > 0) {
            if (!fill()) return false;
            const int n = int(std::min<qint64>(size, m_end - m_pos));
            memcpy(dest, m_block.data() + m_pos, size_t(n));
            m_pos += n;
            dest += n;
            size -= n;
        }
        return true;
    }

    bool readInt32(qint32 &value)
    {
        char bytes[4];
        if (!read(bytes, 4)) return false;
        value = qFromLittleEndian<qint32>(bytes);
        return true;
    }

    // Inflates one zlib stream into the file open as fd, which must
    // receive exactly size bytes. Returns an error text, empty on success.
    QString inflateInto(int fd, const QString &target, qint64 size, std::vector<char> &out)
    {
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return QStringLiteral("nu pot porni decompresia");
        std::unique_ptr<z_stream, int (*)(z_stream *)> guard(&z, inflateEnd);
        qint64 written = 0;
        bool outputFull = false; // inflate may hold output without needing input
        for (;;) {
            if (m_pos == m_end && !fill() && !outputFull)
                return QStringLiteral("arhiva se termina in mijlocul fisierului");
            z.next_in = reinterpret_cast<Bytef *>(m_block.data() + m_pos);
            z.avail_in = uInt(m_end - m_pos);
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            m_pos = m_end - int(z.avail_in);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return QStringLiteral("date comprimate deteriorate");
            const qint64 produced = qint64(out.size() - z.avail_out);
            outputFull = z.avail_out == 0;
            if (rc == Z_BUF_ERROR && produced == 0 && m_pos == m_end && !fill())
                return QStringLiteral("arhiva se termina in mijlocul fisierului");
            if (produced > size - written) return QStringLiteral("fisierul este mai lung decat marimea inregistrata");
            QString reason;
            if (produced && !platform::filemoves::write(fd, target, out.data(), produced, &reason))
                throw ArchiveError(QStringLiteral("Nu pot scrie fisierul %1: %2")
                                       .arg(QDir::toNativeSeparators(target), platform::systemReasonText(reason)));
            written += produced;
            if (rc == Z_STREAM_END) break;
        }
        if (written != size) return QStringLiteral("fisierul este mai scurt decat marimea inregistrata");
        return {};
    }

private:
    QFile &m_file;
    std::vector<char> m_block;
    int m_pos = 0, m_end = 0;
};

// The file-name part of a stored name, or empty when the name is refused.
QString safeName(const QByteArray &stored)
{
    if (stored.contains('\0')) return {};
    QString name = cp1250::decode(stored);
    name = name.mid(std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    if (name == "." || name == "..") return {};
    return name;
}

} // namespace

void write(const QString &archivePath, const QStringList &files, const ArchiveProgress &progress, int threads)
{
    QStringList stored;
    for (const QString &f : files) {
        const QFileInfo info(f);
        if (info.size() > MaxFileSize)
            throw ArchiveError(QStringLiteral("Fisierul %1 are 2 GB sau mai mult si nu poate fi salvat.")
                                   .arg(QDir::toNativeSeparators(f)));
        if (info.size() > 0) stored << f;
    }
    if (stored.isEmpty()) return;

    // Written beside its name and renamed over it once synced: a failure
    // leaves no part of an archive (an archive with fewer entries than its
    // count is of no use).
    platform::WholeFile archive(archivePath);
    if (!archive.open())
        throw ArchiveError(
            QStringLiteral("Nu pot crea arhiva %1: %2").arg(QDir::toNativeSeparators(archivePath), archive.reason()));
    writeInt32(archive, qint32(stored.size()));
    ParallelWriter writer(archive, threads);
    for (int i = 0; i < stored.size(); ++i) {
        if (progress) progress(i, int(stored.size()));
        writer.storeFile(stored[i]);
    }
    writer.finish();
    if (!archive.commit()) cannotWrite(archive);
}

UnpackResult unpack(const QString &archivePath, const QString &destFolder, const ArchiveProgress &progress, Tail tail)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        throw ArchiveError(
            QStringLiteral("Nu pot deschide arhiva %1: %2")
                .arg(QDir::toNativeSeparators(archivePath), platform::systemReasonText(file.errorString())));
    const QDir dest(destFolder);
    UnpackResult result;
    auto fail = [&result](const QString &why) {
        result.failed = true;
        result.error = why;
        return result;
    };
    Reader reader(file);
    qint32 count = 0;
    if (!reader.readInt32(count)) return fail(QStringLiteral("arhiva este goala"));
    if (count < 0) return fail(QStringLiteral("numar de fisiere negativ"));

    // Existing names by lower case, so that an entry replaces its namesake.
    QHash<QString, QString> onDisk;
    for (const QString &n : dest.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        onDisk.insert(n.toLower(), n);

    std::vector<char> out(BlockSize);
    for (qint32 i = 0; i < count; ++i) {
        if (progress) progress(i + 1, count);
        qint32 nameLength = 0;
        if (!reader.readInt32(nameLength))
            return fail(QStringLiteral("arhiva se termina inaintea fisierului %1").arg(i + 1));
        if (nameLength <= 0 || nameLength > MaxNameBytes || nameLength > reader.remaining())
            return fail(QStringLiteral("lungime de nume invalida la fisierul %1").arg(i + 1));
        QByteArray stored(nameLength, Qt::Uninitialized);
        if (!reader.read(stored.data(), nameLength))
            return fail(QStringLiteral("arhiva se termina in numele fisierului %1").arg(i + 1));
        const QString name = safeName(stored);
        if (name.isEmpty()) return fail(QStringLiteral("nume invalid la fisierul %1").arg(i + 1));
        qint32 size = 0;
        if (!reader.readInt32(size)) return fail(QStringLiteral("arhiva se termina la fisierul %1").arg(i + 1));
        if (size < 0) return fail(QStringLiteral("marime negativa la fisierul %1").arg(i + 1));
        // Deflate never packs more than 1032 bytes into one: a size the rest
        // of the archive cannot hold is refused before a file is made.
        if (size > MaxDeflateRatio * (reader.remaining() + 1))
            return fail(QStringLiteral("marime imposibila la fisierul %1").arg(i + 1));

        const QString existing = onDisk.value(name.toLower());
        const QString targetName = existing.isEmpty() ? name : existing;
        const QString targetPath = dest.filePath(targetName);
        // A link or file of that name is replaced, never written through.
        if (!existing.isEmpty() && QFileInfo(targetPath).isSymLink()) platform::filecalls::unlink(targetPath);
        const int fd = platform::filecalls::open(targetPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            throw ArchiveError(QStringLiteral("Nu pot crea fisierul %1: %2")
                                   .arg(QDir::toNativeSeparators(targetPath), platform::systemReason(errno)));
        onDisk.insert(name.toLower(), targetName);
        QString error;
        try {
            error = reader.inflateInto(fd, targetPath, size, out);
        } catch (...) {
            ::close(fd);
            throw;
        }
        // Each file is on the disk before the caller moves it anywhere.
        if (error.isEmpty() && platform::filecalls::fsync(fd, targetPath) != 0) {
            const int e = errno;
            ::close(fd);
            throw ArchiveError(QStringLiteral("Nu pot scrie fisierul %1: %2")
                                   .arg(QDir::toNativeSeparators(targetPath), platform::systemReason(e)));
        }
        ::close(fd);
        result.unpacked << targetPath;
        if (!error.isEmpty()) return fail(QStringLiteral("%1: %2").arg(name, error));
    }
    if (tail == Tail::Refused && reader.remaining() > 0)
        return fail(QStringLiteral("arhiva are %1 octeti dupa ultimul dintre cele %2 fisiere")
                        .arg(reader.remaining())
                        .arg(count));
    // And their names in the folder.
    if (!result.unpacked.isEmpty() && platform::filecalls::syncFolderOf(result.unpacked.first()) != 0)
        throw ArchiveError(QStringLiteral("Nu pot scrie in %1: %2")
                               .arg(QDir::toNativeSeparators(destFolder), platform::systemReason(errno)));
    return result;
}

} // namespace archive::BackupArchive
