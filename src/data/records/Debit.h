// Debit.dbf, the in-year debits: the row and its columns. A debit names up
// to eight pairs of a declaration column and its quantity as text; the pair
// format and the vehicle table are in DebitPairs.h.
#pragma once
#include "data/records/Row.h"
#include "data/records/DebitPairs.h"

namespace records {

struct DebitRow {
    static constexpr const char *Table = "Debit.dbf";
    static constexpr bool WholeRow = true;
    static constexpr int Pairs = 8;

    qint64 iddeb = 0;
    qint64 idgos = 0;
    QString grupa, docjus;
    std::optional<qint64> nr;
    QString categ; // "Cumparare", "Vanzare", "Reducere", "Majorare" or "Taxa"
    QString denum;
    QDate dindata;
    QDate pendata;  // increases run from here
    QString fisier; // "PAG1", "PAG2", "PAG4", "PAG5" or "PAG6"
    std::array<QString, Pairs> camp, val;
    qint64 sumaini = 0; // negative for "Vanzare" and "Reducere"
    qint64 sumac = 0;   // the part not yet collected
};

template <class Row, class Visit>
    requires RowOf<Row, DebitRow>
void columns(Row &r, Visit &&v)
{
    v("IDDEB", r.iddeb);
    v("IDGOS", r.idgos);
    v("GRUPA", r.grupa);
    v("DOCJUS", r.docjus);
    v("NR", r.nr);
    v("CATEG", r.categ);
    v("DENUM", r.denum);
    v("DINDATA", r.dindata);
    v("PENDATA", r.pendata);
    v("FISIER", r.fisier);
    static constexpr const char *Camp[DebitRow::Pairs] = {"CAMP1", "CAMP2", "CAMP3", "CAMP4",
                                                          "CAMP5", "CAMP6", "CAMP7", "CAMP8"};
    static constexpr const char *Val[DebitRow::Pairs] = {"VAL1", "VAL2", "VAL3", "VAL4",
                                                         "VAL5", "VAL6", "VAL7", "VAL8"};
    for (int i = 0; i < DebitRow::Pairs; ++i) {
        v(Camp[i], r.camp[size_t(i)]);
        v(Val[i], r.val[size_t(i)]);
    }
    v("SUMAINI", r.sumaini);
    v("SUMAC", r.sumac);
}

} // namespace records
