// Datorii.dbf, a taxpayer's debt lines: the row and its columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct DebtRow {
    static constexpr const char *Table = "Datorii.dbf";
    static constexpr bool WholeRow = true;
    // The columns an assessment recomputes on a line it finds again; the
    // others stay as they were read.
    static const ColumnSet<DebtRow> &Recomputed();

    qint64 iddat = 0;
    qint64 idgos = 0;
    QDate dindata;
    QString satul, rol, grupa, denum, docjus;
    std::optional<qint64> nr;
    qint64 suma = 0, rest = 0, reduc = 0;
    QString um;
    Currency cant;
    qint64 reducp = 0, scutit = 0;
    QString tip;
    qint64 suma2 = 0, restini = 0;

    // Something was collected on the line.
    bool collected() const { return suma != suma2 || rest != restini; }
    bool sameStoredValues(const DebtRow &o) const { return Recomputed().same(*this, o); }
};

template <class Row, class Visit>
    requires RowOf<Row, DebtRow>
void columns(Row &r, Visit &&v)
{
    v("IDDAT", r.iddat);
    v("IDGOS", r.idgos);
    v("DINDATA", r.dindata);
    v("SATUL", r.satul);
    v("ROL", r.rol);
    v("GRUPA", r.grupa);
    v("DENUM", r.denum);
    v("DOCJUS", r.docjus);
    v("NR", r.nr);
    v("SUMA", r.suma);
    v("REST", r.rest);
    v("REDUC", r.reduc);
    v("UM", r.um);
    v("CANT", r.cant);
    v("REDUCP", r.reducp);
    v("SCUTIT", r.scutit);
    v("TIP", r.tip);
    v("SUMA2", r.suma2);
    v("RESTINI", r.restini);
}

inline const ColumnSet<DebtRow> &DebtRow::Recomputed()
{
    static const ColumnSet<DebtRow> set{"DINDATA", "SATUL",  "SUMA",   "REST",  "REDUC",  "UM",
                                        "CANT",    "REDUCP", "SCUTIT", "SUMA2", "RESTINI"};
    return set;
}

} // namespace records
