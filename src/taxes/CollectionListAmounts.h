// The per-taxpayer arithmetic of the lists of amounts to collect: how one
// main tax (with its in-year debit lines) or one fee line splits into
// arrears, current, increases and advance, for the summary, the control
// register and the credits per account; the arrears/current split of the
// detailed list; the 1 % of the carried increases of the list at 1 January;
// the increase the credits per account count on an in-year debit line.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>

namespace taxes {

// A main-tax row of the amounts owed at a date with the debit lines of its
// group. A group with debit lines but no balance row has every row value 0.
struct ListMainTax {
    qint64 deplata = 0, major1 = 0, ram1 = 0, cur1 = 0; // an exemption already out of cur1
    qint64 debits = 0;                                  // sum of SUMAC of the group's debit lines
    qint64 debitIncrease = 0;                           // their increases
};

struct ListSplit {
    qint64 ram = 0, cur = 0, maj = 0, avans = 0;
    qint64 balance = 0; // what is owed (positive) or in advance (negative)
};

// Negative debits swallow the arrears first, the rest lowers the current
// part: R = RAM1, C = CUR1 (an exempted row's tax is out of it already, so
// the exemption is not taken off again), S = debits; when -S >= R, S += R and
// R = 0; C += S; balance = DEPLATA + the debits as they stand (the
// swallowed arrears are not taken off twice). Owed (balance > 0): current C;
// otherwise advance -C and current 0. Increases MAJOR1 + debitIncrease.
ListSplit SplitMainTax(const ListMainTax &t);

// The increase the credits per account count on an in-year debit line: a
// line of category "Taxa" bears the late-payment increase of its SUMAC from
// DINDATA to `at` (IncreaseDue), any other category none.
qint64 CreditsDebitIncrease(const QString &categ, qint64 sumac, const QDate &dindata, const QDate &at, int fiscalYear);

// A fee or fine line: arrears REST1; owed (DEPLATA > 0): current CUR1 (the
// bonus already off); otherwise advance -CUR1.
ListSplit SplitFee(qint64 deplata, qint64 rest1, qint64 cur1);

// A main tax in the detailed list: the arrears RAM1 with the recorded
// increase MAJOR (none when no increase is due at all, MAJOR1 = 0), the
// current CUR1 with the rest of MAJOR1.
struct DetailedMainTax {
    qint64 arrears = 0, arrearsIncrease = 0, current = 0, currentIncrease = 0;
};
DetailedMainTax SplitDetailedMainTax(qint64 ram1, qint64 major, qint64 major1, qint64 cur1);
// An in-year debit set before the year's first day counts with the arrears.
bool DebitCountsAsArrears(const QDate &dindata, const QDate &yearStart);
// The arrears sheet of the detailed list: a group's arrears, less its
// current part when that is a credit.
qint64 ArrearsLessCredit(qint64 arrears, qint64 current);

// The list at 1 January: the current increase on the carried increases,
// 1 % of them in whole lei, half away from zero (49 -> 0, 50 -> 1,
// 250 -> 3, -50 -> -1).
qint64 OnePercentOfCarriedIncreases(Currency carried);

} // namespace taxes
