// Pag2.dbf, the buildings of the taxpayers: the row and its columns.
#pragma once
#include "data/records/Row.h"

namespace records {

// A new row holds zeros, empty texts and null dates, and a read limited to a ColumnSet leaves the
// columns it skips like that. On such a row isOut() answers false unless DATAOUT was among the
// columns read.
struct BuildingRow {
    static constexpr const char *Table = "Pag2.dbf";
    static constexpr bool WholeRow = true;

    qint64 idgos = 0;
    qint64 idclad = 0;
    QString adresa;
    qint64 idmanual = 0;
    QString mixta;
    QString apt8;
    QString tipc;
    QString actagr;
    QDate dataeval;
    long double valoaren = 0;
    int destinatie = 0;
    QString zona;
    int rang = 0;
    long double suprafd = 0;
    int anul = 0;
    int codmat = 0;
    QString cuutil;
    long double valoarejr = 0;
    QDate datadob;
    QDate datain;
    QString obsin;
    QDate datavanz;
    // A null date and 9 April 1900 itself both count as still in the register, since isOut()
    // compares strictly.
    QDate dataout;
    QString obsout;

    // Out of the register: DATAOUT after 9 April 1900.
    bool isOut() const { return dataout.isValid() && dataout > QDate(1900, 4, 9); }
};

// The order of these calls gives each column the position by which ColumnSet, DataSetReader and
// ValueWriter find it. A member not named here is neither read, written nor compared.
template <class Row, class Visit>
    requires RowOf<Row, BuildingRow>
void columns(Row &r, Visit &&v)
{
    v("IDGOS", r.idgos);
    v("IDCLAD", r.idclad);
    v("ADRESA", r.adresa);
    v("IDMANUAL", r.idmanual);
    v("MIXTA", r.mixta);
    v("APT8", r.apt8);
    v("TIPC", r.tipc);
    v("ACTAGR", r.actagr);
    v("DATAEVAL", r.dataeval);
    v("VALOAREN", r.valoaren);
    v("DESTINATIE", r.destinatie);
    v("ZONA", r.zona);
    v("RANG", r.rang);
    v("SUPRAFD", r.suprafd);
    v("ANUL", r.anul);
    v("CODMAT", r.codmat);
    v("CUUTIL", r.cuutil);
    v("VALOAREJR", r.valoarejr);
    v("DATADOB", r.datadob);
    v("DATAIN", r.datain);
    v("OBSIN", r.obsin);
    v("DATAVANZ", r.datavanz);
    v("DATAOUT", r.dataout);
    v("OBSOUT", r.obsout);
}

} // namespace records
