// Tables read whole for the bulk run.
#include "register/TableImage.h"
#include "platform/db/Engine.h"
#include "platform/db/storage/DbfTable.h"

namespace reg {

std::shared_ptr<const TableImage> TableImage::read(const QString &path)
{
    auto image = std::make_shared<TableImage>();
    db::Engine &engine = db::Engine::global();
    image->m_path = engine.resolveTable(path);
    image->m_table = engine.table(image->m_path);
    db::DbfTable &table = *image->m_table;
    image->m_fields = table.fields();
    for (int i = 0; i < image->m_fields.size(); ++i) {   // the last of a name twice wins, as in a row read
        image->m_byName.insert(image->m_fields[i].name, i);
        image->m_byName.insert(image->m_fields[i].name.toUpper(), i);
    }
    table.beginRead();
    struct EndRead {
        db::DbfTable &t;
        ~EndRead() { t.endRead(); }
    } endRead{table};
    const int count = table.recordCount(), length = table.recordLength();
    if (count == 0) return image;
    table.readRecords(0, count, image->m_bytes);
    image->m_records.reserve(size_t(count));
    const char *p = image->m_bytes.constData();
    for (int i = 0; i < count; ++i, p += length)
        if (*p != '*') image->m_records.push_back(p);
    return image;
}

int TableImage::field(const QString &name) const
{
    const auto it = m_byName.constFind(name);
    if (it != m_byName.cend()) return *it;
    return m_byName.value(name.toUpper(), -1);
}

double TableImage::number(const char *record, int field) const
{
    const char type = m_fields[field].type;
    if (type != 'N' && type != 'F' && type != 'I') return 0;
    const db::Value v = value(record, field);
    return v.type == db::ValueType::Number ? v.number : 0;
}

db::Value TableImage::value(const char *record, int field) const
{
    return m_table->valueOf(record, field);
}

RecordRows::RecordRows(const TableImage &image) : m_image(image)
{
    setFieldDefs(image.fields());
}

void RecordRows::setRecords(const QVector<const char *> &records)
{
    m_records = records;
    setActive(true);
}

db::Value RecordRows::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_records.size()) return db::Value::null();
    return m_image.value(m_records[row], column);
}

} // namespace reg
