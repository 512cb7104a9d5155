// A table scanned in blocks of records, or chosen records read in runs, the
// current one decoded on demand; a waiting window's events are pumped
// between blocks. Several tables held at one moment by one statement's
// read locks.
#include "data/records/TableScan.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/db/TableReader.h"
#include <optional>

namespace records {

namespace {

class RecordCursor : public db::TDataSet {
public:
    explicit RecordCursor(const db::TableReader &table) : m_table(table) { setFieldDefs(table->fields()); }
    void show(const char *record)
    {
        m_record = record;
        if (!Active()) setActive(true);
    }
    int rowCount() const override { return m_record ? 1 : 0; }
    db::Value valueAt(int row, int column) const override
    {
        return row == 0 && m_record ? m_table->valueOf(m_record, column) : db::Value::null();
    }

protected:
    QString describe() const override { return QStringLiteral("table %1").arg(m_table->name()); }

private:
    db::TableReader m_table;
    const char *m_record = nullptr;
};

// Reads the table in one statement: gives the body the table, a cursor over
// it and the most records a block of about 256 KiB holds.
void inStatement(const QString &path,
                 const std::function<void(const db::TableReader &, RecordCursor &, int blockRecords)> &body)
{
    db::Engine &engine = db::Engine::global();
    db::Engine::StatementScope scope(engine);
    scope.run([&] {
        const db::TableReader table = scope.reader(engine.resolveTable(path));
        RecordCursor cursor(table);
        body(table, cursor, qMax(1, (1 << 18) / qMax(1, table->recordLength())));
    });
    scope.commit();
}

} // namespace

void scanTable(const QString &path, const std::function<void(db::TDataSet &)> &each)
{
    scanTable(path, [&](int, db::TDataSet &ds) { each(ds); });
}

void scanTable(const QString &path, const std::function<void(int record, db::TDataSet &)> &each)
{
    inStatement(path, [&](const db::TableReader &table, RecordCursor &cursor, int step) {
        const int count = table->recordCount();
        const int length = table->recordLength();
        QByteArray block;
        for (int from = 0; from < count; from += step) {
            platform::WaitPump::idle();
            const int n = qMin(step, count - from);
            const char *base = table->readRecords(from, n, block);
            for (int i = 0; i < n; ++i) {
                const char *record = base + qint64(i) * length;
                if (record[0] == '*') continue;
                cursor.show(record);
                each(from + i, cursor);
            }
        }
    });
}

void readTableRecords(const QString &path, const std::vector<int> &records,
                      const std::function<void(int record, db::TDataSet &)> &each)
{
    if (records.empty()) return;
    // Records this close are read in one go with the ones between.
    constexpr int Gap = 16;
    inStatement(path, [&](const db::TableReader &table, RecordCursor &cursor, int most) {
        const int count = table->recordCount();
        const int length = table->recordLength();
        QByteArray block;
        for (size_t i = 0; i < records.size() && records[i] < count;) {
            platform::WaitPump::idle();
            const int first = records[i];
            size_t j = i + 1;
            while (j < records.size() && records[j] < count && records[j] - records[j - 1] <= Gap
                   && records[j] - first < most)
                ++j;
            const int last = records[j - 1];
            const char *base = table->readRecords(first, last - first + 1, block);
            for (size_t k = i; k < j; ++k) {
                const char *record = base + qint64(records[k] - first) * length;
                if (record[0] == '*') continue;
                cursor.show(record);
                each(records[k], cursor);
            }
            i = j;
        }
    });
}

struct ReadMoment::Held {
    explicit Held(db::Engine &engine) : scope(engine) {}
    db::Engine::StatementScope scope;
    QHash<QString, db::TableReader> tables;
};

ReadMoment::ReadMoment(const QStringList &paths)
{
    db::Engine &engine = db::Engine::global();
    QStringList wanted;
    for (const QString &p : paths)
        if (!p.isEmpty()) wanted << p;
    m_held = std::make_unique<Held>(engine);
    // In the writers' order (R9): a writer waiting on one of them holds
    // none that comes after it, so neither waits on the other for long.
    QHash<QString, db::TableReader> byKey;
    m_held->scope.run([&] {
        for (const QString &key : engine.lockOrder(wanted)) byKey.insert(key, m_held->scope.reader(key));
    });
    for (const QString &p : wanted) m_held->tables.insert(p, byKey.value(engine.resolveTable(p)));
}

ReadMoment::~ReadMoment()
{
    try {
        m_held->scope.commit();
    } catch (...) {
    }
}

TableChanges changesSince(const db::TableReader &table, db::TableStamp &at)
{
    const db::TableStamp now = table->state();
    if (now == at) return {};
    TableChanges out;
    if (const std::optional<QVector<int>> changed = table->changedSince(at)) {
        out.kind = TableChanges::Records;
        out.records.assign(changed->begin(), changed->end());
    } else {
        out.kind = TableChanges::Whole;
    }
    at = now;
    return out;
}

const db::TableReader &ReadMoment::table(const QString &path) const
{
    const auto it = m_held->tables.constFind(path);
    Q_ASSERT(it != m_held->tables.constEnd());
    return *it;
}

} // namespace records
