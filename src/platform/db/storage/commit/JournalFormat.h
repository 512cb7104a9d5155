// The bytes of a rollback journal and of a commit record: written by the
// journal and the record, read back by recovery.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db::commit {

constexpr int kRecordNonceSize = 16;

struct JournalEntry {
    qint64 offset;
    qsizetype at; // where its bytes start in the journal
    qint32 length;
};

// What a journal holds: the original size (-1 for none: a journal cut
// before its header was whole, or not one of ours), the entries to put back
// and the record it names (a plain name, or empty).
struct JournalPlan {
    qint64 originalSize = -1;
    QVector<JournalEntry> entries;
    QString record;
    QByteArray recordNonce;
};

// The header of a journal: its own nonce (8 bytes), which seeds the
// checksum of every entry, the original size and the record it names.
QByteArray journalHeader(const QByteArray &nonce, qint64 originalSize, const QString &record,
                         const QByteArray &recordNonce);
// One entry: offset, length, the original bytes and their checksum.
QByteArray journalEntry(const QByteArray &nonce, qint64 offset, const QByteArray &original);

// Reads a journal. Entries are taken up to the first whose checksum fails
// (a tail never synced, so never relied on). With tableSize >= 0 each is
// checked against it: an original size or an entry that no write batch of
// ours leaves is a DbError naming the table; so is a record named by
// anything but a plain name of the folder.
JournalPlan parseJournal(const QByteArray &data, const QString &table, const QString &journalName, qint64 tableSize);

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
