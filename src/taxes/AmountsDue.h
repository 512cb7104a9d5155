// The payment window's three grids: what one taxpayer owes at a date on
// each balance, fee and in-year debit row (OwedAtDate.h under WindowPolicy)
// with the amount the cashier types, and the rules of that amount.
#pragma once
#include "taxes/OwedAtDate.h"

namespace taxes {

// The payment window's rows: what is owed on a record under the window's
// policy, and what the cashier typed.
struct MainTaxDue : OwedMainTax {
    qint64 achitat = 0; // typed by the cashier
};
struct FeeDue : OwedFee {
    qint64 achitat = 0;
};
struct DebitDue : OwedDebit {
    qint64 achitat = 0;
};

// The date and the switches the rows are computed with.
using DueContext = OwedAt;

// A row of the window computed anew from its record (WindowPolicy), the
// typed amount cleared. `bonusGranted`: this year a document already
// granted a bonus on the group.
void ComputeMainTaxRow(MainTaxDue &row, const DueContext &ctx, bool bonusGranted);
void ComputeFeeRow(FeeDue &row);
void ComputeDebitRow(DebitDue &row, const DueContext &ctx);

// The arrears the taxpayer search lists for a main tax, as the window's
// arrears column shows them: RAM1 of the one rule (WindowPolicy), which
// no date changes, a credit counted 0.
qint64 ListedArrears(const records::BalanceRow &b, bool noIncrease);

// A double click on a row: pay it in full, or clear it when it already is.
qint64 ToggledAmount(qint64 achitat, qint64 deplata);
// A main-tax or debit amount as posted: a negative amount below the row's
// total becomes the total (money is given back only down to a credit).
qint64 PostedAmount(qint64 achitat, qint64 deplata);
// The greatest whole-lei amount a DECIMAL(6,0) column holds.
inline constexpr qint64 MaxColumnLei = 999999;
// Whether a typed amount fits its whole-lei column.
inline bool FitsColumn(qint64 lei) { return lei >= -MaxColumnLei && lei <= MaxColumnLei; }

} // namespace taxes
