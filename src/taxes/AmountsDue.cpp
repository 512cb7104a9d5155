// The payment window's rows over the one rule, and the typed amounts.
#include "taxes/AmountsDue.h"
#include <algorithm>

namespace taxes {

void ComputeMainTaxRow(MainTaxDue &row, const DueContext &ctx, bool bonusGranted)
{
    static_cast<OwedMainTax &>(row) = OwedOnMainTax(row.rec, ctx, WindowPolicy, bonusGranted);
    row.achitat = 0;
}

void ComputeFeeRow(FeeDue &row)
{
    static_cast<OwedFee &>(row) = OwedOnFee(row.rec, WindowPolicy);
    row.achitat = 0;
}

void ComputeDebitRow(DebitDue &row, const DueContext &ctx)
{
    static_cast<OwedDebit &>(row) = OwedOnDebit(row.rec, ctx, WindowPolicy);
    row.achitat = 0;
}

qint64 ListedArrears(const records::BalanceRow &b, bool noIncrease)
{
    DueContext ctx;
    ctx.at = ctx.arrearsDue();
    ctx.noIncrease = noIncrease;
    return std::max<qint64>(OwedOnMainTax(b, ctx, WindowPolicy).ram1, 0);
}

qint64 ToggledAmount(qint64 achitat, qint64 deplata) { return achitat != deplata ? deplata : 0; }

qint64 PostedAmount(qint64 achitat, qint64 deplata) { return achitat < 0 && achitat < deplata ? deplata : achitat; }

} // namespace taxes
