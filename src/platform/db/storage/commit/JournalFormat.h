// The bytes of a rollback journal and of a commit record: written by the
// journal and the record, read back by recovery.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class DbError;
}

namespace db::commit {

constexpr int kRecordNonceSize = 16;

// R13: which batch last wrote a table's header. A batch's id is its
// journal's nonce (8 random bytes, never all zero: a table made before ids
// holds zeros there). The table keeps it in bytes 16-19 and 24-27 of its
// header, around the generation word in 20-23: bytes the dBASE format
// leaves reserved for multi-user use, which other readers skip. The twelve
// (the stamp) are written in one write.
constexpr int kBatchIdSize = 8;
constexpr qint64 kStampAt = 16;
constexpr qint64 kStampSize = 12;
QByteArray newBatchId();
// The stamp of a header written by the batch `id` at `generation`.
QByteArray batchStamp(const QByteArray &id, quint32 generation);
// The batch id a header holds (at least kStampAt + kStampSize bytes).
QByteArray batchIdOf(const char *header);

struct JournalEntry {
    qint64 offset;
    qsizetype at; // where its bytes start in the journal
    qint32 length;
};

// What a journal holds: the original size (-1 for none: a journal cut
// before its header was whole, or not one of ours), the entries to put back,
// the record it names (a plain name, or empty), the table it was written
// for (its file name; empty in a journal of an earlier version), its nonce
// (the batch's id; empty in the first version's) and whether it carries
// the mark of a batch that writes its id into the table's header (none in
// an earlier version's journal). `damaged` says why a journal of the
// table's own batch lacks, whole, what that batch synced before its first
// write to the table (R13): it is refused, unless it names a record of a
// transaction that ended (R5), whose table stands whatever it holds.
struct JournalPlan {
    qint64 originalSize = -1;
    QVector<JournalEntry> entries;
    QString record;
    QByteArray recordNonce;
    QString table;
    QByteArray nonce;
    bool marked = false;
    QString damaged;
    // What the batch leaves in the table (R14): kept only for a journal of
    // no record, closed by its mark again, with no entry after it.
    QByteArray after;
};

// The header of a journal: its own nonce (8 bytes), which seeds the
// checksum of every entry, the original size, the record it names and the
// file name of its table. A journal of no record may carry instead of the
// record's nonce what its batch leaves in the table (`after`, R14).
QByteArray journalHeader(const QByteArray &nonce, qint64 originalSize, const QString &table, const QString &record,
                         const QByteArray &recordNonce, const QByteArray &after = {});

// R14: what a batch of a few records leaves in the table, declared before
// its first write: a 64-bit sum, seeded with the batch's id, of each range
// its journal saved (offset, length and the bytes the batch leaves there,
// in the journal's order), then, for a batch that grows the table, of the
// one range from the original size to the size after (the rows appended),
// and the table's size after the batch. 16 bytes, never all zero.
class AfterSum {
public:
    explicit AfterSum(const QByteArray &nonce);
    void add(qint64 offset, const char *bytes, qsizetype size);
    QByteArray check(qint64 finalSize) const;

private:
    void feed(const char *bytes, qsizetype size);
    quint64 m_sum;
};
constexpr int kAfterSize = 16;
// The table's size an after-check names.
qint64 afterSize(const QByteArray &after);
// One entry: offset, length, the original bytes and their checksum.
QByteArray journalEntry(const QByteArray &nonce, qint64 offset, const QByteArray &original);
// The first entry of a journal whose batch writes its id (the nonce) into
// the table's header (R13): empty, at offset 0. The batch writes it again
// after what it saved before its first write to the table, all synced
// before that write. An earlier version reads it as an entry that puts
// nothing back.
QByteArray journalMark(const QByteArray &nonce);

// Reads a journal. Entries are taken up to the first whose checksum fails
// (a tail never synced, so never relied on). A record named by anything but
// a plain name of the folder is a DbError naming the table. With
// tableSize >= 0 the journal is to be applied to the table as it is, whose
// first bytes are tableHead: a journal written for another table, an
// original size or an entry that no write batch of ours on this table
// leaves (cut into its header, past its end, a header saved with another
// layout, a saved header of another state of the table than the one its
// batch found or left, R13) is a DbError naming the table and the journal;
// so is one whose bytes begin as the table's own batch's journal (the
// table holds its nonce as its id) and end or fail a checksum within its
// header. One of the table's own batch whose entries end or fail a checksum
// before its second mark comes back with `damaged` said; so does one that
// declares what its batch leaves (`after`) and lacks that mark, while one
// that declares nothing and lacks it reads as an earlier version's, written
// without one, whose saved header must be whole.
JournalPlan parseJournal(const QByteArray &data, const QString &table, const QString &journalName, qint64 tableSize,
                         const QByteArray &tableHead = {});
// The refusal of a journal that is not to be applied, saying why.
DbError journalDamaged(const QString &table, const QString &journalName, const QString &why);

// The commit record: nonce and the journals it lists.
struct RecordContent {
    enum State { Missing, Foreign, Live } state = Missing;
    QByteArray nonce;
    QStringList journals; // plain names in the record's folder
};
QByteArray recordHeader(const QByteArray &nonce);
QByteArray recordEntry(const QByteArray &nonce, const QString &journalName);
// Foreign: not a record of ours, or one whose first write was never whole
// (no journal named it). A listed name that is not a plain journal name of
// the folder is a DbError naming the table.
RecordContent parseRecord(const QByteArray &data, const QString &table, const QString &recordName);

} // namespace db::commit
