// AutoDet.dbf, the vehicle files of a taxpayer: the row and its columns, and
// the 155 vehicle types a file takes its TipAuto from. The property XML
// numbers the types from 1 in list order. Dates are day numbers (0: none);
// a file is out of the register when DataOut is greater than 1000.
#pragma once
#include "data/records/Row.h"

namespace records {

struct VehicleFileRow {
    static constexpr const char *Table = "AutoDet.dbf";
    static constexpr bool WholeRow = true;

    qint64 idgos = 0, iddeta = 0;
    QString nrdos, tipauto, marca, combus;
    qint64 anulf = 0, capacit = 0;
    QString serie, seriem, obs;
    qint64 tonaj = 0;
    qint64 dataIn = 0, dataOut = 0;
    std::optional<qint64> pvInNr, pvOutNr;
    qint64 dataDob = 0;
    QString actD, nrActD;
    qint64 dataInstr = 0;
    QString actV, nrActV, certRad;
    qint64 certRadD = 0;
    QString numeNou, judNou, locNou, adrNou;

    bool removed() const { return dataOut > 1000; }
};

template <class Row, class Visit>
    requires RowOf<Row, VehicleFileRow>
void columns(Row &r, Visit &&v)
{
    v("IDGOS", r.idgos);
    v("IDDETA", r.iddeta);
    v("NrDos", r.nrdos);
    v("TipAuto", r.tipauto);
    v("Marca", r.marca);
    v("Combus", r.combus);
    v("AnulF", r.anulf);
    v("Capacit", r.capacit);
    v("Serie", r.serie);
    v("SerieM", r.seriem);
    v("OBS", r.obs);
    v("Tonaj", r.tonaj);
    v("DataIn", r.dataIn);
    v("DataOut", r.dataOut);
    v("PVInNr", r.pvInNr);
    v("PVOutNr", r.pvOutNr);
    v("DataDob", r.dataDob);
    v("ActD", r.actD);
    v("NrActD", r.nrActD);
    v("DataInstr", r.dataInstr);
    v("ActV", r.actV);
    v("NrActV", r.nrActV);
    v("CertRad", r.certRad);
    v("CertRadD", r.certRadD);
    v("NumeNou", r.numeNou);
    v("JudNou", r.judNou);
    v("LocNou", r.locNou);
    v("AdrNou", r.adrNou);
}

namespace vehicles {
// The 155 vehicle types, in list order (type n is Types()[n - 1]).
const QStringList &Types();
// The number of a stored type (1 to 155), 0 when it is none of the list.
int typeNumber(const QString &tipauto);
// The fuels of a file, "-" first.
const QStringList &Fuels();
// The makes offered (any other may be typed).
const QStringList &Makes();
} // namespace vehicles

} // namespace records
