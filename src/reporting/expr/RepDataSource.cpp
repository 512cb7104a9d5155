// The adapter over the engine's datasets.
#include "reporting/expr/RepDataSource.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/db/dataset/TField.h"

namespace rep {

// Scans the definitions in order, so of two names that differ only in case the first one wins. The
// result is the index the reading methods take, and callers have to rule out -1 before using it.
int TDataSetSource::FieldIndex(const QString &name) const
{
    const auto &defs = m_ds.fieldDefs();
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TDataSetSource::FieldName(int index) const { return m_ds.fieldDefs().at(index).name; }

RepFieldKind TDataSetSource::FieldKind(int index) const
{
    const db::FieldDef &d = m_ds.fieldDefs().at(index);
    switch (d.type) {
    case 'C': return RepFieldKind::String;
    // An N field of up to 9 digits, at most 999999999, fits the 32-bit result of AsInteger. Ten
    // digits can pass 2147483647, so width 10 counts as Float even without decimals.
    case 'N': return d.decimals == 0 && d.width < 10 ? RepFieldKind::Integer : RepFieldKind::Float;
    case 'F': return RepFieldKind::Float;
    case 'I': return RepFieldKind::Integer;
    case 'D': return RepFieldKind::Date;
    case 'L': return RepFieldKind::Boolean;
    default: return RepFieldKind::Unknown;
    }
}

QString TDataSetSource::AsString(int index) const { return m_ds.Fields(index).AsString(); }
std::int32_t TDataSetSource::AsInteger(int index) const { return std::int32_t(m_ds.Fields(index).AsInteger()); }
double TDataSetSource::AsFloat(int index) const { return m_ds.Fields(index).AsFloat(); }
bool TDataSetSource::AsBoolean(int index) const { return m_ds.Fields(index).AsBoolean(); }

} // namespace rep
