// Chitante.dbf, the receipts: the columns of a receipt line that the
// assessment reads (its group and the parts of the sum collected).
#pragma once
#include "data/records/Row.h"

namespace records {

struct ReceiptRow {
    static constexpr const char *Table = "Chitante.dbf";
    static constexpr bool WholeRow = false;

    qint64 idgos = 0;
    QString grupa;
    qint64 restanta = 0;   // arrears
    qint64 majorest = 0;   // increases of the arrears
    qint64 depozit = 0;    // credit
    qint64 curent = 0;     // the current year
    qint64 major = 0;      // increases
};

template <class Row, class Visit>
    requires RowOf<Row, ReceiptRow>
void columns(Row &r, Visit &&v)
{
    v("IDGOS", r.idgos);
    v("GRUPA", r.grupa);
    v("RESTANTA", r.restanta);
    v("MAJOREST", r.majorest);
    v("DEPOZIT", r.depozit);
    v("CURENT", r.curent);
    v("MAJOR", r.major);
}

} // namespace records
