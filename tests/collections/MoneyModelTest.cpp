// Every step of a taxpayer's money checked against a model of its own: random
// taxpayers assessed from a declaration (cars, units of the sanitation fee,
// opening arrears and credits of the four main taxes) and random operations
// on them (receipts on taxes, arrears, fees and in-year debits, payment
// orders giving a credit back, increases and purchases of the year on the
// building and car taxes, fees added from the window, the declaration grown
// or shrunk and the taxpayer assessed again alone or with the whole town,
// the days moving past the due dates, cancellations of any live document).
// The model keeps, per main tax, the year's tax and bonus as declared, what
// of the year is still owed, the arrears, the credit and the documents that
// granted a bonus; per fee line and debit what is owed; per live document
// what it changed on each row. Its rules are the ones this program keeps for
// money: a payment settles what it was made on, once; a set-off uses the
// credit and settles the tax with its bonus, which is granted once a year; a
// new assessment moves each row by what the declaration changed and leaves
// what payments and set-offs made (money paid beyond arrears later lowered is
// credit, a credit given back beyond one later lowered is owed without an
// increase, money paid beyond the year's tax declared lower stays on the
// year, a credit until a higher declaration takes it); only the latest live
// document is cancelled, and it gives back exactly what it took. Late
// payment: the arrears bear 1 % a calendar month from 31.12 of the year
// before, each unpaid instalment of the year's tax from its due date (31.03,
// 30.09; lowered first by what is left of a credit), a debit that bears from
// its date; a payment short of a part with its increase is split between
// them at its share. After every step the payment window must owe, per tax
// and per taxpayer, what the model works out and offer the same bonus (a
// failure shows the model's arrears, credit and current year beside the
// window's), owe the same on each fee and debit, and the same in total.
//
// A case of the model as first written (BIRLOVA_MONEY_PLAIN) has one
// taxpayer without increases and the window up to 16.05; a case of the
// model taken further has one to three taxpayers of a town, most of them
// with increases, and the window up to 31.12, each step on one of them (a
// payment or cancellation on one moves nothing of another's).
//
// The suite runs the first cases of both and those listed in kFoundCases
// (each the smallest case a fault was found by). BIRLOVA_MONEY_CASES runs
// that many cases instead, from BIRLOVA_MONEY_FIRST (0 when not set), so
// that long runs go in pieces; BIRLOVA_MONEY_CASE runs one case alone (the
// number a failure prints); BIRLOVA_MONEY_ALL goes on past the fifth case
// that differs.
#include "CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/ReceiptHistory.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Settings.h"
#include "data/records/RowIO.h"
#include "register/assessment/BulkAssessment.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "register/fees/DebitStore.h"
#include <QVariantMap>
#include <array>
#include <cstdio>
#include <random>

using namespace collections;

namespace {

constexpr int kCases = 16;
// A case: its number and whether it is of the model taken further.
struct Found {
    int number;
    bool further;
};
// A set-off's bonus offered again once a new assessment moved the row (21,
// 132); a credit used beyond one later lowered paid after the year's tax
// (836); money paid beyond a lowered year's tax moved off the year by a
// document, so that a higher declaration was owed afresh with its bonus
// (3573), also when the document set it off against arrears (5874). Taken
// further: money paid beyond arrears declared lower moved into the credit
// by a document, so that raised again the arrears bore less than they owe
// (44); the model's own faults: an instalment paid in part took its
// increase at the share (649), a payment order gave back the year's money
// before the credit (1407).
constexpr Found kFoundCases[] = {{21, false},   {132, false}, {836, false}, {3573, false},
                                 {5874, false}, {44, true},   {649, true},  {1407, true}};
constexpr int kSteps = 28;
constexpr unsigned kSeed = 71000u, kFurtherSeed = 93000u;

// The tariffs and percentages the fixture sets.
constexpr qint64 CarTariff = 75;  // a car of 1401-1600 cmc
constexpr qint64 UnitTariff = 10; // a unit of the sanitation fee
constexpr qint64 CarBonus = 10;   // percent

const QDate ArrearsDue(2021, 12, 31), FirstDueDate(2022, 3, 31), SecondDueDate(2022, 9, 30);
const QString Sanitation = QStringLiteral("Salubritate");

// The main taxes in the order of core::TaxKindNames; the page of opening
// balances holds them as LIN1..LIN4 / SOLD1..SOLD4 in its own order.
constexpr int Buildings = 0, Cars = 3;
constexpr int OpeningColumn[4] = {2, 3, 1, 4};

qint64 roundHalfAway(qint64 num, qint64 den)
{
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// A group's bonus on a year's tax: p % of it rounded, and when that is more
// than a tenth of the tax, the tenth truncated.
qint64 groupBonus(qint64 tax, qint64 percent)
{
    qint64 b = roundHalfAway(percent * tax, 100);
    if (b * 10 > tax) b = tax / 10;
    return b;
}

// The late-payment increase of a delay within 2022: 1 % of the amount for
// each calendar month from the due date's to the date's (the days within a
// month count for nothing), rounded half away; nothing on an amount not
// above 0 or on a date not after the due date.
qint64 lateIncrease(qint64 amount, const QDate &due, const QDate &at)
{
    if (amount <= 0 || at <= due) return 0;
    const qint64 months = (at.year() * 12 + at.month()) - (due.year() * 12 + due.month());
    return roundHalfAway(amount * months, 100);
}

// A payment short of a part and its increase: its share of them in
// ten-thousandths (ties to even), and the part paid at that share (half
// away); a and b above 0.
qint64 shareOf(qint64 a, qint64 b)
{
    const qint64 q = a * 10000 / b, r = a * 10000 % b;
    return 2 * r > b || (2 * r == b && q % 2 == 1) ? q + 1 : q;
}
qint64 atShare(qint64 x, qint64 share) { return roundHalfAway(x * share, 10000); }

// What a document changed on each row.
struct Effect {
    std::array<qint64, 4> rest{}, arrears{}, credit{};
    std::array<bool, 4> bonus{};
    QMap<qint64, qint64> fees, debits;
    qint64 took = 0;
};

struct TaxRow {
    qint64 tax = 0, bonus = 0; // the year's tax and its bonus, as declared
    qint64 rest = 0;           // what of the year's tax is still owed (below 0: paid beyond it)
    qint64 arrears = 0;        // the arrears owed (below 0: paid beyond what they were declared anew)
    qint64 credit = 0;         // the credit (below 0: given back beyond what it was declared anew)
    QSet<qint64> bonusBy;      // the live documents that granted its bonus

    // All the taxpayer holds on the row: his credit, what he paid beyond the
    // arrears and beyond the year's tax.
    qint64 held() const { return credit + std::max<qint64>(-arrears, 0) + std::max<qint64>(-rest, 0); }
    // The arrears net of what he holds (below 0: a credit).
    qint64 arrearsNet() const { return std::max<qint64>(arrears, 0) - held(); }
    // What of the arrears bears an increase: not a credit given back.
    qint64 bearing() const { return arrears > 0 ? arrears - std::max<qint64>(held(), 0) : 0; }
};

// An in-year debit: what is owed, and from when it bears an increase.
struct DebitOwed {
    qint64 owed = 0;
    QDate bearsFrom; // null when it bears none
};

// One taxpayer's money as the operations made it.
struct Model {
    bool company = false;
    bool increases = false; // NOTAX "NU"
    QDate date;
    std::array<TaxRow, 4> taxes;
    QMap<qint64, qint64> fees;      // IDDAT -> owed (SUMA + REST - REDUC)
    QMap<qint64, DebitOwed> debits; // IDDEB -> owed
    QMap<qint64, Effect> live;      // IDCHIT -> what it changed
    // The declaration.
    qint64 cars = 0, units = 0, sanitationLine = 0;
    std::array<qint64, 4> arrears{}, credit{};

    bool season() const { return date <= FirstDueDate; }
    qint64 increase(qint64 amount, const QDate &due) const { return increases ? lateIncrease(amount, due, date) : 0; }
    // The bonus the window grants now: in the season, to a person (the
    // switches for companies and for taxes under 50 lei are off), once a year.
    qint64 bonusNow(int g) const
    {
        const TaxRow &t = taxes[g];
        if (!season() || company || t.tax < 50 || !t.bonusBy.isEmpty()) return 0;
        return t.bonus;
    }
    // The unpaid instalments of the year: from 50 lei on, half of the tax
    // (truncated) and the rest, what is unpaid taken from the second first.
    std::pair<qint64, qint64> instalments(int g) const
    {
        const TaxRow &t = taxes[g];
        if (t.tax < 50) return {t.rest, 0};
        const qint64 second = t.tax - t.tax / 2;
        return t.rest >= second ? std::pair{t.rest - second, second} : std::pair<qint64, qint64>{0, t.rest};
    }
    qint64 arrearsIncrease(int g) const { return increase(taxes[g].bearing(), ArrearsDue); }
    // The increases of the unpaid instalments, lowered first by what is
    // left of a credit after the arrears.
    qint64 instalmentIncrease(int g) const
    {
        if (season() || taxes[g].rest <= 0) return 0;
        const auto [first, second] = instalments(g);
        const qint64 credit = std::min<qint64>(taxes[g].arrearsNet(), 0);
        const qint64 base1 = first + credit;
        qint64 sum = increase(base1, FirstDueDate);
        if (date > SecondDueDate) sum += increase(base1 < 0 ? second + base1 : second, SecondDueDate);
        return sum;
    }
    // What the window owes on the arrears (net of the credit) and on the year.
    qint64 ram1(int g) const { return taxes[g].arrearsNet(); }
    qint64 cur1(int g) const
    {
        const TaxRow &t = taxes[g];
        if (t.rest <= 0) return 0;
        return season() ? t.rest - bonusNow(g) : t.rest;
    }
    qint64 deplata(int g) const { return ram1(g) + cur1(g) + arrearsIncrease(g) + instalmentIncrease(g); }
    qint64 debitDue(const DebitOwed &d) const
    {
        return d.owed + (d.bearsFrom.isNull() ? 0 : increase(d.owed, d.bearsFrom));
    }
    qint64 total() const
    {
        qint64 sum = 0;
        for (int g = 0; g < 4; ++g) sum += deplata(g);
        for (qint64 v : fees) sum += v;
        for (const DebitOwed &d : debits) sum += debitDue(d);
        return sum;
    }

    // Arrears owed with their increase, paid from `a`: all of it, or the
    // arrears at the share of `a` in both. Returns what was paid of them.
    static qint64 payPart(qint64 part, qint64 increase, qint64 &a)
    {
        if (part + increase <= 0) return 0;
        if (a >= part + increase) {
            a -= part + increase;
            return part;
        }
        const qint64 paid = atShare(part, shareOf(a, part + increase));
        a = 0;
        return paid;
    }

    // An instalment with its increase: all of it, or the increase at the
    // share of `a` in both and the rest of `a` on the instalment.
    static qint64 payInstalment(qint64 part, qint64 increase, qint64 &a)
    {
        if (a >= part + increase) {
            a -= part + increase;
            return part;
        }
        const qint64 paid = a - atShare(increase, shareOf(a, part + increase));
        a = 0;
        return paid;
    }

    // A collection's amount on a main tax (0 too: every main tax takes its
    // credit first). `a` is negative only in a payment order.
    void pay(int g, qint64 a, qint64 doc, Effect &e)
    {
        TaxRow &t = taxes[g];
        const qint64 b = bonusNow(g), rest0 = t.rest, arrears0 = t.arrears, credit0 = t.credit;
        bool granted = false;
        // What the taxpayer holds is used in this order: his credit, what
        // he paid beyond the arrears, what he paid beyond the year's tax.
        auto use = [&t](qint64 amount) {
            const qint64 fromCredit = std::min(amount, std::max<qint64>(t.credit, 0));
            t.credit -= fromCredit;
            const qint64 fromArrears = std::min(amount - fromCredit, std::max<qint64>(-t.arrears, 0));
            t.arrears += fromArrears;
            t.rest += amount - fromCredit - fromArrears;
        };
        // The credit settles the arrears (what was paid beyond the year's
        // tax stays on it and covers them: below); where the year owes
        // nothing, once the amount went into the credit or was given back
        // from it.
        auto setOff = [&t] {
            if (t.credit <= 0 || t.arrears <= 0) return;
            const qint64 m = std::min(t.credit, t.arrears);
            t.credit -= m;
            t.arrears -= m;
        };
        if (t.rest > 0) setOff();
        // Then the year's tax, with its bonus when it covers what is owed
        // less the bonus.
        const qint64 available = std::max<qint64>(t.held(), 0);
        if (available > 0 && t.rest > 0) {
            const qint64 s = t.rest - b;
            if (s > available) {
                use(available);
                t.rest -= available;
            } else {
                use(s);
                t.rest = 0;
                granted = b > 0;
            }
        }
        // An amount on a row still in credit goes into the credit, or is
        // given back from what the taxpayer holds.
        if (t.arrearsNet() < 0 && a != 0) {
            if (a > 0) t.credit += a;
            else use(-a);
        } else if (a < 0) {
            t.rest -= a; // given back from what was paid beyond the year's tax
        } else if (a > 0) {
            // The arrears not covered, with their increase; a credit given
            // back beyond what it was; the year.
            const qint64 covered = std::min(std::max<qint64>(t.credit + std::max<qint64>(-t.rest, 0), 0), t.arrears);
            const qint64 owed = t.arrears - covered;
            t.arrears -= payPart(owed, increase(owed, ArrearsDue), a);
            const qint64 givenBack = std::max<qint64>(-t.held(), 0);
            const qint64 q = std::min(a, givenBack);
            t.credit += q;
            a -= q;
            if (a > 0 && t.rest > 0) {
                const auto [first, second] = instalments(g);
                if (season()) {
                    if (a >= t.rest - b) {
                        t.credit += a - (t.rest - b);
                        t.rest = 0;
                        granted = b > 0;
                    } else {
                        t.rest -= a;
                    }
                    a = 0;
                } else if (date <= SecondDueDate) {
                    const qint64 i = increase(first, FirstDueDate);
                    if (a >= t.rest + i) {
                        a -= t.rest + i;
                        t.rest = 0;
                    } else {
                        const qint64 s = a >= first + i ? 10000 : shareOf(a, first + i);
                        t.rest -= a - atShare(i, s);
                        a = 0;
                    }
                } else {
                    t.rest -= payInstalment(first, increase(first, FirstDueDate), a);
                    if (a > 0 && second > 0) t.rest -= payInstalment(second, increase(second, SecondDueDate), a);
                }
            }
            t.credit += a; // what is left: credit
        }
        setOff();
        if (granted) t.bonusBy.insert(doc);
        e.rest[g] = t.rest - rest0;
        e.arrears[g] = t.arrears - arrears0;
        e.credit[g] = t.credit - credit0;
        e.bonus[g] = granted;
    }

    // An amount on a debit: all of it with its increase (more stays on the
    // debit below 0), part of both at its share, or given back.
    qint64 payDebit(qint64 iddeb, qint64 a)
    {
        DebitOwed &d = debits[iddeb];
        const qint64 before = d.owed, due = debitDue(d);
        if (a >= due) d.owed -= a - (due - d.owed);
        else if (a >= 0) d.owed -= atShare(d.owed, shareOf(a, due));
        else d.owed -= a;
        return d.owed - before;
    }

    void cancel(qint64 doc)
    {
        const Effect e = live.take(doc);
        for (int g = 0; g < 4; ++g) {
            taxes[g].rest -= e.rest[g];
            taxes[g].arrears -= e.arrears[g];
            taxes[g].credit -= e.credit[g];
            taxes[g].bonusBy.remove(doc);
        }
        for (auto it = e.fees.begin(); it != e.fees.end(); ++it) fees[it.key()] -= it.value();
        for (auto it = e.debits.begin(); it != e.debits.end(); ++it) debits[it.key()].owed -= it.value();
    }

    // A new assessment: each row moved by what the declaration changed.
    void declare(qint64 newCars, qint64 newUnits, const std::array<qint64, 4> &newArrears,
                 const std::array<qint64, 4> &newCredit)
    {
        TaxRow &c = taxes[Cars];
        const qint64 tax = CarTariff * newCars;
        c.rest += tax - c.tax;
        c.tax = tax;
        c.bonus = groupBonus(tax, CarBonus);
        for (int g = 0; g < 4; ++g) {
            taxes[g].arrears += newArrears[g] - arrears[g];
            taxes[g].credit += newCredit[g] - credit[g];
            arrears[g] = newArrears[g];
            credit[g] = newCredit[g];
        }
        if (sanitationLine) fees[sanitationLine] += UnitTariff * (newUnits - units);
        cars = newCars;
        units = newUnits;
    }

    QString row(int g) const
    {
        return QStringLiteral(
                   "RAM1 %1 CUR1 %2 RED1 %3 increases %4 DEPLATA %5 (tax %6 bonus %7 rest %8 arrears %9 "
                   "credit %10%11)")
            .arg(ram1(g))
            .arg(cur1(g))
            .arg(season() ? bonusNow(g) : 0)
            .arg(arrearsIncrease(g) + instalmentIncrease(g))
            .arg(deplata(g))
            .arg(taxes[g].tax)
            .arg(taxes[g].bonus)
            .arg(taxes[g].rest)
            .arg(taxes[g].arrears)
            .arg(taxes[g].credit)
            .arg(taxes[g].bonusBy.isEmpty() ? QString() : QStringLiteral(", bonus granted"));
    }
};

// A taxpayer of the case and his model.
struct Payer {
    qint64 id = 0;
    Model m;
};

class MoneyModelTest : public coltest::CollectionsFixture {
protected:
    MoneyModelTest()
    {
        core::ClassificationCodes::Add(core::TaxKindNames[1], QStringLiteral("21.07.02.03"),
                                       QStringLiteral("21.07.02.04"));
        core::ClassificationCodes::Add(core::TaxKindNames[2], QStringLiteral("21.07.02.05"),
                                       QStringLiteral("21.07.02.06"));
        core::ClassificationCodes::Add(Sanitation, QStringLiteral("21.36.50"), QStringLiteral("21.36.50"));
        core::AdminSettings::instance().setText(QStringLiteral("AUTO2"), QString::number(CarTariff));
        core::AdminSettings::instance().setText(QStringLiteral("Alte3"), QString::number(UnitTariff));
        core::AdminSettings::instance().setText(QStringLiteral("NumericEdit3"), QString::number(CarBonus));
        core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDDAT"), QStringLiteral("1000000"));
        core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDRES"), QStringLiteral("1000000"));
    }

    std::mt19937 random;
    qint64 pick(qint64 from, qint64 to) { return from + qint64(random() % quint64(to - from + 1)); }
    bool chance(int percent) { return int(random() % 100) < percent; }

    bool further = false;  // the model taken further
    QVector<Payer> payers; // the taxpayers of the case
    int acting = 0;        // the one the step works on
    QStringList trail;

    qint64 id() const { return payers[acting].id; }
    Model &m() { return payers[acting].m; }

    // The declaration written to the pages and assessed (alone or with the town).
    bool assess(qint64 cars, qint64 units, const std::array<qint64, 4> &arrears, const std::array<qint64, 4> &credit,
                bool town)
    {
        setPage(id(), "Pag5.dbf", {QStringLiteral("AUTO2=%1").arg(cars)});
        setPage(id(), "Pag7.dbf", {QStringLiteral("LIN3=%1").arg(units)});
        QStringList opening;
        for (int g = 0; g < 4; ++g)
            opening << QStringLiteral("LIN%1=%2").arg(OpeningColumn[g]).arg(arrears[g])
                    << QStringLiteral("SOLD%1=%2").arg(OpeningColumn[g]).arg(credit[g])
                    << QStringLiteral("PEN%1=0").arg(OpeningColumn[g]);
        setPage(id(), "Pag8.dbf", opening);
        if (town) {
            const reg::BulkReport r = reg::BulkAssessment().run({QStringLiteral("BELCUTA")});
            if (!r.error.isEmpty() || r.assessed < 1) return false;
        } else if (!reg::TaxpayerAssessment().AssessTaxpayer(id(), false).assessed()) {
            return false;
        }
        m().declare(cars, units, arrears, credit);
        if (!m().sanitationLine && units > 0) {
            const QVector<records::DebtRow> lines = records::select<records::DebtRow>(
                core::dataFile<records::DebtRow>(), QStringLiteral("IDGOS=?"), {db::Value::fromNumber(double(id()))});
            for (const records::DebtRow &d : lines)
                if (d.grupa == Sanitation && d.tip == QLatin1String("A")) m().sanitationLine = d.iddat;
            if (m().sanitationLine) m().fees[m().sanitationLine] = UnitTariff * units;
        }
        return true;
    }

    static int groupOf(const QString &grupa) { return int(core::TaxKindNames.indexOf(grupa)); }

    // What the window shows and the model does not.
    static QStringList differences(const PaymentSession &s, const Model &m)
    {
        QStringList out;
        QSet<int> seen;
        for (const taxes::MainTaxDue &r : s.mainTaxes()) {
            const int g = groupOf(r.rec.grupa);
            if (g < 0 || g > 3) {
                out << QStringLiteral("a main tax of group %1").arg(r.rec.grupa);
                continue;
            }
            seen.insert(g);
            const qint64 red1 = m.season() ? m.bonusNow(g) : 0;
            // What the row owes and its bonus are the money. Which column
            // shows a credit beside the arrears or the year's tax is not: the
            // credit is set off by the next collection, and until then the
            // window may show it against either.
            if (r.red1 != red1 || r.deplata != m.deplata(g))
                out << QStringLiteral(
                           "%1:\n      window RAM1 %2 CUR1 %3 RED1 %4 MAJOR1 %5 DEPLATA %6 (SUMA %7 REST %8 REDUC %9 "
                           "DATOR %10 DEPOZ %11)\n      model  %12")
                           .arg(r.rec.grupa)
                           .arg(r.ram1)
                           .arg(r.cur1)
                           .arg(r.red1)
                           .arg(r.major1)
                           .arg(r.deplata)
                           .arg(r.rec.suma)
                           .arg(r.rec.rest)
                           .arg(r.rec.reduc)
                           .arg(r.rec.dator)
                           .arg(r.rec.depoz)
                           .arg(m.row(g));
        }
        if (seen.size() != 4) out << QStringLiteral("%1 main taxes in the window, not 4").arg(seen.size());
        QMap<qint64, qint64> fees, debits, wantFees, wantDebits;
        for (const taxes::FeeDue &f : s.fees()) fees[f.rec.iddat] = f.deplata;
        for (const taxes::DebitDue &d : s.debits()) debits[d.rec.iddeb] = d.deplata;
        for (auto it = m.fees.begin(); it != m.fees.end(); ++it)
            if (it.value() != 0) wantFees[it.key()] = it.value();
        for (auto it = m.debits.begin(); it != m.debits.end(); ++it)
            if (it.value().owed != 0) wantDebits[it.key()] = m.debitDue(it.value());
        auto list = [](const QMap<qint64, qint64> &rows) {
            QStringList l;
            for (auto it = rows.begin(); it != rows.end(); ++it) l << QStringLiteral("%1:%2").arg(it.key()).arg(*it);
            return l.join(' ');
        };
        if (fees != wantFees) out << QStringLiteral("fees: window %1, model %2").arg(list(fees), list(wantFees));
        if (debits != wantDebits)
            out << QStringLiteral("debits: window %1, model %2").arg(list(debits), list(wantDebits));
        if (s.TotalDue() != m.total())
            out << QStringLiteral("total: window %1, model %2").arg(s.TotalDue()).arg(m.total());
        return out;
    }

    // Every taxpayer's window against his model.
    QStringList check()
    {
        QStringList out;
        for (const Payer &p : payers) {
            PaymentSession s;
            if (!s.Open(p.id, p.m.date)) {
                out << QStringLiteral("the window of %1 does not open").arg(p.id);
                continue;
            }
            const QStringList d = differences(s, p.m);
            if (d.isEmpty()) continue;
            if (payers.size() == 1) out << d;
            else out << QStringLiteral("taxpayer %1:\n    %2").arg(p.id).arg(d.join("\n    "));
        }
        return out;
    }

    // A receipt (amounts above 0 on rows that owe, on a credit too) or a
    // payment order (credits given back, whole or in part).
    QString collection(bool order)
    {
        PaymentSession s;
        if (!s.Open(id(), m().date)) return QStringLiteral("!the window does not open");
        QMap<int, qint64> onTax;
        QMap<qint64, qint64> onFee, onDebit;
        QStringList typed;
        // A payment order gives back a credit: on a main tax no more than
        // its credit, not a bonus greater than what is left of the year.
        auto amount = [&](qint64 due, qint64 credit) -> qint64 {
            if (order) {
                const qint64 most = std::max(due, -credit);
                return most < 0 && chance(60) ? (chance(60) ? most : pick(most, -1)) : 0;
            }
            if (due <= 0) return chance(8) ? pick(1, 40) : 0;
            if (!chance(55)) return 0;
            switch (random() % 3) {
            case 0: return due;
            case 1: return pick(1, due);
            default: return due + pick(1, 40);
            }
        };
        for (int r = 0; r < s.rowCount(Grid::MainTaxes); ++r) {
            const int g = groupOf(s.mainTaxes()[r].rec.grupa);
            const qint64 a = amount(s.total(Grid::MainTaxes, r), g >= 0 ? std::max<qint64>(0, -m().ram1(g)) : 0);
            if (a == 0) continue;
            if (!s.SetPaid(Grid::MainTaxes, r, a)) return QStringLiteral("!the window refuses %1").arg(a);
            onTax[g] = a;
            typed << QStringLiteral("%1 on %2").arg(a).arg(s.mainTaxes()[r].rec.grupa);
        }
        for (int r = 0; r < s.rowCount(Grid::Fees); ++r) {
            const qint64 a = amount(s.total(Grid::Fees, r), -s.total(Grid::Fees, r));
            if (a == 0) continue;
            if (!s.SetPaid(Grid::Fees, r, a)) return QStringLiteral("!the window refuses %1").arg(a);
            onFee[s.fees()[r].rec.iddat] = a;
            typed << QStringLiteral("%1 on fee %2").arg(a).arg(s.fees()[r].rec.iddat);
        }
        for (int r = 0; r < s.rowCount(Grid::Debits); ++r) {
            const qint64 a = amount(s.total(Grid::Debits, r), -s.total(Grid::Debits, r));
            if (a == 0) continue;
            if (!s.SetPaid(Grid::Debits, r, a)) return QStringLiteral("!the window refuses %1").arg(a);
            onDebit[s.debits()[r].rec.iddeb] = a;
            typed << QStringLiteral("%1 on debit %2").arg(a).arg(s.debits()[r].rec.iddeb);
        }
        if (typed.isEmpty()) return {};
        const qint64 sum = s.SumPaidAmounts();
        CollectionOperation op(s);
        const QString refusal = op.Prepare();
        if (!refusal.isEmpty()) return QStringLiteral("!refused: %1").arg(refusal);
        const QString type = op.document().Types().value(0);
        WrittenDocument w;
        if (op.Write({type, CollectionDocument::NumberTyped(type) ? 7 : 0, m().date, QStringLiteral("POPESCU ION")}, w)
            != CollectionOperation::Outcome::Written)
            return QStringLiteral("!not written");
        Effect e;
        for (int g = 0; g < 4; ++g) m().pay(g, onTax.value(g), w.idchit, e);
        for (auto it = onFee.begin(); it != onFee.end(); ++it) {
            m().fees[it.key()] -= it.value();
            e.fees[it.key()] = -it.value();
        }
        for (auto it = onDebit.begin(); it != onDebit.end(); ++it) e.debits[it.key()] = m().payDebit(it.key(), *it);
        e.took = sum;
        m().live[w.idchit] = e;
        return QStringLiteral("%1 %2: %3").arg(order ? "payment order" : "receipt").arg(w.idchit).arg(typed.join(", "));
    }

    // Any live document of the taxpayer: only the latest is cancelled, and
    // it gives back what it took.
    QString cancellation()
    {
        ReceiptHistory h(id());
        h.Load();
        QVector<HistoryDocument> live;
        for (const HistoryDocument &d : h.Documents())
            if (!d.cancelled()) live << d;
        QList<qint64> listed;
        for (const HistoryDocument &d : live) listed << d.idchit;
        std::sort(listed.begin(), listed.end());
        if (listed != m().live.keys()) {
            auto ids = [](const QList<qint64> &l) {
                QStringList t;
                for (qint64 v : l) t << QString::number(v);
                return t.join(' ');
            };
            return QStringLiteral("!live documents: history %1, model %2").arg(ids(listed), ids(m().live.keys()));
        }
        if (live.isEmpty()) return {};
        const HistoryDocument doc = live[int(random() % live.size())];
        const bool latest = doc.idchit == m().live.lastKey();
        const qint64 before = m().total(), took = m().live.value(doc.idchit).took;
        const HistoryRefusal r = h.Cancel(doc, QStringLiteral("10"));
        if (r.none() != latest)
            return QStringLiteral("!cancel %1 (%2): %3")
                .arg(doc.idchit)
                .arg(latest ? "the latest" : "not the latest", r.none() ? "done" : r.text);
        if (!latest) return QStringLiteral("cancel %1: refused, not the latest").arg(doc.idchit);
        m().cancel(doc.idchit);
        // What the window owes may move by less or more than the document
        // took: a bonus it granted is offered again on the tax as declared
        // now, an increase is owed again on what it paid.
        return QStringLiteral("cancel %1: the document took %2, the window owes %3 more")
            .arg(doc.idchit)
            .arg(took)
            .arg(m().total() - before);
    }

    // The declaration grown or shrunk (cars, units of the fee, opening
    // arrears and credits declared anew) and the taxpayer assessed again.
    QString reassessment(bool town)
    {
        const qint64 cars = std::max<qint64>(0, m().cars + pick(-2, 2));
        const qint64 units = std::max<qint64>(1, m().units + pick(-1, 2));
        std::array<qint64, 4> arrears = m().arrears, credit = m().credit;
        QStringList changes;
        for (int g = 0; g < 4; ++g) {
            if (chance(30)) arrears[g] = chance(50) ? pick(0, m().arrears[g]) : pick(0, 250);
            if (chance(20)) credit[g] = chance(50) ? pick(0, m().credit[g]) : pick(0, 250);
            if (arrears[g] != m().arrears[g] || credit[g] != m().credit[g])
                changes << QStringLiteral("%1 arrears %2 credit %3")
                               .arg(core::TaxKindNames[g])
                               .arg(arrears[g])
                               .arg(credit[g]);
        }
        if (!assess(cars, units, arrears, credit, town)) return QStringLiteral("!not assessed");
        return QStringLiteral("%1: %2 cars, %3 units%4%5")
            .arg(town ? "the town assessed" : "assessed")
            .arg(cars)
            .arg(units)
            .arg(changes.isEmpty() ? QString() : QStringLiteral(", "), changes.join(", "));
    }

    // An increase or reduction of the building tax, a car bought or sold.
    QString debit()
    {
        const bool building = chance(50), more = chance(70);
        records::DebitRow d;
        d.grupa = core::TaxKindNames[building ? Buildings : Cars];
        d.docjus = chance(40) ? QString() : QStringLiteral("Contract %1").arg(pick(1, 9));
        d.nr = pick(1, 99);
        d.categ = building ? (more ? QStringLiteral("Majorare") : QStringLiteral("Reducere"))
                           : (more ? QStringLiteral("Cumparare") : QStringLiteral("Vanzare"));
        d.dindata = QDate(2022, int(pick(1, m().date.month())), 1);
        d.pendata = d.dindata;
        d.denum = building ? QStringLiteral("Cladiri") : QStringLiteral("Autoturisme cap.cil. 1401 - 1600 cmc");
        d.fisier = building ? QStringLiteral("PAG2") : QStringLiteral("PAG5");
        if (!building) {
            d.camp[0] = QStringLiteral("AUTO2");
            d.val[0] = QStringLiteral("1");
        }
        d.sumaini = more ? pick(1, 150) : -pick(1, 60);
        d.sumac = d.sumaini;
        const qint64 iddeb = reg::DebitStore::add(id(), d);
        // A purchase or an increase bears from its date.
        m().debits[iddeb] = {d.sumaini, more ? d.pendata : QDate()};
        return QStringLiteral("debit %1: %2 %3 of %4 \"%5\" from %6")
            .arg(iddeb)
            .arg(d.categ)
            .arg(d.sumaini)
            .arg(d.grupa, d.docjus, d.pendata.toString(QStringLiteral("dd.MM.yyyy")));
    }

    QString fee()
    {
        const qint64 suma = pick(0, 120), rest = pick(0, 50), reduc = suma > 0 && chance(20) ? pick(0, suma / 5) : 0;
        PaymentSession s;
        if (!s.Open(id(), m().date)) return QStringLiteral("!the window does not open");
        const qint64 iddat = s.AddFee({{"GRUPA", "Taxa salubrizare"},
                                       {"DINDATA", m().date},
                                       {"NR", "12"},
                                       {"DOCJUS", "Decizia 12"},
                                       {"SUMA", suma},
                                       {"REST", rest},
                                       {"REDUC", reduc}});
        m().fees[iddat] = suma + rest - reduc;
        return QStringLiteral("fee %1 added: %2 + %3 - %4").arg(iddat).arg(suma).arg(rest).arg(reduc);
    }

    // The window's dates: the first model's up to 16.05; past both due
    // dates to the year's end when taken further.
    static const QVector<QDate> &dates(bool further)
    {
        static const QVector<QDate> first{QDate(2022, 3, 31), QDate(2022, 4, 1), QDate(2022, 5, 16)};
        static const QVector<QDate> all{QDate(2022, 1, 15), QDate(2022, 3, 10),  QDate(2022, 3, 31),
                                        QDate(2022, 4, 1),  QDate(2022, 5, 16),  QDate(2022, 9, 30),
                                        QDate(2022, 10, 1), QDate(2022, 11, 15), QDate(2022, 12, 31)};
        return further ? all : first;
    }

    QString daysPass()
    {
        const QDate now = m().date;
        for (const QDate &later : dates(further)) {
            if (later <= now) continue;
            for (Payer &p : payers) p.m.date = later;
            return QStringLiteral("the window at %1").arg(later.toString(QStringLiteral("dd.MM.yyyy")));
        }
        return {};
    }

    QString step()
    {
        if (further && payers.size() > 1) acting = int(random() % payers.size());
        const int r = int(random() % 100);
        if (r < 30) return collection(false);
        if (r < 38) return collection(true);
        if (r < 52) return cancellation();
        if (r < 64) return reassessment(false);
        if (r < 69) return reassessment(true);
        if (r < 81) return debit();
        if (r < 87) return fee();
        if (r < 90) return daysPass();
        return collection(false);
    }

    // A taxpayer of the case, assessed from a random declaration.
    QString addPayer(bool increases, const QDate &date)
    {
        Payer p;
        p.m.company = chance(20);
        p.m.increases = increases;
        p.m.date = date;
        p.id = addTaxpayer(QStringLiteral("POPESCU ION"), p.m.company ? "JURIDICA" : "FIZICA", increases ? "NU" : "DA");
        payers << p;
        acting = int(payers.size()) - 1;
        std::array<qint64, 4> arrears{}, credit{};
        for (int g = 0; g < 4; ++g) {
            arrears[g] = chance(40) ? pick(1, 200) : 0;
            credit[g] = chance(35) ? pick(1, 250) : 0;
        }
        const qint64 cars = pick(0, 3), units = pick(1, 4);
        trail << QStringLiteral("%1 %2%3, the window at %4")
                     .arg(p.m.company ? "a company" : "a person")
                     .arg(p.id)
                     .arg(increases ? QStringLiteral(" with increases") : QString())
                     .arg(date.toString(QStringLiteral("dd.MM.yyyy")));
        QStringList opening;
        for (int g = 0; g < 4; ++g)
            if (arrears[g] || credit[g])
                opening << QStringLiteral("%1 arrears %2 credit %3")
                               .arg(core::TaxKindNames[g])
                               .arg(arrears[g])
                               .arg(credit[g]);
        trail << QStringLiteral("declared %1 cars, %2 units%3%4")
                     .arg(cars)
                     .arg(units)
                     .arg(opening.isEmpty() ? QString() : QStringLiteral(", "), opening.join(", "));
        return assess(cars, units, arrears, credit, false) ? QString() : QStringLiteral("not assessed");
    }

    // One case: its taxpayers assessed from a random declaration, then
    // steps. Empty when every step kept to the model.
    QString play(const Found &c, int &steps)
    {
        further = c.further;
        random.seed((further ? kFurtherSeed : kSeed) + unsigned(c.number));
        payers.clear();
        trail.clear();
        QString failure;
        if (!further) {
            // The first model: one person or company without increases.
            static const QDate starts[] = {QDate(2022, 1, 15), QDate(2022, 3, 10), QDate(2022, 3, 31),
                                           QDate(2022, 4, 1), QDate(2022, 5, 16)};
            Payer p;
            p.m.company = chance(20);
            p.m.date = starts[chance(70) ? 1 + random() % 2 : random() % 5];
            p.id = addTaxpayer(QStringLiteral("POPESCU ION"), p.m.company ? "JURIDICA" : "FIZICA", "DA");
            payers << p;
            acting = 0;
            std::array<qint64, 4> arrears{}, credit{};
            for (int g = 0; g < 4; ++g) {
                arrears[g] = chance(40) ? pick(1, 200) : 0;
                credit[g] = chance(35) ? pick(1, 250) : 0;
            }
            const qint64 cars = pick(0, 3), units = pick(1, 4);
            trail << QStringLiteral("%1 %2, the window at %3")
                         .arg(p.m.company ? "a company" : "a person")
                         .arg(p.id)
                         .arg(p.m.date.toString(QStringLiteral("dd.MM.yyyy")));
            QStringList opening;
            for (int g = 0; g < 4; ++g)
                if (arrears[g] || credit[g])
                    opening << QStringLiteral("%1 arrears %2 credit %3")
                                   .arg(core::TaxKindNames[g])
                                   .arg(arrears[g])
                                   .arg(credit[g]);
            trail << QStringLiteral("declared %1 cars, %2 units%3%4")
                         .arg(cars)
                         .arg(units)
                         .arg(opening.isEmpty() ? QString() : QStringLiteral(", "), opening.join(", "));
            if (!assess(cars, units, arrears, credit, false)) failure = QStringLiteral("not assessed");
        } else {
            const QVector<QDate> &all = dates(true);
            const QDate date = all[int(random() % all.size())];
            const int count = 1 + int(random() % 3);
            for (int n = 0; n < count && failure.isEmpty(); ++n) failure = addPayer(chance(75), date);
        }
        QStringList diff = failure.isEmpty() ? check() : QStringList{failure};
        for (int n = 0; diff.isEmpty(); ++n) {
            if (n == kSteps) break;
            ++steps;
            const QString what = step();
            if (what.isEmpty()) continue;
            const QString who = payers.size() > 1 ? QStringLiteral("taxpayer %1: ").arg(id()) : QString();
            trail << QStringLiteral("%1. %2%3").arg(n + 1).arg(who, what.startsWith('!') ? what.mid(1) : what);
            if (what.startsWith('!')) {
                diff << what.mid(1);
                break;
            }
            diff = check();
        }
        // The town's run assesses only the taxpayers of the case.
        for (const Payer &p : payers)
            exec(QStringLiteral("DELETE FROM %1 WHERE IDGOS=%2").arg(dataPath("Gospodar.dbf")).arg(p.id));
        if (diff.isEmpty()) return {};
        return QStringLiteral("%1case %2 (seed %3, %4BIRLOVA_MONEY_CASE=%2):\n  %5\n  differs:\n    %6")
            .arg(further ? QString() : QStringLiteral("first model's "))
            .arg(c.number)
            .arg((further ? kFurtherSeed : kSeed) + unsigned(c.number))
            .arg(further ? QString() : QStringLiteral("BIRLOVA_MONEY_PLAIN=1 "))
            .arg(trail.join("\n  "), diff.join("\n    "));
    }
};

} // namespace

TEST_F(MoneyModelTest, EveryStepKeepsToTheModel)
{
    QVector<Found> cases;
    const bool plain = qEnvironmentVariableIsSet("BIRLOVA_MONEY_PLAIN");
    if (qEnvironmentVariableIsSet("BIRLOVA_MONEY_CASE")) {
        cases.append({qEnvironmentVariableIntValue("BIRLOVA_MONEY_CASE"), !plain});
    } else if (qEnvironmentVariableIsSet("BIRLOVA_MONEY_CASES")) {
        const int first = qEnvironmentVariableIntValue("BIRLOVA_MONEY_FIRST");
        for (int c = 0; c < qEnvironmentVariableIntValue("BIRLOVA_MONEY_CASES"); ++c) cases.append({first + c, !plain});
    } else {
        for (const bool further : {false, true})
            for (int c = 0; c < kCases; ++c) cases.append({c, further});
        for (const Found &c : kFoundCases) cases << c;
    }
    int steps = 0, failed = 0;
    for (const Found &c : cases) {
        const QString failure = play(c, steps);
        if (failure.isEmpty()) continue;
        ++failed;
        ADD_FAILURE() << failure.toStdString();
        if (failed >= 5 && !qEnvironmentVariableIsSet("BIRLOVA_MONEY_ALL")) break;
    }
    std::printf("%d cases, %d steps, %d cases differ from the model\n", int(cases.size()), steps, failed);
}
