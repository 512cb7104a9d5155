// The buffer of a scratch table's appends.
#include "platform/db/storage/table/ScratchAppends.h"

namespace db {

void ScratchAppends::setRecordLength(int length)
{
    m_recordLength = length;
    m_bytes.clear();
    m_count = 0;
    m_inBatch = false;
    m_mark = m_takenCount = 0;
    m_taken.clear();
}

void ScratchAppends::add(const char *records, int count)
{
    m_bytes.append(records, qsizetype(count) * m_recordLength);
    m_count += count;
}

QByteArray ScratchAppends::take(int &count)
{
    if (m_inBatch && m_mark > 0) {
        // Written inside the batch, the earlier rows are undone with it by
        // the table's undo: kept here to come back then.
        m_taken = m_bytes.left(qsizetype(m_mark) * m_recordLength);
        m_takenCount = m_mark;
        m_mark = 0;
    }
    count = m_count;
    m_count = 0;
    return std::exchange(m_bytes, QByteArray());
}

void ScratchAppends::beginBatch()
{
    m_inBatch = true;
    m_mark = m_count;
    m_taken.clear();
    m_takenCount = 0;
}

void ScratchAppends::commitBatch()
{
    m_inBatch = false;
    m_mark = m_takenCount = 0;
    m_taken.clear();
}

void ScratchAppends::rollbackBatch()
{
    if (!m_inBatch) return;
    if (m_takenCount > 0) {
        m_bytes = std::exchange(m_taken, QByteArray());
        m_count = m_takenCount;
    } else {
        m_bytes.truncate(qsizetype(m_mark) * m_recordLength);
        m_count = m_mark;
    }
    commitBatch();
}

} // namespace db
