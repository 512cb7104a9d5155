// Journal: "BRLJRNL3", its nonce (8), the original size (8), the record's
// nonce (16; without a record, zero or what the batch leaves: the sum of
// its ranges (8) and the table's size after it (8)), the record's name
// (length (2) and UTF-8 bytes), the table's file name (length (2) and
// UTF-8 bytes), the CRC-32 of all that (4); then entries of offset (8),
// length (4), the original bytes and the CRC-32 of the three seeded with
// the journal's nonce (4). The first entry, empty and at offset 0, marks a journal whose
// batch writes its nonce into the table's header as its id (R13).
// Record: "BRLTXRC2", nonce (16), the CRC-32 of both (4); then for each
// journal its name (length (2) and UTF-8 bytes) and their CRC-32 seeded
// with the nonce (4).
// Journals of earlier versions are read too: "BRLJRNL2" is the same without
// the table's name; "BRLJRNL1" and the records "BRLTXREC" named files by
// path, of which the file names are taken, in the table's folder.
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/files/Crc32.h"
#include "platform/db/Value.h"
#include "platform/db/storage/commit/Protocol.h"
#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <optional>

namespace db::commit {
namespace {

const char kMagic[8] = {'B', 'R', 'L', 'J', 'R', 'N', 'L', '3'};
const char kUnnamedMagic[8] = {'B', 'R', 'L', 'J', 'R', 'N', 'L', '2'};
const char kOldMagic[8] = {'B', 'R', 'L', 'J', 'R', 'N', 'L', '1'};
const char kRecordMagic[8] = {'B', 'R', 'L', 'T', 'X', 'R', 'C', '2'};
const char kOldRecordMagic[8] = {'B', 'R', 'L', 'T', 'X', 'R', 'E', 'C'};
constexpr int kNonceSize = 8;
constexpr qint64 kOldRecordMark = -1;
// The smallest table file: header, one descriptor, terminator.
constexpr qint64 kSmallestTable = 32 + 32 + 1;
// Where the table's header keeps its record count and its generation.
constexpr qint64 kCountAt = 4;
constexpr qint64 kGenerationAt = 20;
static_assert(kStampAt + 4 == kGenerationAt && kStampSize == 4 + 4 + 4 && kBatchIdSize == kNonceSize);

QByteArray le64(qint64 v) { return QByteArray(reinterpret_cast<const char *>(&v), 8); }
QByteArray le32(quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }
QByteArray le16(quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); }
template <typename T>
T at(const QByteArray &data, qsizetype pos)
{
    T v;
    memcpy(&v, data.constData() + pos, sizeof v);
    return v;
}

quint32 crc(quint32 seed, const char *data, qsizetype size) { return db::crc32(seed, data, size); }
quint32 crc(const QByteArray &seed, const char *data, qsizetype size)
{
    return crc(crc(0, seed.constData(), seed.size()), data, size);
}

DbError namesOutside(const QString &table, const QString &file, const QString &name)
{
    return DbError(QCoreApplication::translate("db",
                                               "Table %1 cannot be opened: %2 beside it names \"%3\", which is "
                                               "not a file of its folder; nothing was changed. Have %2 removed "
                                               "from the data folder, then try again.")
                       .arg(table, file, name));
}

} // namespace

QByteArray newBatchId()
{
    quint32 words[2] = {0, 0};
    while (words[0] == 0 && words[1] == 0) QRandomGenerator::system()->fillRange(words, 2);
    return QByteArray(reinterpret_cast<const char *>(words), kBatchIdSize);
}

QByteArray batchStamp(const QByteArray &id, quint32 generation)
{
    Q_ASSERT(id.size() == kBatchIdSize);
    return id.left(4) + le32(generation) + id.mid(4);
}

QByteArray batchIdOf(const char *header)
{
    return QByteArray(header + kStampAt, 4) + QByteArray(header + kGenerationAt + 4, 4);
}

DbError journalDamaged(const QString &table, const QString &journalName, const QString &why)
{
    return DbError(QCoreApplication::translate("db",
                                               "Table %1 cannot be opened: its rollback journal %2 is damaged "
                                               "(%3); the table and the journal are left as they are.")
                       .arg(table, journalName, why));
}

QByteArray journalHeader(const QByteArray &nonce, qint64 originalSize, const QString &table, const QString &record,
                         const QByteArray &recordNonce, const QByteArray &after)
{
    Q_ASSERT(after.isEmpty() || (record.isEmpty() && after.size() == kAfterSize));
    Q_ASSERT(nonce.size() == kNonceSize);
    const QByteArray name = record.toUtf8();
    const QByteArray tableName = table.toUtf8();
    QByteArray h(kMagic, 8);
    h += nonce;
    h += le64(originalSize);
    static_assert(kAfterSize == kRecordNonceSize);
    h += !after.isEmpty() ? after : recordNonce.isEmpty() ? QByteArray(kRecordNonceSize, '\0') : recordNonce;
    h += le16(quint16(name.size()));
    h += name;
    h += le16(quint16(tableName.size()));
    h += tableName;
    h += le32(crc(0, h.constData(), h.size()));
    return h;
}

QByteArray journalEntry(const QByteArray &nonce, qint64 offset, const QByteArray &original)
{
    QByteArray e = le64(offset) + le32(quint32(original.size())) + original;
    e += le32(crc(nonce, e.constData(), e.size()));
    return e;
}

QByteArray journalMark(const QByteArray &nonce) { return journalEntry(nonce, 0, {}); }

// FNV-1a over 64 bits, its sum mixed at the end (the finaliser of
// SplitMix64): a torn write leaves old bytes in some range, which this tells
// from the declared ones but for a chance of 2^-64.
AfterSum::AfterSum(const QByteArray &nonce) : m_sum(0xcbf29ce484222325ULL) { feed(nonce.constData(), nonce.size()); }

void AfterSum::feed(const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) m_sum = (m_sum ^ quint8(bytes[i])) * 0x100000001b3ULL;
}

void AfterSum::add(qint64 offset, const char *bytes, qsizetype size)
{
    feed(le64(offset).constData(), 8);
    feed(le32(quint32(size)).constData(), 4);
    feed(bytes, size);
}

QByteArray AfterSum::check(qint64 finalSize) const
{
    quint64 z = m_sum;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return QByteArray(reinterpret_cast<const char *>(&z), 8) + le64(finalSize);
}

qint64 afterSize(const QByteArray &after) { return after.size() == kAfterSize ? at<qint64>(after, 8) : -1; }

namespace {

// The entries of an earlier version's journal, and its record's path.
void parseOldJournal(const QByteArray &data, JournalPlan &plan)
{
    qsizetype pos = 16;
    while (pos + 12 <= data.size()) {
        JournalEntry e{at<qint64>(data, pos), pos + 12, at<qint32>(data, pos + 8)};
        if (e.offset == kOldRecordMark && e.length > kRecordNonceSize) {
            if (e.at + e.length <= data.size()) {
                plan.recordNonce = data.mid(e.at, kRecordNonceSize);
                plan.record =
                    fileNameOf(QString::fromUtf8(data.mid(e.at + kRecordNonceSize, e.length - kRecordNonceSize)));
            }
            break;
        }
        if (e.length < 0 || e.at + e.length > data.size()) break; // cut short: its write never began
        plan.entries.append(e);
        pos = e.at + e.length;
    }
}

// One journal read rule by rule: its header, its entries, what the table's
// own batch synced before its first write to the table (R13), and, against
// the table as it is, whether a write batch of ours on this table leaves it
// (R8, R13).
class JournalReading {
public:
    JournalReading(const QByteArray &data, const QString &table, const QString &journalName, qint64 tableSize,
                   const QByteArray &tableHead)
        : m_data(data), m_table(table), m_journalName(journalName), m_tableSize(tableSize), m_tableHead(tableHead)
    {
        if (tableSize >= 0 && tableHead.size() >= kStampAt + kStampSize) {
            const QByteArray id = batchIdOf(tableHead.constData());
            if (id != QByteArray(kBatchIdSize, '\0')) m_tableId = id;
        }
    }
    JournalPlan read();

private:
    bool readHeader();
    void readEntries();
    void judgeOwnBatch();
    void refuseRecordOutside() const;
    void refuseAnotherTable() const;
    void refuseSizesNoBatchLeaves() const;
    void refuseAnotherLayout() const;
    std::optional<JournalEntry> savedHeader() const;
    void refuseAnotherBatchsState(const JournalEntry &saved) const;

    bool ownBatch(const QByteArray &nonce) const { return !m_tableId.isEmpty() && nonce == m_tableId; }
    DbError damaged(const QString &why) const { return journalDamaged(m_table, m_journalName, why); }
    static QString cutShort()
    {
        return QCoreApplication::translate("db", "it is cut short of what its batch saved before it wrote the table");
    }
    static QString failsChecksum()
    {
        return QCoreApplication::translate("db", "what its batch saved before it wrote the table fails its checksum");
    }

    const QByteArray &m_data;
    const QString &m_table;
    const QString &m_journalName;
    const qint64 m_tableSize;
    const QByteArray &m_tableHead;
    QByteArray m_tableId; // the batch id the table's header holds; empty without one
    JournalPlan m_plan;
    bool m_own = false;        // its bytes begin as the table's own batch's journal
    bool m_declared = false;   // its header declares what its batch leaves (R14)
    qsizetype m_headerEnd = 0; // where its entries begin
    qsizetype m_end = 0;       // where reading its entries stopped
    qsizetype m_closed = -1;   // the end of the last mark again read: all before it synced before the first write
    bool m_cut = true;         // the bytes end within the entry where reading stopped
    QString m_unclosed; // of the table's own batch, without its mark again: why, if its saved header is not whole
};

JournalPlan JournalReading::read()
{
    if (m_data.size() >= 16 && memcmp(m_data.constData(), kOldMagic, 8) == 0) {
        m_plan.originalSize = at<qint64>(m_data, 8);
        parseOldJournal(m_data, m_plan);
    } else {
        if (!readHeader()) return m_plan;
        readEntries();
        if (m_own) judgeOwnBatch();
    }
    refuseRecordOutside();
    if (m_tableSize < 0) return m_plan;
    refuseAnotherTable();
    refuseSizesNoBatchLeaves();
    refuseAnotherLayout();
    // R13: a journal without a saved header never wrote its table: nothing
    // to put back.
    const std::optional<JournalEntry> saved = savedHeader();
    if (!saved) {
        if (!m_unclosed.isEmpty()) m_plan.damaged = m_unclosed;
        m_plan.entries.clear();
        m_plan.originalSize = -1;
        return m_plan;
    }
    if (m_tableHead.size() >= kStampAt + kStampSize) refuseAnotherBatchsState(*saved);
    return m_plan;
}

// False when there is nothing to put back: not one of ours, or its header
// never whole (written and synced before any change to the table); but the
// table's own batch's header not whole is damage.
bool JournalReading::readHeader()
{
    const bool ours =
        m_data.size() >= 8 + kNonceSize
        && (memcmp(m_data.constData(), kMagic, 8) == 0 || memcmp(m_data.constData(), kUnnamedMagic, 8) == 0);
    // Shorter than its nonce, its bytes are the table's own batch's as far
    // as they go: no write of ours leaves a journal that short.
    m_own = ours ? ownBatch(m_data.mid(8, kNonceSize))
                 : !m_tableId.isEmpty() && m_data.size() < 8 + kNonceSize
                       && (QByteArray(kMagic, 8) + m_tableId).startsWith(m_data);
    auto notWhole = [&](const QString &why) {
        if (m_own) throw damaged(why);
        return false;
    };
    constexpr qsizetype fixed = 8 + kNonceSize + 8 + kRecordNonceSize + 2;
    if (!ours || m_data.size() < fixed + 4) return notWhole(cutShort());
    const bool named = memcmp(m_data.constData(), kMagic, 8) == 0;
    const qsizetype nameLength = at<quint16>(m_data, fixed - 2);
    m_headerEnd = fixed + nameLength + 4;
    qsizetype tableLength = 0;
    if (named) {
        if (m_headerEnd + 2 > m_data.size()) return notWhole(cutShort());
        tableLength = at<quint16>(m_data, fixed + nameLength);
        if (tableLength == 0) return notWhole(failsChecksum());
        m_headerEnd += 2 + tableLength;
    }
    if (m_headerEnd > m_data.size()) return notWhole(cutShort());
    if (crc(0, m_data.constData(), m_headerEnd - 4) != at<quint32>(m_data, m_headerEnd - 4))
        return notWhole(failsChecksum());
    m_plan.nonce = m_data.mid(8, kNonceSize);
    m_plan.originalSize = at<qint64>(m_data, 8 + kNonceSize);
    if (nameLength > 0) {
        m_plan.recordNonce = m_data.mid(8 + kNonceSize + 8, kRecordNonceSize);
        m_plan.record = QString::fromUtf8(m_data.mid(fixed, nameLength));
    } else if (named && m_data.mid(8 + kNonceSize + 8, kAfterSize) != QByteArray(kAfterSize, '\0')) {
        m_plan.after = m_data.mid(8 + kNonceSize + 8, kAfterSize);
        m_declared = true;
    }
    if (named) m_plan.table = QString::fromUtf8(m_data.mid(fixed + nameLength + 2, tableLength));
    return true;
}

// Up to the first entry whose checksum fails: a tail never synced, which
// no write to the table relied on (R2).
void JournalReading::readEntries()
{
    const quint32 seed = crc(0, m_plan.nonce.constData(), m_plan.nonce.size());
    qsizetype pos = m_headerEnd;
    while (pos + 16 <= m_data.size()) {
        JournalEntry e{at<qint64>(m_data, pos), pos + 12, at<qint32>(m_data, pos + 8)};
        m_cut = e.length >= 0 && e.length > m_data.size() - pos - 16;
        if (e.length < 0 || m_cut) break;
        if (crc(seed, m_data.constData() + pos, 12 + e.length) != at<quint32>(m_data, e.at + e.length)) break;
        // No batch saves an empty region: at the front, it is the mark;
        // after it, the mark again.
        if (e.offset == 0 && e.length == 0) {
            if (pos == m_headerEnd) m_plan.marked = true;
            else if (m_plan.marked) m_closed = pos + 16;
        } else {
            m_plan.entries.append(e);
            // Saved after the first write: its range lies outside what the check sums.
            if (m_closed >= 0) m_plan.after.clear();
        }
        pos = e.at + e.length + 4;
        m_cut = true;
    }
    m_end = pos;
    // The check sums what was saved before the first write, closed by the mark again.
    if (!m_plan.marked || m_closed < 0) m_plan.after.clear();
}

// R13: the table holds a batch's id only once that batch's journal was
// durable with its header, its mark, the header it saved and whatever else
// it saved so far, closed by the mark again: all written before the first
// write to the table and synced (R2). A journal of the table's own batch
// whose bytes end or fail a checksum before that second mark was damaged
// after it was synced, not a tail never synced. (Bytes there that are no
// entry of its own are another's: the next batch writing over the file
// when its emptying was lost, which leaves the file as long as before and
// its first sector another's; or the next batch of a transaction that
// ended, which R5 judges by the record.)
void JournalReading::judgeOwnBatch()
{
    const QByteArray mark = journalMark(m_plan.nonce);
    const qsizetype last = m_data.lastIndexOf(mark);
    const QByteArray rest = m_data.mid(m_end);
    if (!m_plan.marked) m_plan.damaged = failsChecksum();
    // The mark again further on: an entry before it is damaged.
    else if (last > m_headerEnd && m_closed <= last) m_plan.damaged = failsChecksum();
    else if (m_closed >= 0) return;
    // Its bytes end within its mark again.
    else if (!rest.isEmpty() && mark.startsWith(rest)) m_plan.damaged = cutShort();
    // A declared sum (R14) says this version wrote it, which always closes
    // with the mark again what it synced before the first write.
    else if (m_declared) m_plan.damaged = m_cut ? cutShort() : failsChecksum();
    // Written without one (by an earlier version, or the mark itself
    // damaged): its saved header must be whole.
    else m_unclosed = m_cut ? cutShort() : failsChecksum();
}

void JournalReading::refuseRecordOutside() const
{
    if (!m_plan.record.isEmpty() && (!isPlainName(m_plan.record) || !m_plan.record.endsWith(kRecordSuffix)))
        throw namesOutside(m_table, m_journalName, m_plan.record);
}

// R8: a journal is applied only to the table it was written for: one of
// another table copied or left under this name would cut or overwrite this
// one with that table's bytes.
void JournalReading::refuseAnotherTable() const
{
    if (!m_plan.table.isEmpty() && m_plan.table.compare(m_table, Qt::CaseInsensitive) != 0)
        throw damaged(QCoreApplication::translate("db", "it was written for table %1").arg(m_plan.table));
}

// A batch only ever grows the table, from a size that held a header, and
// saves what lay within that size.
void JournalReading::refuseSizesNoBatchLeaves() const
{
    if (m_plan.originalSize < kSmallestTable || m_plan.originalSize > m_tableSize)
        throw damaged(QCoreApplication::translate("db", "original size %1 for a table of %2 bytes")
                          .arg(m_plan.originalSize)
                          .arg(m_tableSize));
    for (const JournalEntry &e : m_plan.entries)
        if (e.length < 0 || e.offset < 0 || e.offset > m_plan.originalSize - e.length)
            throw damaged(QCoreApplication::translate("db",
                                                      "an entry of %1 bytes at offset %2 lies outside the "
                                                      "original %3 bytes")
                              .arg(e.length)
                              .arg(e.offset)
                              .arg(m_plan.originalSize));
}

// A batch never changes the lengths of the header and of a record (bytes 8
// to 11): the original size holds the table's header, and a header the
// journal saved has the table's lengths.
void JournalReading::refuseAnotherLayout() const
{
    if (m_tableHead.size() < 12) return;
    const qint64 headerLength = at<quint16>(m_tableHead, 8);
    if (m_plan.originalSize < headerLength)
        throw damaged(QCoreApplication::translate("db", "original size %1 is smaller than the header of %2 bytes")
                          .arg(m_plan.originalSize)
                          .arg(headerLength));
    for (const JournalEntry &e : m_plan.entries) {
        if (e.offset > 8 || e.offset + e.length < 12) continue;
        const QByteArray saved = m_data.mid(e.at + (8 - e.offset), 4);
        if (saved != m_tableHead.mid(8, 4))
            throw damaged(QCoreApplication::translate("db",
                                                      "it saved a header of %1 bytes with records of %2 bytes, the "
                                                      "table has %3 and %4")
                              .arg(at<quint16>(saved, 0))
                              .arg(at<quint16>(saved, 2))
                              .arg(headerLength)
                              .arg(at<quint16>(m_tableHead, 10)));
    }
}

// R13: the header the batch saved before its first write to the table (the
// earliest copy of its generation word) holds the table's state at the
// batch's start.
std::optional<JournalEntry> JournalReading::savedHeader() const
{
    const auto saved = std::find_if(m_plan.entries.cbegin(), m_plan.entries.cend(), [](const JournalEntry &e) {
        return e.offset <= kGenerationAt && e.offset + e.length >= kGenerationAt + 4;
    });
    if (saved == m_plan.entries.cend()) return std::nullopt;
    return *saved;
}

void JournalReading::refuseAnotherBatchsState(const JournalEntry &saved) const
{
    // Every batch saves the header's first 32 bytes in one entry.
    if (saved.offset > kStampAt || saved.offset + saved.length < kStampAt + kStampSize)
        throw damaged(QCoreApplication::translate("db", "its saved header is cut short"));
    const char *found = m_data.constData() + saved.at - saved.offset;
    const QByteArray thenId = batchIdOf(found), nowId = batchIdOf(m_tableHead.constData());
    const quint32 then = at<quint32>(m_data, saved.at + (kGenerationAt - saved.offset));
    const quint32 now = at<quint32>(m_tableHead, kGenerationAt);
    // A marked journal's batch wrote its id (the journal's nonce) and the
    // next generation in one write, after the journal was durable (R2): the
    // table is as the batch left it, or, that write not made, as the batch
    // found it (the id and generation it saved). A journal of an earlier
    // version has no mark: its batch wrote no id but moved the generation
    // once, so the table holds the saved id and the saved generation or the
    // next. Any other state, and the journal is of another batch, whose
    // table has since had other writes that putting it back would take back.
    const bool itsOwn = m_plan.marked ? (nowId == m_plan.nonce && now == then + 1) || (nowId == thenId && now == then)
                                      : nowId == thenId && (now == then || now == then + 1);
    if (!itsOwn)
        throw damaged(QCoreApplication::translate("db",
                                                  "it was written for the table at change %1 of write %2, which "
                                                  "is at change %3 of write %4 now")
                          .arg(then)
                          .arg(QString::fromLatin1(thenId.toHex()))
                          .arg(now)
                          .arg(QString::fromLatin1(nowId.toHex())));
    // The records its saved header counts lay within the original size.
    if (saved.offset <= kCountAt) {
        const quint32 count = at<quint32>(m_data, saved.at + (kCountAt - saved.offset));
        const qint64 needed = qint64(at<quint16>(m_tableHead, 8)) + qint64(count) * at<quint16>(m_tableHead, 10);
        if (needed > m_plan.originalSize)
            throw damaged(QCoreApplication::translate("db",
                                                      "its saved header counts %1 records, more than its "
                                                      "original %2 bytes hold")
                              .arg(count)
                              .arg(m_plan.originalSize));
    }
}

} // namespace

JournalPlan parseJournal(const QByteArray &data, const QString &table, const QString &journalName, qint64 tableSize,
                         const QByteArray &tableHead)
{
    return JournalReading(data, table, journalName, tableSize, tableHead).read();
}

QByteArray recordHeader(const QByteArray &nonce)
{
    QByteArray h = QByteArray(kRecordMagic, 8) + nonce;
    return h + le32(crc(0, h.constData(), h.size()));
}

QByteArray recordEntry(const QByteArray &nonce, const QString &journalName)
{
    const QByteArray name = journalName.toUtf8();
    QByteArray e = le16(quint16(name.size())) + name;
    return e + le32(crc(nonce, e.constData(), e.size()));
}

RecordContent parseRecord(const QByteArray &data, const QString &table, const QString &recordName)
{
    RecordContent r;
    r.state = RecordContent::Foreign;
    constexpr qsizetype header = 8 + kRecordNonceSize;
    if (data.size() < header + 4) return r;
    auto take = [&](const QString &name) {
        if (!isPlainName(name) || !name.endsWith(kJournalSuffix) || name.endsWith(kRecordSuffix))
            throw namesOutside(table, recordName, name);
        r.journals << name;
    };
    if (memcmp(data.constData(), kOldRecordMagic, 8) == 0) {
        // Names are never empty: a count past them is not believed.
        const qint32 count = at<qint32>(data, header);
        qsizetype pos = header + 4;
        for (qint32 i = 0; i < count && pos + 4 <= data.size(); ++i) {
            const qint32 length = at<qint32>(data, pos);
            if (length <= 0 || length > data.size() - pos - 4) break;
            take(fileNameOf(QString::fromUtf8(data.mid(pos + 4, length))));
            pos += 4 + length;
        }
    } else if (memcmp(data.constData(), kRecordMagic, 8) == 0) {
        if (crc(0, data.constData(), header) != at<quint32>(data, header)) return r;
        const QByteArray nonce = data.mid(8, kRecordNonceSize);
        const quint32 seed = crc(0, nonce.constData(), nonce.size());
        qsizetype pos = header + 4;
        // Up to the first entry whose write never finished.
        while (pos + 2 <= data.size()) {
            const qsizetype length = at<quint16>(data, pos);
            if (length == 0 || pos + 2 + length + 4 > data.size()
                || crc(seed, data.constData() + pos, 2 + length) != at<quint32>(data, pos + 2 + length))
                break;
            take(QString::fromUtf8(data.mid(pos + 2, length)));
            pos += 2 + length + 4;
        }
    } else {
        return r;
    }
    r.state = RecordContent::Live;
    r.nonce = data.mid(8, kRecordNonceSize);
    return r;
}

} // namespace db::commit
