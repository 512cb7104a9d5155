// A money table's row edited by hand, posted under the table's lock.
#include "core/money/HandEditedMoneyTable.h"
#include "core/RowsBusy.h"
#include "core/money/TaxpayerMoney.h"

namespace core {

namespace {

bool same(const db::Value &a, const db::Value &b)
{
    return a.type == b.type && a.number == b.number && a.julian == b.julian && a.text == b.text;
}

} // namespace

void HandEditedMoneyTable::Edit()
{
    db::TTable::Edit();
    m_read.clear();
    if (GetState() != dsEdit) return;
    for (int c = 0; c < FieldCount(); ++c) m_read.append(valueAt(RecNo() - 1, c));
}

void HandEditedMoneyTable::Post()
{
    const State state = GetState();
    if (state != dsEdit && state != dsInsert) return;
    try {
        db::Engine::Transaction tx(db::Engine::global());
        LockTaxpayerTables({TableName()});
        if (state == dsEdit) {
            for (int c = 0; c < FieldCount(); ++c)
                if (c >= m_read.size() || !same(valueAt(RecNo() - 1, c), m_read[c])) throw ChangedRows();
            PauseAfterCheck();
        }
        db::TTable::Post();
        tx.commit();
    } catch (const std::exception &e) {
        Cancel();
        if (!onRefused) throw;
        onRefused(e);
    }
}

void HandEditedMoneyTable::Delete()
{
    try {
        db::Engine::Transaction tx(db::Engine::global());
        LockTaxpayerTables({TableName()});
        db::TTable::Delete();
        tx.commit();
    } catch (const std::exception &e) {
        if (!onRefused) throw;
        onRefused(e);
    }
}

} // namespace core
