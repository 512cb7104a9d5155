// RegCasa.dbf, the manual operations of the cash register: money in
// ("INCASARE", INCASAT) or out ("PLATA", PLATIT), whole lei, one of the two
// non-zero. The register's working table holds the same columns in another
// order, so rows move between the two by column name.
#pragma once
#include "data/records/Row.h"

namespace records {

struct CashRow {
    static constexpr const char *Table = "RegCasa.dbf";
    static constexpr bool WholeRow = true;

    qint64 idrc = 0; // -1 in the working table: a day's documents
    QDate datai;
    QString docjus;           // the explanation
    std::optional<qint64> nr; // the justifying document's number
    QString incanume;         // the collector
    qint64 platit = 0;        // money out
    qint64 incasat = 0;       // money in
};

template <class Row, class Visit>
    requires RowOf<Row, CashRow>
void columns(Row &r, Visit &&v)
{
    v("IDRC", r.idrc);
    v("DATAI", r.datai);
    v("DOCJUS", r.docjus);
    v("NR", r.nr);
    v("INCANUME", r.incanume);
    v("PLATIT", r.platit);
    v("INCASAT", r.incasat);
}

} // namespace records
