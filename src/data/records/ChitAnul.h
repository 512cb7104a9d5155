// ChitAnul.dbf, the lines of cancelled documents: a line of Chitante.dbf
// as it was before the cancellation zeroed it, without its IDANUL.
#pragma once
#include "data/records/Chitante.h"

namespace records {

struct CancelledLine {
    static constexpr const char *Table = "ChitAnul.dbf";
    static constexpr bool WholeRow = true;

    qint64 idchit = 0;
    std::optional<qint64> idgos;
    QString seria;
    std::optional<qint64> nr;
    QDate datai;
    QString satul, rol, grupa, denum, codclas, nume, cnp, strada, adresa, tipf;
    QString platnume, incanume, legitima;
    qint64 restanta = 0, majorest = 0, depozit = 0, curent = 0, major = 0, reducere = 0;
    qint64 total = 0;
    QString tip;

    // The copy of a live line; DENUM is not copied.
    static CancelledLine of(const ReceiptLine &l)
    {
        return {l.idchit,   l.idgos,    l.seria,   l.nr,     l.datai,  l.satul,    l.rol,      l.grupa,    {},
                l.codclas,  l.nume,     l.cnp,     l.strada, l.adresa, l.tipf,     l.platnume, l.incanume, l.legitima,
                l.restanta, l.majorest, l.depozit, l.curent, l.major,  l.reducere, l.total,    l.tip};
    }
};

template <class Row, class Visit>
    requires RowOf<Row, CancelledLine>
void columns(Row &r, Visit &&v)
{
    v("IDCHIT", r.idchit);
    v("IDGOS", r.idgos);
    documentLineColumns(r, v);
}

} // namespace records
