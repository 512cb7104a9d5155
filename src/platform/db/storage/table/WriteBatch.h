// One table's write batch, from its first write call (DbfTable::beginWrite)
// to its commit or rollback: the nesting of the calls inside it, the
// rollback journal, the link to the transaction's commit record, the
// generation moved with the batch's id, the date its header carries, whether
// it wrote the table and logged its change, the records it changed (for the
// change log) and those looked up ahead of the transaction's first write
// (for the record's group of syncs), the table as the batch found it, and
// the mark of a scratch table's buffered appends. Of the commit protocol's
// rules (storage/commit/Protocol.h), two are checked here, by
// beforeTableWrite before each write of the table's bytes: the header saved
// before the generation moves (R13) and the journal durable before the table
// is overwritten (R2). R11 is kept here but not checked: a scratch table's
// batch keeps its journal in memory and joins no commit record (open());
// that the table's kind stays the one its batch began with is checked by
// DbfTable::setScratch. That a write is made under the write lock, inside a
// batch or on a table opened exclusively (R1), is checked by the table
// before it comes here (DbfTable::writeTable).
#pragma once
#include "platform/db/storage/indexes/IndexCache.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace db {

class Journal;
class KeptFile;
class ScratchAppends;
namespace commit {
class CommitRecord;
}

class WriteBatch {
public:
    // The header's bytes a batch writes: date, count, batch id, generation.
    static constexpr int kHeaderWritten = 32;

    // A batch of a scratch table or not (R11); it keeps apart the appends
    // that stood before it, so that its rollback puts back exactly those.
    WriteBatch(bool scratch, ScratchAppends &appends);
    ~WriteBatch();
    WriteBatch(const WriteBatch &) = delete;
    WriteBatch &operator=(const WriteBatch &) = delete;

    // Calls nested inside the batch count; the outermost one ends it, and
    // the batch, ended, lasts until the table has committed or rolled it
    // back and let its lock go.
    void nest() { ++m_depth; }
    bool unnest() { return --m_depth == 0; }
    void end() { m_depth = 0; }
    bool ended() const { return m_depth == 0; }
    bool outermost() const { return m_depth == 1; }
    int depth() const { return m_depth; }
    bool scratch() const { return m_scratch; }

    // Under the table's write lock, the table as found (`fileSize` bytes,
    // `start`): the journal, in memory for a scratch table (R11), and, in a
    // transaction, the batch listed in its commit record, which asks
    // `group` for the journal to sync with its own at the first write.
    void open(const QString &path, qint64 fileSize, const TableStamp &start, commit::CommitRecord *record,
              KeptFile *keptJournal, std::function<Journal *()> group);
    Journal *journal() const { return m_journal.get(); }
    // The journal out of the batch, at its commit or rollback.
    std::unique_ptr<Journal> takeJournal();
    bool hasJournalFile() const;
    // The transaction's record, told when the write lock goes (R6).
    commit::CommitRecord *record() const { return m_record; }
    commit::CommitRecord *takeRecord() { return std::exchange(m_record, nullptr); }

    // The header's page saved to the journal, before the generation moves.
    void saveHeader(int fd);
    // Before each write of the table's bytes at `fd`: the journal durable
    // (R2); at the first, the header saved (R13) and the generation after
    // `generation` written with the batch's id, and returned.
    std::optional<quint32> beforeTableWrite(int fd, const QString &path, quint32 generation);
    bool tableWritten() const { return m_tableWritten; }
    bool bumped() const { return m_bumped; }

    // The date the batch's header carries, taken at its first use: what it
    // declares it leaves and what it writes carry one date, whenever
    // midnight falls between them.
    QDate date();

    // The table as the batch found it.
    const TableStamp &start() const { return m_start; }
    // Records written or appended, for the change log; past its limit the
    // whole table counts as changed.
    void noteChanged(int first, int count);
    const QVector<int> &changed() const { return m_changed; }
    bool changedAll() const { return m_changedAll; }
    // The batch's change is in the change log.
    void noteLogged() { m_logged = true; }
    bool logged() const { return m_logged; }

    // Records a lookup found under the write lock before the transaction's
    // first write (a few); taken when the journal saves them ahead.
    void noteLookedUp(const QVector<int> &found);
    QVector<int> takeLookedUp() { return std::exchange(m_lookedUp, {}); }

    // The appends' mark at the batch's end.
    void commitAppends();
    void rollbackAppends();

private:
    int m_depth = 1;
    bool m_scratch;
    ScratchAppends &m_appends;
    std::unique_ptr<Journal> m_journal;
    commit::CommitRecord *m_record = nullptr;
    TableStamp m_start;
    QDate m_date;
    bool m_bumped = false;
    bool m_tableWritten = false;
    bool m_logged = false;
    QVector<int> m_changed;
    bool m_changedAll = false;
    QVector<int> m_lookedUp;
};

} // namespace db
