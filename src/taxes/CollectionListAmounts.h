// The per-taxpayer arithmetic of the lists of amounts to collect: how one
// main tax (with its in-year debit lines) or one fee line splits into
// arrears, current, increases and advance, for the summary, the control
// register and the credits per account.
#pragma once
#include <QtGlobal>

namespace taxes {

// A main-tax row of the amounts owed at a date with the debit lines of its
// group. A group with debit lines but no balance row has every row value 0.
struct ListMainTax {
    qint64 deplata = 0, major1 = 0, ram1 = 0, cur1 = 0, scut1 = 0;
    qint64 debits = 0;        // sum of SUMAC of the group's debit lines
    qint64 debitIncrease = 0; // their increases
};

struct ListSplit {
    qint64 ram = 0, cur = 0, maj = 0, avans = 0;
    qint64 balance = 0; // what is owed (positive) or in advance (negative)
};

// Negative debits swallow the arrears first, the rest lowers the current
// part: R = RAM1, C = CUR1 - SCUT1, S = debits; when -S >= R, S += R and
// R = 0; C += S; balance = DEPLATA + the debits as they stand (the
// swallowed arrears are not taken off twice). Owed (balance > 0): current C;
// otherwise advance -C and current 0. Increases MAJOR1 + debitIncrease.
ListSplit SplitMainTax(const ListMainTax &t);

// A fee or fine line: arrears REST1; owed (DEPLATA > 0): current CUR1 (the
// bonus already off); otherwise advance -CUR1.
ListSplit SplitFee(qint64 deplata, qint64 rest1, qint64 cur1);

} // namespace taxes
