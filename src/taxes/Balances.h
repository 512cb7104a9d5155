// A taxpayer's balance rows (SoldCalc.dbf) during an assessment: the
// opening arrears, credit and increases of the four main taxes, and the
// recomputation of every group's balance from its debt lines and receipts.
#pragma once
#include "platform/Currency.h"
#include "taxes/DebtLines.h"
#include <QHash>
#include <QString>
#include <QVector>

namespace taxes {

// The four main tax groups, in the order the balances walk them.
const QStringList &MainTaxGroups();

struct BalanceRow {
    qint64 idres = 0;
    qint64 idgos = 0;
    QString satul, rol, grupa;
    qint64 suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
    qint64 datori = 0, depozi = 0, majori = 0;
    QString tip;
    bool sameStoredValues(const BalanceRow &o) const;
};

// A taxpayer's receipt sums of one main group.
struct ReceiptSums {
    qint64 rest = 0, majorRest = 0, depozit = 0, curent = 0, major = 0;
};

struct OpeningBalance {
    QString group;
    qint64 arrears = 0, credit = 0, increases = 0;   // already whole lei
};

class BalanceSet {
public:
    BalanceSet(const TaxpayerIdentity &who, QVector<BalanceRow> existing);

    // Puts the opening values in the group's row (a new row when the group
    // has none; an existing group with a row of TIP "A" stays unchanged).
    void setOpening(const OpeningBalance &opening);
    // Recomputes every main group's row from the debt lines of the
    // taxpayer and the receipt sums; bonus percentages by group.
    void recompute(const QVector<DebtRow> &lines, const QHash<QString, ReceiptSums> &receipts,
                   const QHash<QString, Currency> &bonusPercent);

    QVector<BalanceRow> rows() const;
    QVector<BalanceRow> inserted() const;
    QVector<BalanceRow> updated() const;

private:
    int find(const QString &group) const;
    struct Entry { BalanceRow row, original; bool isNew = false; };
    TaxpayerIdentity m_who;
    QVector<Entry> m_entries;
};

} // namespace taxes
