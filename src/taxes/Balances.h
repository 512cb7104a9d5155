// A taxpayer's balance rows (SoldCalc.dbf) during an assessment: the
// opening arrears, credit and increases of the four main taxes, and the
// recomputation of every group's balance from its debt lines and receipts.
#pragma once
#include "data/records/Chitante.h"
#include "data/records/Gospodar.h"
#include "data/records/SoldCalc.h"
#include "platform/Currency.h"
#include "taxes/DebtLines.h"
#include <QHash>
#include <QString>
#include <QVector>

namespace taxes {

// The four main tax groups, in the order the balances walk them.
const QStringList &MainTaxGroups();

// A taxpayer's receipt sums of one main group.
struct ReceiptSums {
    qint64 rest = 0, majorRest = 0, depozit = 0, curent = 0, major = 0;
};

// The sums of receipt lines by main group (lines of other groups left out):
// each part of a group's sums is the total of that column over its lines.
QHash<QString, ReceiptSums> SumReceipts(const QVector<records::ReceiptRow> &lines);
// Adds one receipt line to such sums.
void AddReceipt(QHash<QString, ReceiptSums> &sums, const records::ReceiptRow &line);

struct OpeningBalance {
    QString group;
    qint64 arrears = 0, credit = 0, increases = 0; // already whole lei
};

class BalanceSet {
public:
    BalanceSet(const records::TaxpayerRecord &who, QVector<records::BalanceRow> existing);

    // Puts the opening values in the group's row (a new row when the group
    // has none; an existing group with a row of TIP "A" stays unchanged).
    void setOpening(const OpeningBalance &opening);
    // Recomputes every main group's row from the debt lines of the
    // taxpayer and the receipt sums; bonus percentages by group.
    void recompute(const QVector<records::DebtRow> &lines, const QHash<QString, ReceiptSums> &receipts,
                   const QHash<QString, Currency> &bonusPercent);

    QVector<records::BalanceRow> rows() const;
    QVector<records::BalanceRow> inserted() const;
    QVector<records::BalanceRow> updated() const;

private:
    int find(const QString &group) const;
    struct Entry {
        records::BalanceRow row, original;
        bool isNew = false;
    };
    records::TaxpayerRecord m_who;
    QVector<Entry> m_entries;
};

} // namespace taxes
