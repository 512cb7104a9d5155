// Chitante.dbf, the lines of the payment documents: the columns of a line
// that the assessment reads (its group and the parts of the sum collected),
// and the whole line.
#pragma once
#include "data/records/Row.h"

namespace records {

struct ReceiptRow {
    static constexpr const char *Table = "Chitante.dbf";
    static constexpr bool WholeRow = false;

    qint64 idgos = 0;
    QString grupa;
    qint64 restanta = 0; // arrears
    qint64 majorest = 0; // increases of the arrears
    qint64 depozit = 0;  // credit
    qint64 curent = 0;   // the current year
    qint64 major = 0;    // increases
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

// One line of a document (receipt "C", transfer or card "V", payment order
// "O", accounting note "N"): all lines of a document share IDCHIT.
struct ReceiptLine {
    static constexpr const char *Table = "Chitante.dbf";
    static constexpr bool WholeRow = true;

    qint64 idchit = 0;
    std::optional<qint64> idgos; // -1 or NULL: no taxpayer
    qint64 idanul = 0;           // the undo snapshot; -1 without a debt
    QString seria;
    std::optional<qint64> nr;
    QDate datai;
    QString satul, rol, grupa, denum, codclas, nume, cnp, strada, adresa, tipf;
    QString platnume, incanume, legitima;
    qint64 restanta = 0, majorest = 0, depozit = 0, curent = 0, major = 0, reducere = 0;
    qint64 total = 0; // the parts, less the bonus
    QString tip;
};

// The columns of a document line after its ids, shared with the cancelled
// lines of ChitAnul.dbf (same members, same order).
template <class Row, class Visit>
void documentLineColumns(Row &r, Visit &&v)
{
    v("SERIA", r.seria);
    v("NR", r.nr);
    v("DATAI", r.datai);
    v("SATUL", r.satul);
    v("ROL", r.rol);
    v("GRUPA", r.grupa);
    v("DENUM", r.denum);
    v("CODCLAS", r.codclas);
    v("NUMEP", r.nume);
    v("CNP", r.cnp);
    v("STRADA", r.strada);
    v("ADRESA", r.adresa);
    v("TIPF", r.tipf);
    v("PLATNUME", r.platnume);
    v("INCANUME", r.incanume);
    v("LEGITIMA", r.legitima);
    v("RESTANTA", r.restanta);
    v("MAJOREST", r.majorest);
    v("DEPOZIT", r.depozit);
    v("CURENT", r.curent);
    v("MAJOR", r.major);
    v("REDUCERE", r.reducere);
    v("TOTAL", r.total);
    v("TIP", r.tip);
}

template <class Row, class Visit>
    requires RowOf<Row, ReceiptLine>
void columns(Row &r, Visit &&v)
{
    v("IDCHIT", r.idchit);
    v("IDGOS", r.idgos);
    v("IDANUL", r.idanul);
    documentLineColumns(r, v);
}

} // namespace records
