// What one taxpayer owes at a date, row by row: the main-tax rows of the
// balances, the fee and fine rows of the debt lines and the in-year debit
// rows, each with its computed columns (the payment window's three grids),
// and the rules of the amount the cashier types into a row.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>
#include <optional>

namespace taxes {

// A row of the main-tax grid (one balance row of SoldCalc.dbf).
struct MainTaxDue {
    qint64 idres = 0;
    QString grupa;
    qint64 suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
    QString tip;
    qint64 cur1 = 0;     // current year due now
    qint64 ram1 = 0;     // arrears net of the credit (negative: a credit)
    qint64 major1 = 0;   // increases due now, recorded ones included
    qint64 red1 = 0;     // bonus granted now
    qint64 scut1 = 0;    // exempted amount
    qint64 deplata = 0;  // total to pay
    qint64 achitat = 0;  // typed by the cashier
};

// A row of the fees and fines grid (one debt line of Datorii.dbf).
struct FeeDue {
    qint64 iddat = 0;
    QString grupa, denum, docjus;
    std::optional<qint64> nr;
    QString tip;
    qint64 suma = 0;     // current amount still due
    QDate dindata;
    qint64 suma2 = 0, restini = 0;
    qint64 rest = 0;     // arrears still due
    qint64 reduc = 0;
    qint64 cur1 = 0, rest1 = 0, deplata = 0, achitat = 0;
};

// A row of the in-year debits grid (one row of Debit.dbf).
struct DebitDue {
    qint64 iddeb = 0;
    QString grupa, docjus;
    std::optional<qint64> nr;
    QString categ, denum;
    QDate dindata, pendata;   // increases run from pendata
    qint64 sumaini = 0, sumac = 0;
    qint64 major = 0;         // increase due now
    qint64 deplata = 0, achitat = 0;
};

// The date and the switches the rows are computed with.
struct DueContext {
    QDate at;                   // the window's calculation date
    int fiscalYear = 2022;
    bool noIncrease = false;    // the taxpayer's NOTAX is "DA"
    bool person = true;         // the taxpayer's TIP is "FIZICA"
    bool bonusForCompanies = false;   // BonifPJ
    bool bonusUnder50 = false;        // Bonificatie50

    QDate arrearsDue() const { return QDate(fiscalYear - 1, 12, 31); }
    QDate firstDue() const;
    QDate secondDue() const;
};

// The unpaid REST of a year's tax split over its instalments, the second
// taken first: from 50 lei on the tax is SUMA / 2 (truncated) and the rest;
// under 50 lei one instalment, due at the first date.
struct Instalments {
    qint64 first = 0, second = 0;
};
Instalments UnpaidInstalments(qint64 suma, qint64 rest);

// Main-tax row: arrears (DATOR − DEPOZ) with their increase from 31.12 of
// the year before, the current year with the bonus up to the first due
// date and each instalment's increase after its due date (an instalment
// lowered first by what is left of a credit), the recorded MAJOR; without
// increases both the new increase and MAJOR count 0.
//   DEPLATA = RAM1 + CUR1 + new increase + MAJOR.
// `bonusGranted`: this year a document already granted a bonus on the group.
void ComputeMainTaxRow(MainTaxDue &row, const DueContext &ctx, bool bonusGranted);
// Fee row: CUR1 = SUMA, REST1 = REST, DEPLATA = REST + SUMA − REDUC.
void ComputeFeeRow(FeeDue &row);
// Debit row: an increase from PENDATA on a positive SUMAC of a purchase, an
// increase or a fee; DEPLATA = SUMAC + MAJOR.
void ComputeDebitRow(DebitDue &row, const DueContext &ctx);

// A double click on a row: pay it in full, or clear it when it already is.
qint64 ToggledAmount(qint64 achitat, qint64 deplata);
// A main-tax or debit amount as posted: a negative amount below the row's
// total becomes the total (money is given back only down to a credit).
qint64 PostedAmount(qint64 achitat, qint64 deplata);
// The greatest whole-lei amount a DECIMAL(6,0) column holds.
inline constexpr qint64 MaxColumnLei = 999999;
// Whether a typed amount fits its whole-lei column.
inline bool FitsColumn(qint64 lei) { return lei >= -MaxColumnLei && lei <= MaxColumnLei; }

} // namespace taxes
