// The tariffs, bonus percentages and switches the yearly assessment uses
// (read from the administration settings once per run by
// TariffsFromSettings).
#pragma once
#include "platform/Currency.h"
#include "taxes/BuildingTax.h"

namespace taxes {

struct AssessmentTariffs {
    Currency ec[12][5];          // EC<c>Z<A..E>, lei/ha, c = 1..11
    long double icc[6] = {};     // ICCA..ICCF, lei/mp
    long double ia[9][6] = {};   // IA<k><n>, lei/ha, k = 1..8, n = 1..6
    Currency autoTariff[24];     // AUTO1..AUTO23
    Currency g[16][2];           // G<n>A / G<n>B, n = 1..15
    Currency gc[25][2];          // GC<n>A / GC<n>B, n = 1..24
    Currency apa[14];            // APA1..APA13
    long double vn[4] = {};      // VN1..VN3
    Currency alte[7];            // Alte1..Alte6
    Currency bonusBuildings;     // RedC
    Currency bonusIntravilan;    // IIRED
    Currency bonusExtravilan;    // ERED
    Currency bonusVehicles;      // NumericEdit3
    bool bonusCompanies = false; // BonifPJ
    bool noLateIncreases = false;
    BuildingTaxRates building;
};

// A floating rate as a four-decimal value (ties to even).
Currency toCurrency(long double value);

} // namespace taxes
