// The money model's arithmetic, written from the rules of the tax office
// and never taken from the program: rounding half away from zero, a
// group's early-payment bonus, the late-payment increase of 1 % a calendar
// month, the shares a payment short of a part and its increase is split
// at, the two instalments of a year's tax as the grids split them and as
// the summons export does, the due dates of 2022.
#pragma once
#include <QDate>
#include <utility>

namespace moneymodel {

inline const QDate ArrearsDue(2021, 12, 31), FirstDue(2022, 3, 31), SecondDue(2022, 9, 30), YearEnd(2022, 12, 31);

qint64 roundHalfAway(qint64 num, qint64 den);

// A group's bonus on a year's tax: p % of it rounded, and when that is more
// than a tenth of the tax, the tenth truncated.
qint64 groupBonus(qint64 tax, qint64 percent);

// The late-payment increase of `amount` due on `due`, at `at` (never past
// 31.12.2022): 1 % for each calendar month from the due date's month to
// the date's (the days within a month count for nothing), rounded half
// away once; nothing on an amount not above 0 or at a date not after the
// due date. Every due date of the model is after 2015.
qint64 lateIncrease(qint64 amount, const QDate &due, const QDate &at);

// A payment short of a part and its increase: its share of them in
// ten-thousandths (ties to even), and a part at that share (half away);
// a and b above 0.
qint64 shareOf(qint64 a, qint64 b);
qint64 atShare(qint64 x, qint64 share);

// What is unpaid of a year's tax `tax` of which `rest` is unpaid, over its
// instalments as the grids and the distribution split them: from 50 lei on
// half (truncated) and the rest, what is unpaid taken from the second
// first; under 50 lei one instalment due at the first date.
std::pair<qint64, qint64> unpaidInstalments(qint64 tax, qint64 rest);

// The summons export's own instalments: above 50 lei the first is half
// rounded half away from zero, else the whole tax; `paid` of the year
// settles the first, then the second. Returns what each still owes.
std::pair<qint64, qint64> summonsInstalments(qint64 tax, qint64 paid);

} // namespace moneymodel
