// The buildings grid of the register window: one line per building of the
// taxpayer with its calculated columns, each cell as the grid shows it, and
// the grid's columns (field, title, width, band).
#pragma once
#include "register/buildings/BuildingStore.h"
#include <QAbstractTableModel>
#include <QStringList>

namespace widgets {
class TExtDBGrid;
}

namespace reg {

class BuildingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BuildingListModel(QObject *parent = nullptr);

    // Replaces the lines at once.
    void setRows(QVector<BuildingListRow> rows);
    void clear() { setRows({}); }
    const QVector<BuildingListRow> &rows() const { return m_rows; }
    // The building of a line; nullptr outside the list.
    const BuildingListRow *row(int line) const;
    // The line of the building with that IDCLAD; -1 when not listed.
    int lineOf(qint64 idclad) const;
    // The text of a cell under its field name ("" for an unknown field).
    QString text(int line, const QString &field) const;

    // The grid shows this model: its four bands and every column with its
    // title, width and band.
    void showIn(widgets::TExtDBGrid &grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<BuildingListRow> m_rows;
    QVector<QStringList> m_cells;
};

} // namespace reg
