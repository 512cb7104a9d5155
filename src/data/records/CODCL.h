// CODCL.dbf, the budget classification of each receivable group: the row
// and its columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct Receivable {
    static constexpr const char *Table = "CODCL.dbf";
    static constexpr bool WholeRow = true;

    qint64 idcod = 0;
    QString grupa;
    QString codclf; // account of natural persons
    QString codclj; // account of companies
    QString tip;    // "I" tax, "T" fee
};

template <class Row, class Visit>
    requires RowOf<Row, Receivable>
void columns(Row &r, Visit &&v)
{
    v("IDCOD", r.idcod);
    v("GRUPA", r.grupa);
    v("CODCLF", r.codclf);
    v("CODCLJ", r.codclj);
    v("TIP", r.tip);
}

} // namespace records
