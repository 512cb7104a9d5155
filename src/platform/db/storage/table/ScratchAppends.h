// The rows appended to a scratch table and not yet written: kept in memory
// and written by the table as one block (DbfTable::flushAppends) before the
// table is read, when it is closed or when they grow large. A write batch
// that is rolled back takes back the rows it added, and gets back the
// earlier ones that a write inside it took.
#pragma once
#include <QByteArray>
#include <utility>

namespace db {

class ScratchAppends {
public:
    // Rows this large and more are written at once.
    static constexpr qsizetype kFlushBytes = 4 << 20;

    explicit ScratchAppends(int recordLength = 1) : m_recordLength(recordLength) {}
    void setRecordLength(int length);

    bool isEmpty() const { return m_count == 0; }
    int count() const { return m_count; }
    bool isLarge() const { return m_bytes.size() >= kFlushBytes; }
    // Adds `count` records, recordLength() apart.
    void add(const char *records, int count);
    // Takes every row out to be written; the buffer is empty after.
    QByteArray take(int &count);

    // A write batch of the table: what stood before it is kept apart until
    // it ends, so that its rollback puts back exactly that.
    void beginBatch();
    void commitBatch();
    void rollbackBatch();

private:
    int m_recordLength;
    QByteArray m_bytes;
    int m_count = 0;
    bool m_inBatch = false;
    int m_mark = 0;     // rows of the buffer that stood before the batch
    QByteArray m_taken; // those rows, once a write inside the batch took them
    int m_takenCount = 0;
};

} // namespace db
