// Instiintari.dbf, the payment notes issued: the row and its columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct NoticeRow {
    static constexpr const char *Table = "Instiintari.dbf";
    static constexpr bool WholeRow = true;

    qint64 taxpayerId = 0; // IDGOS
    qint64 number = 0;     // NR
    QDate date;            // DINDATA
    Currency amount;       // SUMA, whole lei
    QString roll, name, personalCode, street, address;
    qint64 id = 0;        // IDINS
    QString operatorName; // OPERAT
};

template <class Row, class Visit>
    requires RowOf<Row, NoticeRow>
void columns(Row &r, Visit &&v)
{
    v("IDINS", r.id);
    v("IDGOS", r.taxpayerId);
    v("NR", r.number);
    v("DINDATA", r.date);
    v("SUMA", r.amount);
    v("ROL", r.roll);
    v("NUMEP", r.name);
    v("CNP", r.personalCode);
    v("STRADA", r.street);
    v("ADRESA", r.address);
    v("OPERAT", r.operatorName);
}

} // namespace records
