// SomDet.dbf, the lines of a summons: the row and its columns. TERMEN is a
// day number from 30.12.1899.
#pragma once
#include "data/records/Row.h"

namespace records {

struct SummonsLineRow {
    static constexpr const char *Table = "SomDet.dbf";
    static constexpr bool WholeRow = true;

    qint64 summonsId = 0;  // IDSOM
    qint64 taxpayerId = 0; // IDGOS
    QString grupa;
    qint64 dueDay = 0;    // TERMEN
    qint64 arrears = 0;   // RAMASITA
    qint64 current = 0;   // CURENT
    qint64 increases = 0; // ACCESORII
    QString docjus;
};

template <class Row, class Visit>
    requires RowOf<Row, SummonsLineRow>
void columns(Row &r, Visit &&v)
{
    v("IDSOM", r.summonsId);
    v("IDGOS", r.taxpayerId);
    v("GRUPA", r.grupa);
    v("TERMEN", r.dueDay);
    v("RAMASITA", r.arrears);
    v("CURENT", r.current);
    v("ACCESORII", r.increases);
    v("DOCJUS", r.docjus);
}

} // namespace records
