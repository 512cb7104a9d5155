// DebitStore: a taxpayer's in-year debits in Debit.dbf. A change keeps the
// part already collected; a positive debit something was collected on
// cannot be deleted. Each write goes through the taxpayer's money store
// (core/money/TaxpayerMoney): a debit collected on or changed since the
// dialog read it is refused (core::ChangedRows), one held by another
// workstation too (core::RowsBusy), and nothing is written.
#pragma once
#include "data/records/Debit.h"
#include <QVector>

namespace reg {

class DebitStore {
public:
    static QVector<records::DebitRow> debits(qint64 idgos);
    // A new debit with the next IDDEB (SUMAC = SUMAINI); returns it.
    static qint64 add(qint64 idgos, records::DebitRow row);
    // The new values over the old row: SUMAC = new amount - (old SUMAINI -
    // old SUMAC), so nothing collected is lost and nothing still owed drops.
    // `old` is the debit as the dialog read it.
    static void change(const records::DebitRow &old, records::DebitRow row);
    static bool deletable(const records::DebitRow &row) { return !(row.sumaini > 0 && row.sumaini != row.sumac); }
    static void remove(const records::DebitRow &row);
};

} // namespace reg
