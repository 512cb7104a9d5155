// CONFIRM.dbf, the confirmations of receipt of debts sent by other
// institutions: the row and its columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct ConfirmationRow {
    static constexpr const char *Table = "CONFIRM.dbf";
    static constexpr bool WholeRow = true;

    qint64 idconf = 0, idgos = 0, nrconf = 0;
    QDate dataconf;
    std::optional<qint64> bordnr; // the slip
    QDate bordata;
    QString rol, codcl, numedest, adrdest, locdest;
    std::optional<qint64> adrnr; // the covering letter
    QDate adrdata;
    qint64 suma = 0;
    QString natcl, numep, strada, adresa, satul;
};

template <class Row, class Visit>
    requires RowOf<Row, ConfirmationRow>
void columns(Row &r, Visit &&v)
{
    v("IDCONF", r.idconf);
    v("IDGOS", r.idgos);
    v("NRCONF", r.nrconf);
    v("DATACONF", r.dataconf);
    v("BORDNR", r.bordnr);
    v("BORDATA", r.bordata);
    v("ROL", r.rol);
    v("CODCL", r.codcl);
    v("NUMEDEST", r.numedest);
    v("ADRDEST", r.adrdest);
    v("LOCDEST", r.locdest);
    v("ADRNR", r.adrnr);
    v("ADRDATA", r.adrdata);
    v("SUMA", r.suma);
    v("NATCL", r.natcl);
    v("NUMEP", r.numep);
    v("STRADA", r.strada);
    v("ADRESA", r.adresa);
    v("SATUL", r.satul);
}

} // namespace records
