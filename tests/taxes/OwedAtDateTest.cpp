// The one rule of what is owed at a date under its four policies: random
// rows on which the policies' switches agree give the same amounts; the
// wrappers the payment window, the documents and the year end call give
// what the rule gives; the rounded-up first instalment worked by hand.
#include "taxes/AmountsDue.h"
#include "taxes/DocumentAmountsDue.h"
#include "taxes/OwedAtDate.h"
#include "taxes/OwedAtYearEnd.h"
#include <gtest/gtest.h>
#include <random>

using namespace taxes;

namespace {

struct Random {
    std::mt19937 rnd{20261213};
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); }

    records::BalanceRow balance()
    {
        records::BalanceRow b;
        b.grupa = QStringLiteral("Impozit pe cladiri");
        b.suma = pick(0, 3) ? pick(0, 2000) : pick(0, 60);
        b.rest = pick(0, int(b.suma));
        b.reduc = pick(0, 2) ? 0 : pick(0, int(b.suma / 10) + 1);
        b.scutire = pick(0, 6) ? 0 : pick(1, 300);
        b.dator = pick(0, 2) ? pick(0, 900) : 0;
        b.depoz = pick(0, 3) ? 0 : pick(1, 900);
        b.major = pick(0, 2) ? 0 : pick(1, 90);
        return b;
    }
    records::DebtRow fee()
    {
        records::DebtRow d;
        d.suma = pick(-50, 400);
        d.rest = pick(-50, 400);
        d.reduc = pick(0, 2) ? 0 : pick(0, 40);
        return d;
    }
    records::DebitRow debit()
    {
        static const char *categs[] = {"Cumparare", "Majorare", "Taxa", "Vanzare", "Reducere"};
        records::DebitRow d;
        d.categ = QLatin1String(categs[pick(0, 4)]);
        d.sumac = pick(0, 4) ? pick(-300, 900) : 0;
        d.pendata = pick(0, 8) ? QDate(2021, 6, 1).addDays(pick(0, 700)) : QDate();
        return d;
    }
    OwedAt at()
    {
        OwedAt a;
        a.fiscalYear = 2016 + pick(0, 8); // 2016 and 2020 have their first due date on 30.06
        a.at = QDate(a.fiscalYear, 1, 1).addDays(pick(0, 400));
        a.person = pick(0, 1);
        a.noIncrease = pick(0, 5) == 0;
        a.bonusForCompanies = pick(0, 1);
        a.bonusUnder50 = pick(0, 1);
        return a;
    }
};

bool same(const OwedMainTax &a, const OwedMainTax &b)
{
    return a.cur1 == b.cur1 && a.ram1 == b.ram1 && a.major1 == b.major1 && a.red1 == b.red1 && a.scut1 == b.scut1
           && a.deplata == b.deplata;
}

std::string show(const records::BalanceRow &b, const OwedAt &a)
{
    return QStringLiteral("suma %1 rest %2 reduc %3 scutire %4 dator %5 depoz %6 major %7 at %8 person %9")
        .arg(b.suma)
        .arg(b.rest)
        .arg(b.reduc)
        .arg(b.scutire)
        .arg(b.dator)
        .arg(b.depoz)
        .arg(b.major)
        .arg(a.at.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(a.person)
        .toStdString();
}

} // namespace

TEST(OwedAtDate, PoliciesAgreeWhereTheirSwitchesAgree)
{
    Random r;
    int bonusesSeen = 0, increasesSeen = 0;
    for (int n = 0; n < 20000; ++n) {
        const records::BalanceRow b = r.balance();
        OwedAt a = r.at();
        // The window sets a credit against the recorded increases before
        // the instalments, as the distribution does, and the documents owe
        // what the window owes, so they do too; the year's end does not.
        // Without both the order does not matter.
        OwedPolicy instalmentsFirst = WindowPolicy;
        instalmentsFirst.creditPaysRecordedIncreasesFirst = false;
        const OwedMainTax window = OwedOnMainTax(b, a, WindowPolicy, false);
        if (b.depoz <= 0 || b.major <= 0) {
            ASSERT_TRUE(same(window, OwedOnMainTax(b, a, instalmentsFirst, false))) << show(b, a);
        }
        const OwedMainTax document = OwedOnMainTax(b, a, DocumentPolicy);
        const OwedMainTax note = OwedOnMainTax(b, a, NotePolicy);
        // Every policy: the total is its parts, and the record is kept.
        for (const OwedMainTax *o : {&window, &document, &note}) {
            ASSERT_EQ(o->deplata, o->ram1 + o->cur1 + o->major1) << show(b, a);
            ASSERT_EQ(o->rec.suma, b.suma);
            ASSERT_EQ(o->rec.grupa, b.grupa);
        }
        // The window gives a person the bonus whatever the amount when
        // Bonificatie50 is on, as the documents do.
        if (a.person && a.bonusUnder50) {
            ASSERT_TRUE(same(window, document)) << show(b, a);
        }
        // Nobody's bonus: a company without BonifPJ; the documents, the notes.
        if (!a.person && !a.bonusForCompanies) {
            ASSERT_TRUE(same(window, note)) << show(b, a);
        }
        if (!a.person) {
            ASSERT_TRUE(same(document, note)) << show(b, a);
        }
        // The bonus is over after the first due date: every policy agrees,
        // and the year's end is one of them.
        if (a.at > a.firstDue()) {
            ASSERT_TRUE(same(window, note)) << show(b, a);
            ASSERT_TRUE(same(document, note)) << show(b, a);
            ASSERT_EQ(window.red1, 0);
        }
        // A bonus already granted on the group counts as none.
        ASSERT_TRUE(same(OwedOnMainTax(b, a, WindowPolicy, true),
                         [&] {
                             OwedAt c = a;
                             c.person = false;
                             c.bonusForCompanies = false;
                             return OwedOnMainTax(b, c, WindowPolicy, false);
                         }()))
            << show(b, a);
        bonusesSeen += window.red1 > 0 && b.rest > 0;
        increasesSeen += note.major1 > b.major;

        // At 31 December the year-end rule is the notes' with a credit
        // lowering the instalments first.
        a.at = QDate(a.fiscalYear, 12, 31);
        const YearEndTax y = OwedAtYearEnd(b, a.noIncrease, a.fiscalYear);
        OwedPolicy noteInstalmentsFirst = NotePolicy;
        noteInstalmentsFirst.creditPaysRecordedIncreasesFirst = false;
        const OwedMainTax atEnd = OwedOnMainTax(b, a, noteInstalmentsFirst);
        ASSERT_EQ(y.deplata, atEnd.deplata) << show(b, a);
        ASSERT_EQ(y.major1, atEnd.major1) << show(b, a);
        ASSERT_EQ(y.cur1, atEnd.cur1) << show(b, a);
        ASSERT_EQ(y.ram1, atEnd.ram1) << show(b, a);
        ASSERT_TRUE(same(OwedOnMainTax(b, a, instalmentsFirst, false), atEnd)) << show(b, a);
    }
    EXPECT_GT(bonusesSeen, 200);
    EXPECT_GT(increasesSeen, 3000);
}

TEST(OwedAtDate, FeesAndDebitsAgreeWhereTheirSwitchesAgree)
{
    Random r;
    for (int n = 0; n < 20000; ++n) {
        const records::DebtRow d = r.fee();
        const OwedFee window = OwedOnFee(d, WindowPolicy), document = OwedOnFee(d, DocumentPolicy);
        // Every policy owes the same on a fee line; only where its bonus
        // shows differs.
        ASSERT_EQ(window.deplata, document.deplata);
        ASSERT_EQ(OwedOnFee(d, YearEndPolicy).deplata, document.deplata);
        ASSERT_EQ(FeeOwedAtYearEnd(d), document.deplata);
        ASSERT_EQ(window.cur1 - d.reduc, document.cur1);
        ASSERT_EQ(window.rest1, document.rest1);

        const records::DebitRow e = r.debit();
        OwedAt a = r.at();
        const OwedDebit w = OwedOnDebit(e, a, WindowPolicy), doc = OwedOnDebit(e, a, DocumentPolicy);
        const OwedDebit end = OwedOnDebit(e, a, YearEndPolicy);
        for (const OwedDebit *o : {&w, &doc, &end}) ASSERT_EQ(o->deplata, e.sumac + o->major);
        const bool purchase = e.categ == QLatin1String("Cumparare") || e.categ == QLatin1String("Majorare");
        if (purchase && !a.noIncrease) {
            ASSERT_EQ(w.major, doc.major);
        }
        if (purchase) {
            ASSERT_EQ(doc.major, end.major);
        }
        if (e.categ == QLatin1String("Taxa") && !a.noIncrease) {
            ASSERT_EQ(w.major, end.major);
        }
        if (!purchase && e.categ != QLatin1String("Taxa")) {
            ASSERT_EQ(w.major, 0);
        }
        if (!purchase) {
            ASSERT_EQ(doc.major, 0);
        }
        if (a.noIncrease) {
            ASSERT_EQ(w.major, 0);
        }
        if (e.sumac <= 0) {
            ASSERT_EQ(end.major, 0);
        }
    }
}

TEST(OwedAtDate, WrappersGiveTheRule)
{
    Random r;
    for (int n = 0; n < 5000; ++n) {
        const records::BalanceRow b = r.balance();
        const OwedAt a = r.at();
        const bool granted = r.pick(0, 3) == 0;

        MainTaxDue m;
        m.rec = b;
        m.achitat = 7;
        ComputeMainTaxRow(m, a, granted);
        ASSERT_TRUE(same(m, OwedOnMainTax(b, a, WindowPolicy, granted))) << show(b, a);
        ASSERT_EQ(m.achitat, 0);

        DocumentMainTax d;
        d.suma = b.suma;
        d.rest = b.rest;
        d.reduc = b.reduc;
        d.scutire = b.scutire;
        d.dator = b.dator;
        d.depoz = b.depoz;
        d.major = b.major;
        DocumentDueContext c;
        c.at = a.at;
        c.fiscalYear = a.fiscalYear;
        c.person = a.person;
        c.noIncreases = a.noIncrease;
        DocumentMainTaxRow(d, c);
        const OwedMainTax o = OwedOnMainTax(b, a, DocumentPolicy);
        ASSERT_EQ(d.cur1, o.cur1);
        ASSERT_EQ(d.ram1, o.ram1);
        ASSERT_EQ(d.major1, o.major1);
        ASSERT_EQ(d.red1, o.red1);
        ASSERT_EQ(d.deplata, o.deplata);

        // The notes: without the bonus, as when REDUC is passed as 0.
        c.withoutBonus = true;
        DocumentMainTaxRow(d, c);
        const OwedMainTax n = OwedOnMainTax(b, a, NotePolicy);
        ASSERT_EQ(d.deplata, n.deplata);
        ASSERT_EQ(d.red1, 0);
        c.withoutBonus = false;
        d.reduc = 0;
        DocumentMainTaxRow(d, c);
        ASSERT_EQ(d.deplata, n.deplata);
        ASSERT_EQ(d.cur1, n.cur1);
    }
}

TEST(OwedAtDate, FirstInstalmentRoundedUpAndTheOneIncrease)
{
    const struct {
        qint64 amount, first;
    } cases[] = {{51, 26}, {75, 38}, {100, 50}, {101, 51}, {1, 1}, {0, 0}};
    for (const auto &c : cases) EXPECT_EQ(FirstInstalmentRoundedUp(c.amount), c.first) << c.amount;
    // 1000 due 31.03.2022, at 15.05: 2 months x 1 % = 20; off: 0; past the
    // year: counted to 31.12 (9 months).
    EXPECT_EQ(IncreaseDue(1000, QDate(2022, 3, 31), QDate(2022, 5, 15), 2022), 20);
    EXPECT_EQ(IncreaseDue(1000, QDate(2022, 3, 31), QDate(2022, 5, 15), 2022, true), 0);
    EXPECT_EQ(IncreaseDue(1000, QDate(2022, 3, 31), QDate(2023, 2, 1), 2022), 90);
    EXPECT_EQ(IncreaseDue(1000, QDate(2022, 3, 31), QDate(2022, 3, 31), 2022), 0);
}

// Money paid beyond what a column owes is credit; a credit given back
// beyond what it was is owed, without an increase. Payment window, a
// person; at 10.03.2022 the bonus holds, at 31.12.2022 arrears bear 12 %.
TEST(OwedAtDate, MoneyPaidBeyondAColumnIsCredit)
{
    struct Case {
        const char *why;
        QDate at;
        qint64 suma, rest, reduc, dator, depoz, major, scutire;
        qint64 ram1, cur1, major1, deplata;
    };
    const QDate mar10(2022, 3, 10), dec31(2022, 12, 31);
    // clang-format off
    const Case cases[] = {
        // 180 less the 40 paid beyond arrears declared anew lower
        {"arrears lowered below what was paid", mar10, 200, 200, 20, -40, 0, 0, 0, -40, 180, 0, 140},
        // shown in the current column, as credit all the same
        {"the year's tax lowered below what was paid", mar10, 0, -100, 0, 0, 0, 0, 0, 0, -100, 0, -100},
        // paid 30 beyond the tax, which lowers the arrears of 100 that bear
        // 12 % at 31.12: 12 % of 70 = 8.4, 8
        {"beside arrears", dec31, 50, -30, 0, 100, 0, 0, 0, 100, -30, 8, 78},
        // only the 100 of arrears bears its 12 %
        {"a credit given back beyond what it was", dec31, 0, 0, 0, 100, -20, 0, 0, 120, 0, 12, 132},
        // 100 less the 15 paid beyond the increases: 85, and 12 % of it
        {"increases lowered below what was paid", dec31, 0, 0, 0, 100, 0, -15, 0, 85, 0, 10, 95},
        {"an exempted row's REST stays out", mar10, 70, -50, 0, 0, 0, 0, 30, 0, 0, 0, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        records::BalanceRow b;
        b.suma = c.suma;
        b.rest = c.rest;
        b.reduc = c.reduc;
        b.dator = c.dator;
        b.depoz = c.depoz;
        b.major = c.major;
        b.scutire = c.scutire;
        OwedAt a;
        a.at = c.at;
        const OwedMainTax o = OwedOnMainTax(b, a, WindowPolicy);
        EXPECT_EQ(o.ram1, c.ram1) << c.why;
        EXPECT_EQ(o.cur1, c.cur1) << c.why;
        EXPECT_EQ(o.major1, c.major1) << c.why;
        EXPECT_EQ(o.deplata, c.deplata) << c.why;
    }
}
