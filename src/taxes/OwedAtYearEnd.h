// What a taxpayer owed, or had paid ahead, at 31 December of the year
// before the working year, as the new year's Pag8.dbf carries it: the main
// taxes with their increases at that day, the unpaid fees and manual taxes,
// and the year's debits. Unlike the amounts owed at a chosen date, no
// bonus applies and each instalment is increased from its own due date to
// the year's end (the one rule of OwedAtDate.h under YearEndPolicy).
#pragma once
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/Pag8.h"
#include "data/records/SoldCalc.h"
#include <QVector>

namespace taxes {

// The year-end amounts of one main-tax balance row (whole lei).
struct YearEndTax {
    qint64 cur1 = 0;    // the year's tax still unpaid (0 when exempted)
    qint64 ram1 = 0;    // arrears of earlier years less the credit
    qint64 red1 = 0;    // no bonus at the year's end
    qint64 scut1 = 0;   // the exempted amount
    qint64 major1 = 0;  // increases: recorded ones plus those up to the year's end
    qint64 deplata = 0; // ram1 + cur1 + the increases
};

// P = 31.12.previousYear, P0 = 31.12.(previousYear − 1); inc(a, from) is the
// late-payment increase of a due from `from`, counted to P.
//   instalments: SUMA ≥ 50: H1 = ⌊SUMA/2⌋, H2 = SUMA − H1; R2 = min(REST, H2),
//                R1 = REST − R2 (the first instalment is paid first);
//                SUMA < 50: R1 = REST, R2 = 0
//   A = DATOR (when > 0) − DEPOZ (when > 0); N = inc(A, P0) when DATOR > 0
//   not exempted: C = REST; B1 = R1 (+ A when A < 0), N += inc(B1, first due);
//                 B2 = R2 (+ B1 when B1 < 0), N += inc(B2, second due)
//   exempted (SCUTIRE ≠ 0): C = 0 and nothing more is increased
//   MAJOR1 = N + MAJOR; with noIncrease both are 0.
// Each increase is rounded to whole lei by itself.
YearEndTax OwedAtYearEnd(const records::BalanceRow &b, bool noIncrease, int previousYear);

// Pag8's number of a main tax: 1 land outside the built-up area, 2
// buildings, 3 land inside it, 4 vehicles; 0 for any other group.
int CarriedTaxNumber(const QString &grupa);
// Pag8's LIN column of a fee: 5 "Vehicule lente" .. 11 "Paza"; 0 otherwise.
int CarriedFeeColumn(const QString &grupa);

// A debt line carried as a fee or manual tax: not a main tax and
// SUMA ≠ 0, REST ≠ 0 or REDUC > 0.
bool IsCarriedFeeLine(const records::DebtRow &d);
// What is left to pay of such a line: REST + (SUMA − REDUC).
qint64 FeeOwedAtYearEnd(const records::DebtRow &d);

// A taxpayer's rows of the previous year.
struct YearEndRows {
    qint64 idgos = 0;
    QString satul, rol;
    bool noIncrease = false;               // NOTAX "DA"
    QVector<records::BalanceRow> balances; // SoldCalc.dbf
    QVector<records::DebtRow> debts;       // Datorii.dbf
    QVector<records::DebitRow> debits;     // Debit.dbf
};

struct CarriedOver {
    records::CarriedBalanceRow pag8;    // normalised
    QVector<records::DebtRow> newDebts; // fees outside the seven, IDDAT still 0
};

// The taxpayer's Pag8 row and new debt lines:
//   main taxes: X = RAM1 + CUR1 − RED1 (an exempted year's tax is out of
//     CUR1 already, so SCUT1 is not taken off again), P = MAJOR1 (0 with
//     noIncrease); a credit left (X < 0) pays P first, as the payment
//     window sets it off: X and P less min(−X, P); then X adds to LINk
//     (X ≥ 0) or SOLDk (−X) and P to PENk, so that X + P is what the row
//     owes at 31 December (DEPLATA); two rows of one group add up;
//   with fees: the seven fees add FeeOwedAtYearEnd to LIN5..LIN11, any other
//     becomes a debt line of TIP "M" (REST = RESTINI = the amount);
//   debits of a main tax: LINk += SUMAC, PENk += inc(SUMAC, PENDATA) (no
//     flag: NOTAX plays no part);
//   then LINk −= SOLDk; a negative LINk becomes SOLDk; a negative PENk is 0.
CarriedOver CarryOverTaxpayer(const YearEndRows &rows, bool withFees, int previousYear);

// The last step alone: credits set against arrears, no negative increase.
void NormaliseCarried(records::CarriedBalanceRow &r);

} // namespace taxes
