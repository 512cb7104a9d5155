// The tables of the bonuses granted this year, in the bonus's season.
#include "core/money/GrantedBonusTables.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "data/records/Chitante.h"
#include "data/records/Undel.h"

namespace core {

records::GrantedBonusTables GrantedBonusTablesAt(const QDate &at)
{
    const int year = FiscalYear.toInt();
    records::GrantedBonusTables t;
    if (!at.isValid() || at > FirstDueDate(year)) return t;
    t.receipts = dataFile<records::ReceiptLine>();
    t.balanceUndo = dataFile<records::UndoBalanceRow>();
    t.since = QDate(year, 1, 1);
    return t;
}

} // namespace core
