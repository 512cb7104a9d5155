// The benchmarks' town: a data folder of 20,000 taxpayers in four villages
// with the real table layouts (declaration pages, buildings, vehicle files,
// 200,000 debt lines, 80,000 balances, 300,000 receipt lines, undo
// snapshots), written straight through the table storage.
#pragma once
#include <QString>

namespace bench {

struct TownSize {
    int taxpayers = 20000;
    int debtsPerTaxpayer = 10;    // Datorii.dbf
    int balancesPerTaxpayer = 4;  // SoldCalc.dbf
    int receiptsPerTaxpayer = 15; // Chitante.dbf
    int cashRowsPerDay = 0;       // RegCasa.dbf manual rows of 2022 (none unless asked)
    // Collections: in-year debits (Debit.dbf) for one taxpayer in four,
    // and the budget accounts of the groups (CODCL.dbf). Off by default.
    int inYearDebitsPerTaxpayer = 0;
    bool accounts = false;
    // The registers' and slips' lines (off by default, so that earlier
    // figures stay comparable): ScVeterani.dbf exemptions, manual Datorii
    // lines with slip numbers, "PSI", "Paza" and fine lines.
    bool enforcementLines = false;
    // Vehicle files take types of the vehicle dialog's list (the property
    // XML reports only those); off: every file is "AUTOTURISM".
    bool listedVehicleTypes = false;
    // Enforcement lists: vehicle entry and exit days, building evaluation
    // dates, land purchases and sales among the in-year debits, exemptions,
    // payment notes and summonses of CASIER1; drawn from their own random
    // stream after everything else. Off by default.
    bool listData = false;
    // Notices: fee and fine lines (Datorii.dbf) beside the main taxes, a
    // sanitation fee of the year and a fine carried from 2021. Off by default.
    int feeLinesPerTaxpayer = 0;
    // The undo snapshot of the balances for every receipt document
    // (UndelSold.dbf), as a year of receipts none cancelled leaves it. Off
    // by default.
    bool balanceSnapshots = false;
};

// Fills dataFolder (created when missing) with the town's tables and
// Birlova.set. Deterministic: the same size gives the same bytes.
void makeTown(const QString &dataFolder, const TownSize &size = {});

// Manual cash-register rows (RegCasa.dbf): for each day of 2022 a deposit
// to the treasury and, every other row, a small receipt, by CASIER1.
void makeCashRows(const QString &dataFolder, int rowsPerDay);

// A town made once per process in a scratch folder; its data folder.
const QString &sharedTown();

// The town of that many taxpayers with the registers' lines, in-year
// debits, the budget accounts and the receipts' balance snapshots, made
// once into a cache folder kept between runs (BIRLOVA_SCALE_CACHE, default
// <temp>/birlova-bench-scale) and made again when its making changes; its
// folder. Read only: copy it before a run writes.
QString cachedTown(int taxpayers);

// Copies every file of one folder into another (created when missing).
void copyFolder(const QString &from, const QString &to);

} // namespace bench
