// A table of a taxpayer's money rows (SoldCalc.dbf, Datorii.dbf) edited by
// hand in a grid, as the administrator's manual checks do: a row's edit is
// posted as the money store writes, in a transaction under the lock of the
// table, and only while the row still holds what it held when the edit
// began; otherwise the edit is dropped and nothing is written (ChangedRows,
// or RowsBusy when another workstation holds the table past the short
// wait), so a payment collected meanwhile is never written back over. A
// row's deletion is made under the same lock.
#pragma once
#include "platform/db/dataset/TTable.h"
#include <exception>
#include <functional>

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
    QVector<db::Value> m_read; // the row's stored values when the edit began
};

} // namespace core
