// Somatii.dbf, the summonses issued with their executory titles: the row
// and its columns. DATACONF is a day number from 30.12.1899 (0: none).
#pragma once
#include "data/records/Row.h"

namespace records {

struct SummonsRow {
    static constexpr const char *Table = "Somatii.dbf";
    static constexpr bool WholeRow = true;

    qint64 id = 0;           // IDSOM
    qint64 taxpayerId = 0;   // IDGOS
    qint64 number = 0;       // NR
    QDate date;              // DINDATA
    qint64 amount = 0;       // SUMA, whole lei
    qint64 confirmedDay = 0; // DATACONF
    QString confirmKind;     // TIPCONF: "POSTA", "INTERNET"
    QString annulled;        // ANULAT: "DA", "NU"
    QString remark;          // OBS
    QString roll, name, personalCode, street, address;
    QString personType;   // TIP
    QString operatorName; // OPERAT
};

template <class Row, class Visit>
    requires RowOf<Row, SummonsRow>
void columns(Row &r, Visit &&v)
{
    v("IDSOM", r.id);
    v("IDGOS", r.taxpayerId);
    v("NR", r.number);
    v("DINDATA", r.date);
    v("SUMA", r.amount);
    v("DATACONF", r.confirmedDay);
    v("TIPCONF", r.confirmKind);
    v("ANULAT", r.annulled);
    v("OBS", r.remark);
    v("ROL", r.roll);
    v("NUMEP", r.name);
    v("CNP", r.personalCode);
    v("STRADA", r.street);
    v("ADRESA", r.address);
    v("TIP", r.personType);
    v("OPERAT", r.operatorName);
}

} // namespace records
