// The summons register's rows as the grid reads them: one row per summons,
// the columns of SummonsRegister::Fields, texts made when asked.
#pragma once
#include <QAbstractTableModel>

namespace enforcement::documents {

class SummonsRegister;

class SummonsRegisterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SummonsRegisterModel(const SummonsRegister &source, QObject *parent);

    // The register was read again.
    void reset();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const SummonsRegister &m_source;
};

} // namespace enforcement::documents
