// The item model of one grid of the payment window over its list of
// amounts due: one table of (column, title) per grid, the amount column
// "ACHITA" (blank when 0) and the few other editable cells.
#pragma once
#include "collections/payment/PaymentSession.h"
#include <QAbstractTableModel>

namespace collections {

class AmountsDueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    AmountsDueModel(PaymentSession &session, Grid grid, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The grid's columns: the work-table column and its title.
    struct Column {
        const char *name;
        const char *title;
    };
    static const QVector<Column> &Columns(Grid grid);
    int amountColumn() const { return int(Columns(m_grid).size()) - 1; }
    Grid grid() const { return m_grid; }
    // The row's total to pay ("Total de plata") is above 0.
    bool payable(int row) const;
    // The lists were computed again.
    void reload();
    // A double click on a row.
    void toggle(int row);

signals:
    void paidChanged();
    // A typed amount was refused (no number, or bani in a sum of whole lei).
    void amountRefused(const QString &problem);

private:
    QString cell(int row, const char *column) const;
    PaymentSession &m_session;
    Grid m_grid;
};

} // namespace collections
