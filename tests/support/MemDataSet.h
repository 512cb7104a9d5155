// A dataset held in memory for the tests of what reads datasets (reports,
// workbook templates): rows of values under field definitions.
#pragma once
#include "platform/db/dataset/TDataSet.h"
#include <vector>

namespace testsupport {

// Rows of values under field definitions; opened at construction.
class MemDataSet : public db::TDataSet {
public:
    MemDataSet(const QVector<db::FieldDef> &defs, const std::vector<std::vector<db::Value>> &rows) : m_rows(rows)
    {
        setFieldDefs(defs);
        setActive(true);
    }
    int rowCount() const override { return int(m_rows.size()); }
    db::Value valueAt(int row, int column) const override { return m_rows.at(size_t(row)).at(size_t(column)); }
protected:
    QString describe() const override { return QStringLiteral("memory dataset"); }
private:
    std::vector<std::vector<db::Value>> m_rows;
};

} // namespace testsupport
