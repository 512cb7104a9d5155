// DefZone.dbf, the localities of the town hall with their zone and rank:
// the row and its columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct Locality {
    static constexpr const char *Table = "DefZone.dbf";
    static constexpr bool WholeRow = true;

    qint64 id = 0;
    QString name; // LOCALIT
    QString zone; // ZONA
    QString rank; // RANG
};

template <class Row, class Visit>
    requires RowOf<Row, Locality>
void columns(Row &r, Visit &&v)
{
    v("ID", r.id);
    v("LOCALIT", r.name);
    v("ZONA", r.zone);
    v("RANG", r.rank);
}

} // namespace records
