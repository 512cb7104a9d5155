// The buildings of a taxpayer in Pag2.dbf: the list with its calculated
// columns, adding (id from the counter IDCLAD), changing and deleting rows,
// the sale of a building and its purchase by another taxpayer.
#pragma once
#include "data/records/Pag2.h"
#include "register/BuildingForm.h"
#include "taxes/BuildingTax.h"
#include <QVector>

namespace reg {

// One row of the buildings list with its calculated columns.
struct BuildingListRow {
    records::BuildingRow row;
    QString destinaties, codmats, anuls, dataevals, dataouts;
    long double valimpoz = 0;
    qint64 impozit = 0;
};

class BuildingStore {
public:
    // The taxpayer's rows ordered by IDMANUAL.
    static QVector<records::BuildingRow> rows(qint64 idgos);
    static QVector<BuildingListRow> list(qint64 idgos, const QString &personType, const taxes::BuildingTaxRates &rates);
    // Distinct IDMANUAL of the owner's mixed-use parts, ascending.
    static QVector<qint64> mixedIds(qint64 idgos);
    // Inserts the row with a new IDCLAD; returns it.
    static qint64 add(const BuildingForm &form, qint64 idgos, const QString &defaultZone, int defaultRank);
    // Rewrites a row (a company's page leaves APT8 as it is).
    static void update(qint64 idclad, qint64 idgos, const BuildingForm &form, const QString &defaultZone,
                       int defaultRank);
    static void remove(qint64 idclad);

    // The sale: the sale date and document kept, the building out of the
    // register today.
    static void sell(qint64 idclad, const QDate &saleDate, const QString &document);
    // One building on offer to a buyer: out of the register since 1 January
    // of the working year, with its seller.
    struct SoldBuilding {
        qint64 idclad = 0;
        QString tipc, obsout, satul, rol, numep, strada, adresa, tip;
        QDate datavanz, dataout;
    };
    static QVector<SoldBuilding> soldThisYear();
    // The purchase: a copy of the sold row for the buyer, under a new IDCLAD,
    // entering the register on the day the seller's left it; APT8 and
    // ADRESA empty. Returns the new id (0 when the row is gone).
    static qint64 buy(qint64 buyer, qint64 soldIdclad);
};

} // namespace reg
