// Gospodar.dbf, the register of taxpayers: the one row type of a taxpayer
// (identification, person type, exemption percentages, remarks) and its
// columns.
#pragma once
#include "data/records/Row.h"

namespace records {

struct TaxpayerRecord {
    static constexpr const char *Table = "Gospodar.dbf";
    static constexpr bool WholeRow = true;

    qint64 idgos = 0;
    QString satul, rol, numep, cnp, strada, adresa, most;
    int nrpers = 1;
    QString tip = QStringLiteral("FIZICA");
    QString notax = QStringLiteral("NU");
    QString indop;
    QString obs; // up to 480 characters: OBS holds 1-240, OBS2 241-480
    // Exemption percentages of buildings, yards, vehicles, land inside and
    // land outside the town.
    int scclad = 0, sccc = 0, scauto = 0, scti = 0, scte = 0;

    bool company() const { return tip == QLatin1String("JURIDICA"); }
    bool operator==(const TaxpayerRecord &) const = default;
};

template <class Row, class Visit>
    requires RowOf<Row, TaxpayerRecord>
void columns(Row &r, Visit &&v)
{
    v("IDGOS", r.idgos);
    v("SATUL", r.satul);
    v("ROL", r.rol);
    v("NUMEP", r.numep);
    v("CNP", r.cnp);
    v("STRADA", r.strada);
    v("ADRESA", r.adresa);
    v("MOST", r.most);
    v("NRPERS", r.nrpers);
    v("TIP", r.tip);
    v("SCCLAD", r.scclad);
    v("SCCC", r.sccc);
    v("SCTI", r.scti);
    v("SCAUTO", r.scauto);
    v("SCTE", r.scte);
    v.spread("OBS", "OBS2", r.obs);
    v("NOTAX", r.notax);
    v("INDOP", r.indop);
}

} // namespace records
