// A small town made the way a clerk makes it: the town hall's identity, two
// villages, taxpayers with buildings, land and vehicles entered through the
// register's stores, the year assessed, a day of receipts through the
// collection operation and that day's deposit in the cash register.
#pragma once
#include <QDate>
#include <QString>

namespace sampletown {

struct Size {
    int taxpayers = 300;
    unsigned seed = 2022;
};

struct Made {
    int taxpayers = 0, buildings = 0, vehicles = 0, assessed = 0, receipts = 0;
    qint64 collected = 0; // lei, the day's receipts and the cash register's deposit
};

// The day the receipts and the cash register are dated.
inline const QDate Day(2022, 3, 15);

// Fills the program folder of the process (BIRLOVA_HOME, set before) and
// its data folder; throws on a failure of the stores.
Made makeTown(const Size &size);

} // namespace sampletown
