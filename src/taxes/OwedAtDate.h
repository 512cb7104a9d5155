// What a taxpayer owes at a date, row by row: the one rule behind the
// payment window's grids, the documents and lists, and the year-end
// carry-over. Where they differ they differ by a named policy below; the
// arithmetic is the same. A computed row holds the record it was computed
// from.
#pragma once
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/SoldCalc.h"
#include <QDate>

namespace taxes {

// Who gets the early-payment bonus of a main tax (always only up to the
// first due date and never on an exempted row).
enum class BonusRule {
    WindowSwitches, // persons; companies with BonifPJ; under 50 lei with Bonificatie50; not twice a year
    PersonsOnly,    // natural persons, whatever the amount; not twice a year
    None,           // nobody: the payment notes, the year's end
};

// Which in-year debit categories bear a late-payment increase.
enum class DebitsBearing {
    PurchasesIncreasesFees, // "Cumparare", "Majorare", "Taxa"
    PurchasesIncreases,     // "Cumparare", "Majorare"
    Every,                  // any category (a negative SUMAC bears nothing anyway)
};

struct OwedPolicy {
    BonusRule bonus;
    DebitsBearing debits;
    bool noIncreaseReachesDebits; // the taxpayer's NOTAX also spares the debits
    bool feeCurrentLessBonus;     // a fee line's CUR1 is SUMA − REDUC (else SUMA)
    // A credit left after the arrears lowers the instalments only after it
    // paid the recorded increases (MAJOR), as the distribution sets it off;
    // else before them.
    bool creditPaysRecordedIncreasesFirst = false;
};

// The payment window (its grids and the collection): what it owes is what
// the distribution of that amount settles.
inline constexpr OwedPolicy WindowPolicy{BonusRule::WindowSwitches, DebitsBearing::PurchasesIncreasesFees, true, false,
                                         true};
// The documents and lists: notices, summonses, the lists to collect. A
// credit pays the recorded increases first, so that they ask what the
// window settles.
inline constexpr OwedPolicy DocumentPolicy{BonusRule::PersonsOnly, DebitsBearing::PurchasesIncreases, false, true,
                                           true};
// The payment notes: the documents' rule without any bonus.
inline constexpr OwedPolicy NotePolicy{BonusRule::None, DebitsBearing::PurchasesIncreases, false, true, true};
// What is owed at 31 December of the previous year, carried into Pag8.dbf:
// a credit lowers the instalments before the recorded increases.
inline constexpr OwedPolicy YearEndPolicy{BonusRule::None, DebitsBearing::Every, false, true};

// The date, the taxpayer and the switches of one computation.
struct OwedAt {
    QDate at; // capped to 31.12 of fiscalYear by the increase
    int fiscalYear = 2022;
    bool person = true;             // TIP "FIZICA"
    bool noIncrease = false;        // NOTAX "DA"
    bool bonusForCompanies = false; // BonifPJ (window only)
    bool bonusUnder50 = false;      // Bonificatie50 (window only)

    QDate arrearsDue() const { return QDate(fiscalYear - 1, 12, 31); }
    QDate firstDue() const;
    QDate secondDue() const;
};

// The one late-payment wrapper: the increase in whole lei of `lei` due on
// `due`, at `at` (capped to 31.12 of `fiscalYear`); 0 when `off`.
qint64 IncreaseDue(qint64 lei, const QDate &due, const QDate &at, int fiscalYear, bool off = false);

// The unpaid REST of a year's tax split over its instalments, the second
// taken first: from 50 lei on the tax is SUMA / 2 (truncated) and the rest;
// under 50 lei one instalment, due at the first date.
struct Instalments {
    qint64 first = 0, second = 0;
};
Instalments UnpaidInstalments(qint64 suma, qint64 rest);

// The first of two instalments as the summonses and the tax decisions
// print them: half, an odd leu going to it (51 -> 26, 101 -> 51).
qint64 FirstInstalmentRoundedUp(qint64 amount);

// A balance row's amounts as the rules below and the distribution of a
// payment take them: money paid beyond what a column owes is credit. A
// DATOR or MAJOR below 0 (arrears or increases declared anew lower than
// what was paid on them) and a REST below 0 on a row not exempted (the
// year's tax lowered below what was paid) are added to DEPOZ and become
// 0; a DEPOZ below 0 (a credit given back beyond a credit later declared
// lower) stays: it is owed, without an increase. Without increases MAJOR
// stays as it is (the rules leave it out then).
records::BalanceRow NettedBalance(const records::BalanceRow &b, bool noIncrease);

// The row a document stores after it worked on the netted form of `read`
// (`netted`): money paid beyond what a column owes (a REST, DATOR or MAJOR
// below 0, netted into DEPOZ) stays on its column but for what the document
// used of it (set off against the year's tax, given back). It goes back on
// its column from what DEPOZ still holds, then from what the credit set off
// against the recorded increases and the arrears (`setOffMajor`,
// `setOffDator`; not for the year when a note left it owing; not what the
// row's own DEPOZ paid of the increases after the arrears), which MAJOR and
// DATOR owe again, then from what covered a DEPOZ below 0, which it owes
// again; the year first, then the arrears, then the increases. So the year
// keeps what was paid on it, and a later higher declaration takes it first,
// with no bonus to grant where it covers the tax, and the arrears theirs, as
// when no document came between. Read again, it owes what `netted` owes.
records::BalanceRow StoredBalance(const records::BalanceRow &read, const records::BalanceRow &netted,
                                  qint64 setOffDator = 0, qint64 setOffMajor = 0);

// A main-tax row (SoldCalc.dbf), netted as above (what was paid beyond the
// year's tax shown in CUR1 all the same, RAM1 keeping the rest):
//   RAM1 = DATOR − DEPOZ; what DATOR exceeds a credit by is increased from
//   31.12 of the year before;
//   exempted (SCUTIRE ≠ 0): CUR1 = 0, no bonus, nothing more increased;
//   else CUR1 = REST; up to the first due date less the bonus (when REST >
//   0); after it no bonus and each unpaid instalment, lowered first by what
//   is left of a credit (but at the year's end, once the recorded
//   increases are paid of it), bears its increase from its due date;
//   MAJOR1 = the new increases + MAJOR; both 0 without increases;
//   DEPLATA = RAM1 + CUR1 + MAJOR1. Each increase is rounded by itself.
// `bonusGranted`: a document of this year already granted the row's bonus
// (a receipt line's REDUCERE on the group, or a set-off's mark): no rule
// grants it again.
struct OwedMainTax {
    records::BalanceRow rec;
    qint64 cur1 = 0, ram1 = 0, major1 = 0, red1 = 0, scut1 = 0, deplata = 0;
};
OwedMainTax OwedOnMainTax(const records::BalanceRow &b, const OwedAt &at, const OwedPolicy &policy,
                          bool bonusGranted = false);

// What a computed main-tax row owes, in the parts every document and list
// reads: the arrears net of every credit (DATOR − DEPOZ of the netted row:
// what was paid beyond the year's tax is credit, though RAM1 and CUR1 show
// it in CUR1), what the year's tax still owes, the recorded increases as
// netted (MAJOR, 0 when paid beyond or without increases) and the new
// ones. They add up to DEPLATA.
struct OwedParts {
    qint64 arrears = 0, current = 0, recorded = 0, newIncrease = 0, total = 0;
};
OwedParts PartsOf(const OwedMainTax &owed, bool noIncrease);

// A fee or fine line (Datorii.dbf): REST1 = REST, CUR1 = SUMA (less REDUC
// by the policy), DEPLATA = REST + SUMA − REDUC.
struct OwedFee {
    records::DebtRow rec;
    qint64 cur1 = 0, rest1 = 0, deplata = 0;
};
OwedFee OwedOnFee(const records::DebtRow &d, const OwedPolicy &policy);

// An in-year debit (Debit.dbf): a category that bears, with SUMAC above 0,
// is increased from PENDATA; DEPLATA = SUMAC + MAJOR.
struct OwedDebit {
    records::DebitRow rec;
    qint64 major = 0, deplata = 0;
};
OwedDebit OwedOnDebit(const records::DebitRow &d, const OwedAt &at, const OwedPolicy &policy);

} // namespace taxes
