// The benchmarks' town: a data folder of 20,000 taxpayers in four villages
// with the real table layouts (declaration pages, buildings, vehicle files,
// 200,000 debt lines, 80,000 balances, 300,000 receipt lines, undo
// snapshots), written straight through the table storage.
#pragma once
#include <QString>

namespace bench {

struct TownSize {
    int taxpayers = 20000;
    int debtsPerTaxpayer = 10;     // Datorii.dbf
    int balancesPerTaxpayer = 4;   // SoldCalc.dbf
    int receiptsPerTaxpayer = 15;  // Chitante.dbf
    // Vehicle files take types of the vehicle dialog's list (the property
    // XML reports only those); off: every file is "AUTOTURISM".
    bool listedVehicleTypes = false;
};

// Fills dataFolder (created when missing) with the town's tables and
// Birlova.set. Deterministic: the same size gives the same bytes.
void makeTown(const QString &dataFolder, const TownSize &size = {});

// A town made once per process in a scratch folder; its data folder.
const QString &sharedTown();

// Copies every file of one folder into another (created when missing).
void copyFolder(const QString &from, const QString &to);

} // namespace bench
