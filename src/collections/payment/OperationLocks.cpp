// The operations' write locks and their pause point.
#include "collections/payment/OperationLocks.h"
#include "core/AppState.h"
#include "data/records/ChitAnul.h"
#include "data/records/Chitante.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/SoldCalc.h"
#include "data/records/Undel.h"

namespace collections {

// Builds, from flags saying what an operation touches, the list of table files it must hold, and
// hands such a list to the engine's lock in one call. A replaceable hook, empty until set, gives
// callers a pause point between their check and their first write.
QStringList CollectionTables(bool balances, bool fees, bool debits)
{
    QStringList t{core::dataFile<records::ReceiptLine>(), core::dataFile<records::BalanceRow>()};
    if (balances) t << core::dataFile<records::UndoBalanceRow>();
    if (fees) t << core::dataFile<records::DebtRow>() << core::dataFile<records::UndoDebtRow>();
    if (debits) t << core::dataFile<records::DebitRow>() << core::dataFile<records::UndoDebitRow>();
    return t;
}

QStringList CancellationTables(bool snapshot)
{
    QStringList t{core::dataFile<records::ReceiptLine>(), core::dataFile<records::CancelledLine>()};
    // The receipts file comes in a second time here: two entries plus the seven of a full
    // collection make nine names for eight tables.
    if (snapshot) t << CollectionTables(true, true, true);
    return t;
}

void LockOperationTables(const QStringList &files) { core::LockTaxpayerTables(files); }

namespace {
std::function<void()> &pause()
{
    static std::function<void()> p;
    return p;
}
} // namespace

void PauseAfterCheck()
{
    if (pause()) pause()();
}

void SetPauseAfterCheck(std::function<void()> p) { pause() = std::move(p); }

} // namespace collections
