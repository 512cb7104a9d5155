// The summons register's grid model.
#include "enforcement/documents/summonses/SummonsRegisterModel.h"
#include "enforcement/documents/summonses/SummonsRegister.h"

namespace enforcement::documents {

// Serves the rows of a SummonsRegister to a grid without holding any of its own: the counts and
// texts are read from m_source at each call. The register must therefore outlive the model, and
// reset() has to follow each reload or sort of it. Columns are positions in
// SummonsRegister::Fields(), and the cases of data, its alignment test and the letters of
// headerData all depend on that one order.
SummonsRegisterModel::SummonsRegisterModel(const SummonsRegister &source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
}

void SummonsRegisterModel::reset()
{
    // The register has already changed by this point; the empty begin/end pair makes attached
    // views drop their indexes and ask again for counts and texts.
    beginResetModel();
    endResetModel();
}

int SummonsRegisterModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children in a table model, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_source.Rows().size());
}

int SummonsRegisterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(SummonsRegister::Fields().size());
}

QVariant SummonsRegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_source.Rows().size()) return {};
    const int c = index.column();
    // Only the number (4) and the amount (8) are right-aligned; these are the same two columns
    // that headerData marks "N".
    if (role == Qt::TextAlignmentRole)
        return (c == 4 || c == 8) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const RegisterSummons &s = m_source.Rows()[index.row()];
    switch (c) {
    case 0: return s.name;
    case 1: return s.roll;
    case 2: return s.personalCode;
    case 3: return s.village;
    case 4: return QString::number(s.number);
    case 5: return s.date.toString(QStringLiteral("dd.MM.yyyy"));
    case 6: return s.annulled;
    case 7: return s.remark;
    case 8: return QString::number(s.amount);
    case 9: return s.confirmedText();
    case 10: return s.confirmKind;
    case 11: return s.street;
    case 12: return s.address;
    case 13: return s.personType;
    case 14: return s.operatorName;
    default: return {};
    }
}

QVariant SummonsRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= SummonsRegister::Fields().size()) return {};
    if (role == Qt::DisplayRole) return SummonsRegister::Fields()[section];
    if (role == Qt::UserRole) return (section == 4 || section == 8) ? QStringLiteral("N") : QStringLiteral("C");
    return {};
}

} // namespace enforcement::documents
