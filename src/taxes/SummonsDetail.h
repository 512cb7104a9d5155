// The debt export of a taxpayer for summonses and garnishments: from the
// payment window's main-tax and fee rows, the rows of a SomDet.dbf-layout
// table (arrears per tax, each instalment past due with its increase at
// today's date, each fee or fine with its document).
//
// Its rules are its own where they differ from the grids: a yearly tax of
// 50 lei is one instalment, the first half is rounded half away from zero,
// instalments not yet due are left out, in-year debits are not exported
// and a fee's reduction is not subtracted. It reads a main tax's parts as
// the one rule gives them (PartsOf: money paid beyond the year's tax is a
// credit on the arrears, as the total of the grids counts it); as the grids
// do, a credit pays the recorded increases, then lowers the unpaid first,
// then second instalment, and a taxpayer without increases is asked for
// none.
#pragma once
#include "taxes/AmountsDue.h"
#include <QVector>

namespace taxes {

struct SummonsDetailRow {
    QString grupa;
    QDate termen;
    qint64 ramasita = 0, curent = 0, accesorii = 0;
    QString docjus;
    qint64 total() const { return ramasita + curent + accesorii; }
};

// `today`: at the computer's date, with the fiscal year and the taxpayer's
// no-increase flag.
QVector<SummonsDetailRow> SummonsDetailRows(const QVector<MainTaxDue> &mainTaxes, const QVector<FeeDue> &fees,
                                            const DueContext &today);

} // namespace taxes
