// Small computations every window uses: rounding money to whole lei, the
// two instalment dates of a year, the start of the fiscal year, the kind
// index of a tax group.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>

namespace core {

// Whole lei, half away from zero: 2.5 -> 3, -2.5 -> -3, 2.4999 -> 2.
qint64 RoundHalfAway(Currency amount);
qint64 RoundHalfAway(long double amount);
// 31 March; 30 June in 2016 and 2020.
QDate FirstDueDate(int year);
// 30 September.
QDate SecondDueDate(int year);
// "01.01." + FiscalYear.
QString YearStartText();
// 1..4 for the first four tax kinds (without regard to case), else 5.
int TaxKindIndex(const QString &group);

} // namespace core
