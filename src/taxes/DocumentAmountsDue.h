// What one taxpayer owes at a date as the documents and lists count it
// (payment notes, notices, lists to collect), over the columns the table
// walk of enforcement/amounts keeps: the one rule of OwedAtDate.h under
// DocumentPolicy (the bonus to natural persons only, up to the first due
// date, whatever the amount, not when a document of this year granted it; a
// fee line deducts its bonus; an in-year debit bears an increase only as a purchase
// or an increase, and NOTAX does not reach it). The notes drop the bonus
// (NotePolicy: withoutBonus, or REDUC passed as 0). Also the opening
// position of a taxpayer at 1 January.
#pragma once
#include <QDate>
#include <QString>

namespace taxes {

// The date and switches of one computation.
struct DocumentDueContext {
    QDate at;
    int fiscalYear = 2022;
    bool person = true;        // TIP "FIZICA"
    bool noIncreases = false;  // NOTAX "DA"
    bool withoutBonus = false; // the payment notes: NotePolicy

    QDate arrearsDue() const { return QDate(fiscalYear - 1, 12, 31); }
    QDate firstDue() const;
    QDate secondDue() const;
};

// A balance row of SoldCalc.dbf (REDUC already 0 when the bonus is dropped).
struct DocumentMainTax {
    qint64 suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
    bool bonusGranted = false; // a receipt line or a set-off of this year granted the bonus
    qint64 cur1 = 0, ram1 = 0, major1 = 0, red1 = 0, scut1 = 0, deplata = 0;
    qint64 recorded = 0; // the recorded increases as owed (PartsOf): MAJOR netted, 0 without increases
};
// Arrears net of credit with their increase from 31.12 of the year before;
// the current tax less the bonus up to the first due date (unless granted); after it each
// unpaid instalment (less what a credit leaves) bears its increase from its
// due date; MAJOR recorded. Without increases MAJOR1 is 0.
void DocumentMainTaxRow(DocumentMainTax &row, const DocumentDueContext &ctx);

// A fee or fine line of Datorii.dbf: CUR1 = SUMA − REDUC, REST1 = REST,
// DEPLATA = REST + CUR1.
struct DocumentFee {
    qint64 suma = 0, rest = 0, reduc = 0;
    qint64 cur1 = 0, rest1 = 0, deplata = 0;
};
void DocumentFeeRow(DocumentFee &row);

// An in-year debit of Debit.dbf: an increase from PENDATA on a positive
// SUMAC of a "Cumparare" or "Majorare" only; DEPLATA = SUMAC + MAJOR.
struct DocumentDebit {
    QString categ;
    QDate pendata;
    qint64 sumac = 0;
    qint64 major = 0, deplata = 0;
};
void DocumentDebitRow(DocumentDebit &row, const DocumentDueContext &ctx);

// The opening position of a balance row: DATORI − DEPOZI + MAJORI, and
// whether it shows a debt (MAJORI or DATORI above 0) or a credit (DEPOZI
// above 0).
struct OpeningPosition {
    qint64 deplata = 0;
    bool debt = false, credit = false;
};
OpeningPosition OpeningMainTax(qint64 datori, qint64 depozi, qint64 majori);
// A fee line's opening arrears RESTINI: a debt above 0, a credit below.
OpeningPosition OpeningFee(qint64 restini);

} // namespace taxes
