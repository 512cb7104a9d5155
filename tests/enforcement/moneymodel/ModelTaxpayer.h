// One taxpayer's money as the model's operations left it, and what the
// payment window owes on it. Per main tax the model keeps the year's tax
// and bonus as declared, what of the year is still owed, the arrears, the
// credit, the recorded increases and the documents that granted a bonus;
// per fee line its current amount, arrears and reduction; per in-year debit
// what is owed and from when it bears an increase; per live document what
// it changed on each row.
//
// Its rules: what the window owes is what a payment of it settles, so a
// row is read as the distribution of a payment meets it: a credit first
// settles the arrears, then the recorded increases, then the year's tax
// (up to the first due date the tax less its bonus, which it then grants);
// the arrears net of the credit bear 1 % a month from 31.12 of the year
// before, each unpaid instalment from its due date (31.03, 30.09), lowered
// first by what is left of a credit; the recorded increases bear nothing.
// A payment settles, in this order, a credit first, the arrears with the
// recorded increases and the increase of the arrears (short of them, each
// at its share), the year (up to the first due date with its bonus when it
// covers the tax less the bonus; after it each instalment with its
// increase, short of one the increase at its share), and what is left is
// credit. A fee's payment settles its arrears, then its current amount, and
// more stays on it below 0; a debit's settles it with its increase (short
// of both, the debit at its share). The bonus is granted once a year, and
// only up to the first due date, to persons, on a tax from 50 lei.
//
// Money paid beyond what a column comes to owe, when a new declaration
// lowers arrears, recorded increases or the year's tax after a payment, is
// credit, and stays on its column for a later declaration to take (a
// credit given back beyond one later lowered is owed, without an
// increase): the declaration moves each column by what it changed. What a
// payment set off of it against the year's tax goes back on its column from
// the credit the payment leaves.
#pragma once
#include "ModelRules.h"
#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <array>

namespace moneymodel {

// What a document changed on each row.
struct Effect {
    std::array<qint64, 4> rest{}, arrears{}, credit{}, recorded{};
    QMap<qint64, std::pair<qint64, qint64>> fees; // IDDAT -> current, arrears
    QMap<qint64, qint64> debits;
    qint64 took = 0;
};

struct TaxRow {
    qint64 tax = 0, bonus = 0; // the year's tax and its bonus, as declared
    qint64 rest = 0;           // what of the year's tax is still owed (below 0: paid beyond it)
    qint64 arrears = 0;        // the arrears owed (below 0: paid beyond what they were declared anew)
    qint64 credit = 0;         // the credit (below 0: given back beyond what it was declared anew)
    qint64 recorded = 0;       // the recorded increases (below 0: paid beyond what they were declared anew)
    QSet<qint64> bonusBy;      // the live documents that granted its bonus

    // All the taxpayer holds on the row: his credit, what he paid beyond
    // the arrears, the recorded increases and the year's tax.
    qint64 held() const;
    // The arrears net of what he holds (below 0: a credit).
    qint64 arrearsNet() const;
    // What of the arrears bears an increase.
    qint64 bearing() const;
    // What is left of a credit once it paid the arrears and the recorded
    // increases (0 or below).
    qint64 creditLeft() const;
};

struct FeeLine {
    QString group;
    QDate date;
    qint64 current = 0, arrears = 0, reduction = 0; // SUMA, REST, REDUC
    qint64 owed() const { return current + arrears - reduction; }
};

struct DebitLine {
    int group = 0; // the main tax
    QString category;
    QDate bearsFrom;
    qint64 owed = 0;
};

// Who the taxpayer is and the date of the window.
struct Circumstances {
    bool company = false;
    bool increases = false; // NOTAX "NU"
    QDate date;
    bool season() const { return date <= FirstDue; }
};

class Taxpayer {
public:
    Circumstances who;
    std::array<TaxRow, 4> taxes;
    QMap<qint64, FeeLine> fees;
    QMap<qint64, DebitLine> debits;
    QMap<qint64, Effect> live; // IDCHIT -> what it changed
    // The declaration.
    qint64 cars = 0, units = 0, sanitationLine = 0;
    std::array<qint64, 4> declaredArrears{}, declaredCredit{}, declaredIncreases{};

    // The window's reading of a main tax.
    qint64 bonusNow(int g) const;
    qint64 arrearsIncrease(int g) const;
    qint64 instalmentIncrease(int g) const;
    qint64 recordedOwed(int g) const;
    qint64 ram1(int g) const { return taxes[g].arrearsNet(); }
    qint64 cur1(int g) const;
    qint64 deplata(int g) const;
    qint64 debitIncrease(const DebitLine &d) const;
    qint64 debitDue(const DebitLine &d) const { return d.owed + debitIncrease(d); }
    qint64 total() const;
    QString row(int g) const;

    // A collection's amount on a main tax (0 too: every main tax takes its
    // credit first); below 0 only in a payment order.
    void pay(int g, qint64 a, qint64 doc, Effect &e);
    void payFee(qint64 iddat, qint64 a, Effect &e);
    void payDebit(qint64 iddeb, qint64 a, Effect &e);
    // The latest live document cancelled: it gives back what it took.
    void cancel(qint64 doc);
    // A new declaration: each row moved by what it changed.
    void declare(qint64 newCars, qint64 newUnits, const std::array<qint64, 4> &arrears,
                 const std::array<qint64, 4> &credit, const std::array<qint64, 4> &increases);

private:
    qint64 increase(qint64 amount, const QDate &due) const;
    std::pair<qint64, qint64> instalments(int g) const;
};

// The tariffs and percentages the test sets.
constexpr qint64 CarTariff = 75;  // a car of 1401-1600 cmc
constexpr qint64 UnitTariff = 10; // a unit of the sanitation fee
constexpr qint64 CarBonus = 10;   // percent
constexpr int Buildings = 0, Cars = 3;

} // namespace moneymodel
