// A residential building of a natural person and the design rates, the
// starting point of the building-tax cases of the tax and sheet tests.
#pragma once
#include "data/records/Pag2.h"
#include "taxes/BuildingTax.h"

namespace buildingcases {

inline records::BuildingRow residential()
{
    records::BuildingRow r;
    r.tipc = "R";
    r.destinatie = 1;
    r.codmat = 0;
    r.cuutil = "DA";
    r.zona = "A";
    r.rang = 2;
    r.apt8 = "NU";
    r.suprafd = 100;
    r.anul = 1980;
    r.dataeval = QDate(2000, 1, 1);
    r.datain = QDate(2010, 5, 1);
    return r;
}

inline taxes::BuildingTaxRates rates()
{
    taxes::BuildingTaxRates r; // design values: 0.1 / 0.4 / 0.1 / 0.4, 3 years, no inflation
    return r;
}

} // namespace buildingcases
