// A table's records read whole into memory under its read lock, in table
// order without the deleted ones, and a dataset over some of them: rows are
// picked out on the reading thread and decoded on any thread afterwards.
#pragma once
#include "platform/db/Value.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/db/TableReader.h"
#include "platform/db/storage/FieldDef.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class TaskPool;
}

namespace reg {

class TableImage;
// Tables read whole together, by the file name they were asked by.
using TableImages = QHash<QString, std::shared_ptr<const TableImage>>;

// Runs the tasks, on the pool's threads when given; all of them end before
// the first error goes up.
void runAll(const std::vector<std::function<void()>> &tasks, platform::TaskPool *pool);

class TableImage {
public:
    // Reads the tables of the data folder named (file names), all under
    // their read locks at once, in pieces on the pool's threads when given.
    static TableImages readData(const QStringList &files, platform::TaskPool *pool = nullptr);
    // A table of the data folder through a handle of its own, without its
    // records: it decodes records and reads them by number (readAt). With
    // `engineHandle` the engine's handle instead (for a reader on the
    // engine's thread that holds the table's locks through the engine).
    static std::shared_ptr<TableImage> open(const QString &file, bool engineHandle = false);
    // Records by number straight from the file, on any thread (own handle
    // only); false when the file no longer holds them.
    bool readAt(int first, int count, char *out) const { return m_table->readRecordsAt(first, count, out); }
    const db::TableReader &table() const { return m_table; }

    int count() const { return int(m_records.size()); }
    const char *record(int i) const { return m_records[size_t(i)]; }
    const QVector<db::FieldDef> &fields() const { return m_fields; }
    int recordLength() const;
    // Column by name (case-insensitive); -1 when the table has none.
    int field(const QString &name) const;
    // The same, remembered by the thread for the very string asked with
    // (a name held for the run, asked for record after record); never for
    // a string over bytes it does not own (QString::fromRawData).
    int heldNameField(const QString &name) const;
    // A field of a record of this image, as the table reads it.
    db::Value value(const char *record, int field) const;
    // A numeric field (N, F, I) as a number, blank 0; 0 for other fields.
    double number(const char *record, int field) const;
    QString path() const { return m_path; }
    // No other image of the process, before or after, has this number.
    quint64 serial() const { return m_serial; }

private:
    QString m_path;
    db::TableReader m_table; // decodes: its field layout does not change while open
    QVector<db::FieldDef> m_fields;
    QHash<QString, int> m_byName; // as written in the table and in upper case
    static quint64 nextSerial();
    quint64 m_serial = nextSerial(); // no other image of the process has it
    std::vector<QByteArray> m_parts; // the records, a piece of the table each
    std::vector<const char *> m_records;
};

// A read-only dataset over chosen records of an image, in the order given;
// one per thread.
class RecordRows : public db::TDataSet {
public:
    explicit RecordRows(const TableImage &image);
    void setRecords(const QVector<const char *> &records);
    // `count` records one after the other from `first`.
    void setRecords(const char *first, int count);
    int rowCount() const override { return int(m_records.size()); }
    db::Value valueAt(int row, int column) const override;

protected:
    QString describe() const override { return m_image.path(); }

private:
    const TableImage &m_image;
    QVector<const char *> m_records;
};

} // namespace reg
