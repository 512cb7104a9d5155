// The carry-over of the previous year's year-end balances into the new data
// folder: reads the old register, balances, debt lines and debits, runs
// taxes::CarryOverTaxpayer for each taxpayer and writes the new Pag8.dbf
// and the new debt lines in one engine transaction.
#pragma once
#include <QString>
#include <functional>

namespace admin {

struct CarryOverFolders {
    QString oldData; // the previous year's data folder, only read
    QString newData; // the new year's data folder
};

// Rewrites every Pag8.dbf row of the new folder: cleared, then the balances
// of its taxpayer; a taxpayer of the old register without a Pag8 row gets
// one. With fees, the fees and manual taxes outside Pag8 become new
// Datorii.dbf lines numbered from the new folder's IDDAT counter.
// `progress` is called at every 20th taxpayer with (done, total).
// Throws db::DbError or PlatformError; nothing is written then.
void CarryOverBalances(const CarryOverFolders &folders, bool withFees, int previousYear,
                       const std::function<void(int, int)> &progress = {});

} // namespace admin
