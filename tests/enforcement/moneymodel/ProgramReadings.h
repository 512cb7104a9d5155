// What the program's places read of one taxpayer at a date, each through
// the program's own reader: the notices and the payment notes (the amounts
// owed at a date under the documents' rule), the summary and the detailed
// list to collect (their split of the same amounts, per group), the summons
// export (the rows the payment window writes into the detail table the
// summonses and the garnishments read) and the taxpayer search's list.
#pragma once
#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>

namespace collections {
class PaymentSession;
}

namespace moneymodel {

struct ProgramReading {
    qint64 notices = 0, notes = 0, summons = 0, detailedTotal = 0;
    QMap<QString, qint64> summary, detailed; // per group: what it owes with its debits
};

// `window`: the taxpayer's payment window open at `at`.
ProgramReading readProgram(collections::PaymentSession &window, qint64 idgos, const QDate &at, bool person,
                           bool noIncreases);

// The search list's arrears of every taxpayer.
QHash<qint64, qint64> searchListArrears();

} // namespace moneymodel
