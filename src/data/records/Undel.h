// The undo snapshot of a collection, keyed by its IDANUL: the balance rows
// (UndelSold.dbf), debt lines (UndelDat.dbf) and in-year debits
// (UndelDebit.dbf) as they were before the operation wrote them.
#pragma once
#include "data/records/Row.h"
#include "data/records/SoldCalc.h"

namespace records {

// Three plain row types hold the snapshot, and beside each a columns overload hands a visitor
// every column name together with the field it fills or is filled from. The overloads share one
// name and are told apart by the RowOf constraint on the row type, so a new row type needs its own
// constrained overload.
struct UndoBalanceRow {
    static constexpr const char *Table = "UndelSold.dbf";
    static constexpr bool WholeRow = true;
    qint64 idanul = 0, idgos = 0, idres = 0;
    qint64 suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
    qint64 datori = 0, depozi = 0, majori = 0;
};

template <class Row, class Visit>
    requires RowOf<Row, UndoBalanceRow>
void columns(Row &r, Visit &&v)
{
    v("IDANUL", r.idanul);
    v("IDGOS", r.idgos);
    v("IDRES", r.idres);
    // The helper gets the row itself and reaches its amount fields by member name, so renaming one
    // of them here breaks the binding.
    balanceAmountColumns(r, v);
}

struct UndoDebtRow {
    static constexpr const char *Table = "UndelDat.dbf";
    static constexpr bool WholeRow = true;
    qint64 idanul = 0, idgos = 0, iddat = 0;
    qint64 suma = 0, rest = 0, reduc = 0, suma2 = 0, restini = 0;
};

template <class Row, class Visit>
    requires RowOf<Row, UndoDebtRow>
void columns(Row &r, Visit &&v)
{
    v("IDANUL", r.idanul);
    v("IDGOS", r.idgos);
    v("IDDAT", r.iddat);
    v("SUMA", r.suma);
    v("REST", r.rest);
    v("REDUC", r.reduc);
    v("SUMA2", r.suma2);
    v("RESTINI", r.restini);
}

struct UndoDebitRow {
    static constexpr const char *Table = "UndelDebit.dbf";
    static constexpr bool WholeRow = true;
    qint64 idanul = 0, idgos = 0, iddeb = 0;
    qint64 sumaini = 0, sumac = 0;
};

template <class Row, class Visit>
    requires RowOf<Row, UndoDebitRow>
void columns(Row &r, Visit &&v)
{
    v("IDANUL", r.idanul);
    v("IDGOS", r.idgos);
    v("IDDEB", r.iddeb);
    v("SUMAINI", r.sumaini);
    v("SUMAC", r.sumac);
}

} // namespace records
