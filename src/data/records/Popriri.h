// Popriri.dbf, the garnishments sent to banks and employers: the row and
// its columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct GarnishmentRow {
    static constexpr const char *Table = "Popriri.dbf";
    static constexpr bool WholeRow = true;

    qint64 id = 0;          // IDPOP
    qint64 taxpayerId = 0;  // IDGOS
    qint64 titleNumber = 0; // NRTITLU
    QDate date;             // DINDATA
    QString kind;           // TIP: "BANCA" or "ANGAJATOR"
    QString thirdParty;     // TERT
    QString seat;           // SEDIU
    qint64 amount = 0;      // SUMA, whole lei
    QString operatorName;   // OPERAT
};

template <class Row, class Visit>
    requires RowOf<Row, GarnishmentRow>
void columns(Row &r, Visit &&v)
{
    v("IDPOP", r.id);
    v("IDGOS", r.taxpayerId);
    v("NRTITLU", r.titleNumber);
    v("DINDATA", r.date);
    v("TIP", r.kind);
    v("TERT", r.thirdParty);
    v("SEDIU", r.seat);
    v("SUMA", r.amount);
    v("OPERAT", r.operatorName);
}

} // namespace records
