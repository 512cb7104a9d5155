// A table of a taxpayer's money rows (SoldCalc.dbf, Datorii.dbf, Debit.dbf)
// edited by hand in a grid, as the administrator's manual checks do: a
// row's edit is posted as the money store writes, in a transaction under
// the lock of the table and of its undo snapshot table, and only while the
// row is still there holding what it held when the edit began; otherwise
// the edit is dropped and nothing is written (ChangedRows, or RowsBusy when
// another workstation holds the table past the short wait), so a payment
// collected meanwhile is never written back over. A posted edit moves the
// undo snapshots of the row as every change of the store does
// (TaxpayerMoney::moveSnapshots): a later cancellation keeps it. A row's
// deletion is made under the table's lock; the snapshots keep the row, and
// a cancellation, which only rewrites rows that are there, never brings it
// back.
#pragma once
#include "platform/db/dataset/TTable.h"
#include <exception>
#include <functional>

namespace records {
class MoneyPass;
}

namespace core {

class HandEditedMoneyTable : public db::TTable {
public:
    using db::TTable::TTable;

    // Told a refusal or an error of a post, whose edit was dropped; the
    // grid posts from its key and mouse handlers, which must not throw.
    // Without it the post throws.
    std::function<void(const std::exception &)> onRefused;

    void Edit() override;
    void Post() override;
    void Delete() override;

private:
    // The store's pass, under whose scope a row is posted or deleted.
    static const records::MoneyPass &pass();
    QVector<db::Value> m_read; // the row's stored values when the edit began
    // Moves the row's snapshots from the row as the edit began to the row
    // as posted (none for a table of other rows); its undo table's path.
    std::function<void(db::TDataSet &)> m_moveSnapshots;
    QString m_undoTable;
};

} // namespace core
