// A table's write batch and the rules its writes keep.
#include "platform/db/storage/table/WriteBatch.h"
#include "platform/db/storage/commit/CommitRecord.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/commit/Protocol.h"
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/storage/table/DbfTableFile.h"
#include "platform/db/storage/table/ScratchAppends.h"

namespace db {

WriteBatch::WriteBatch(bool scratch, ScratchAppends &appends) : m_scratch(scratch), m_appends(appends) {}

WriteBatch::~WriteBatch() = default;

void WriteBatch::open(const QString &path, qint64 fileSize, const TableStamp &start, commit::CommitRecord *record,
                      KeptFile *keptJournal, std::function<Journal *()> group)
{
    m_start = start;
    // A scratch table stays outside the commit protocol (R11).
    m_journal = std::make_unique<Journal>(path, fileSize, record,
                                          m_scratch ? Journal::Kept::InMemory : Journal::Kept::OnDisk, keptJournal);
    if (record && !m_scratch) {
        record->join(path, std::move(group));
        m_record = record;
    }
    m_appends.beginBatch();
}

std::unique_ptr<Journal> WriteBatch::takeJournal() { return std::move(m_journal); }

bool WriteBatch::hasJournalFile() const { return m_journal && m_journal->hasFile(); }

void WriteBatch::saveHeader(int fd) { m_journal->savePages(fd, 0, kHeaderWritten); }

std::optional<quint32> WriteBatch::beforeTableWrite(int fd, const QString &path, quint32 generation)
{
    if (!m_journal) return std::nullopt;
    const bool bump = !m_bumped;
    if (bump) saveHeader(fd);
    // R13: the header as the batch found it, its generation and batch id
    // among its bytes, is saved before the first write; the generation
    // moves once, after, with the batch's id written in the same write.
    // The mark again closes what the flush below makes durable before it.
    commit::require(!bump || m_journal->hasSaved(0, kHeaderWritten), "R13");
    if (bump) m_journal->closeSaved();
    // R2: the journal's bytes, and its name, last before the table is overwritten.
    m_journal->flush();
    commit::require(m_journal->isDurable(), "R2");
    m_tableWritten = true;
    m_journal->tableWritten();
    if (!bump) return std::nullopt;
    const quint32 g = generation + 1;
    // A journal kept in memory (R11) has no id: the generation alone.
    const QByteArray id = m_journal->batchId();
    const QByteArray stamp =
        id.isEmpty() ? QByteArray(reinterpret_cast<const char *>(&g), 4) : commit::batchStamp(id, g);
    dbffile::pwriteAll(fd, stamp.constData(), stamp.size(),
                       id.isEmpty() ? dbffile::kGenerationOffset : commit::kStampAt, path);
    m_bumped = true;
    return g;
}

QDate WriteBatch::date()
{
    if (!m_date.isValid()) m_date = dbffile::today();
    return m_date;
}

void WriteBatch::noteChanged(int first, int count)
{
    if (m_changedAll) return;
    if (m_changed.size() + count > ChangeLog::kMaxRecords) {
        m_changedAll = true;
        m_changed.clear();
        return;
    }
    for (int i = 0; i < count; ++i) m_changed.append(first + i);
}

void WriteBatch::noteLookedUp(const QVector<int> &found)
{
    // A few: a check's reads of one taxpayer's rows, not a list's.
    constexpr qsizetype kLookedUpMost = 64;
    if (m_record && !m_record->started() && !found.isEmpty() && m_lookedUp.size() + found.size() <= kLookedUpMost)
        m_lookedUp += found;
}

void WriteBatch::commitAppends() { m_appends.commitBatch(); }

void WriteBatch::rollbackAppends() { m_appends.rollbackBatch(); }

} // namespace db
