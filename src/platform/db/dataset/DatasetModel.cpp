// Grid model over a dataset.
#include "platform/db/dataset/DatasetModel.h"

namespace db {

DatasetModel::DatasetModel(TDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    connect(dataSet, &TDataSet::rowsChanged, this, [this] {
        beginResetModel();
        m_cellsRead = 0;
        endResetModel();
    });
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->Active()) return 0;
    return m_dataSet->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->Active()) return 0;
    return m_dataSet->FieldCount();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet || !m_dataSet->Active()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole) return {};
    const FieldDef &f = m_dataSet->fieldDefs().at(index.column());
    const bool numeric = f.type == 'N' || f.type == 'F' || f.type == 'I';
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    ++m_cellsRead;
    const Value v = m_dataSet->valueAt(index.row(), index.column());
    if (v.isNull()) return QString();
    if (numeric && v.type == ValueType::Number && f.decimals > 0) return QString::number(v.number, 'f', f.decimals);
    return TField::text(v);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_dataSet) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_dataSet->FieldCount()) return {};
        return m_dataSet->fieldDefs().at(section).name;
    }
    return section + 1;
}

} // namespace db
