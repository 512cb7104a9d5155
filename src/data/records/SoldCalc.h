// SoldCalc.dbf, a taxpayer's balance of each tax group: the row and its
// columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct BalanceRow {
    static constexpr const char *Table = "SoldCalc.dbf";
    static constexpr bool WholeRow = true;
    // The amounts an assessment recomputes; the identity columns stay.
    static const ColumnSet<BalanceRow> &Recomputed();

    qint64 idres = 0;
    qint64 idgos = 0;
    QString satul, rol, grupa;
    qint64 suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
    qint64 datori = 0, depozi = 0, majori = 0;
    QString tip;

    bool sameStoredValues(const BalanceRow &o) const { return Recomputed().same(*this, o); }
};

// The ten amounts of a balance, named as SoldCalc.dbf and its undo
// snapshot name them.
template <class Row, class Visit>
void balanceAmountColumns(Row &r, Visit &v)
{
    v("SUMA", r.suma);
    v("REST", r.rest);
    v("REDUC", r.reduc);
    v("SCUTIRE", r.scutire);
    v("DATOR", r.dator);
    v("DEPOZ", r.depoz);
    v("MAJOR", r.major);
    v("DATORI", r.datori);
    v("DEPOZI", r.depozi);
    v("MAJORI", r.majori);
}

template <class Row, class Visit>
    requires RowOf<Row, BalanceRow>
void columns(Row &r, Visit &&v)
{
    v("IDRES", r.idres);
    v("IDGOS", r.idgos);
    v("SATUL", r.satul);
    v("ROL", r.rol);
    v("GRUPA", r.grupa);
    balanceAmountColumns(r, v);
    v("TIP", r.tip);
}

inline const ColumnSet<BalanceRow> &BalanceRow::Recomputed()
{
    static const ColumnSet<BalanceRow> set{"SUMA",  "REST",  "REDUC",  "SCUTIRE", "DATOR",
                                           "DEPOZ", "MAJOR", "DATORI", "DEPOZI",  "MAJORI"};
    return set;
}

} // namespace records
