// A taxpayer's balance rows (SoldCalc.dbf) during an assessment: the
// opening arrears, credit and increases of the four main taxes, and the
// move of every group's balance by what its debt lines and openings change.
#pragma once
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
    // Sets every main group's SUMA, REDUC and SCUTIRE from the taxpayer's
    // debt lines (bonus percentages by group) and moves REST, DATOR, DEPOZ
    // and MAJOR by what the year's tax and the openings changed, from the
    // row as read (a new row from 0):
    //   REST  += SUMA new − SUMA read      DATOR += DATORI new − DATORI read
    //   DEPOZ += DEPOZI new − DEPOZI read  MAJOR += MAJORI new − MAJORI read
    void recompute(const QVector<records::DebtRow> &lines, const QHash<QString, Currency> &bonusPercent);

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
