// What the lists of amounts to collect take from the amounts owed at a date
// of one taxpayer (amounts/AmountsAtDate.h): every main tax with the
// in-year debit lines of its group, matched by name, and every fee line.
#pragma once
#include "taxes/CollectionListAmounts.h"
#include <QDate>
#include <QList>
#include <QString>

namespace enforcement {
struct AmountsAtDate;
}

namespace enforcement::reports {

struct ListMainTaxRow {
    QString group;
    taxes::ListMainTax values;
    bool hasDebits = false;
};

struct ListFeeRow {
    QString group;
    qint64 deplata = 0, rest1 = 0, cur1 = 0;
};

struct TaxpayerAmounts {
    QList<ListMainTaxRow> mainTaxes; // Ti order, then main taxes known only from their debit lines
    QList<ListFeeRow> fees;          // Tt order
};

// How the increase of a group's debit lines is counted.
enum class DebitIncrease {
    Computed,  // their MAJOR (purchases and increases)
    TaxaLines, // the late-payment increase of the lines of category "Taxa" from their date to `today`
};

// The debit lines of a group go with its first
// balance row; a main tax with debit lines and no balance row comes with
// every row value 0.
TaxpayerAmounts ReadTaxpayerAmounts(const AmountsAtDate &amounts, DebitIncrease increase, const QDate &today);

} // namespace enforcement::reports
