// The distribution of a payment over a taxpayer's rows in 2022 (first due
// date 31.03, second 30.09, arrears due 31.12.2021), worked by hand.
#include "taxes/PaymentDistribution.h"
#include <gtest/gtest.h>
#include <random>

using namespace taxes;

namespace {

DistributionContext ctxAt(int y, int m, int d, DocumentKind kind = DocumentKind::Receipt)
{
    DistributionContext c;
    c.due.at = QDate(y, m, d);
    c.due.fiscalYear = 2022;
    c.kind = kind;
    return c;
}

// A main-tax row as the grid computed it at the context's date.
MainTaxDue taxRow(const DistributionContext &c, qint64 suma, qint64 rest, qint64 reduc, qint64 dator, qint64 depoz,
                  qint64 major, qint64 paid, qint64 scutire = 0)
{
    MainTaxDue r;
    r.rec.idres = 5;
    r.rec.grupa = QStringLiteral("Impozit pe cladiri");
    r.rec.suma = suma;
    r.rec.rest = rest;
    r.rec.reduc = reduc;
    r.rec.dator = dator;
    r.rec.depoz = depoz;
    r.rec.major = major;
    r.rec.scutire = scutire;
    ComputeMainTaxRow(r, c.due, false);
    r.achitat = paid;
    return r;
}

struct Parts {
    qint64 restanta, majorest, depozit, curent, major, reducere;
};

void expectLines(const QVector<DocumentLine> &got, std::initializer_list<Parts> want, const char *why)
{
    ASSERT_EQ(got.size(), qsizetype(want.size())) << why;
    int i = 0;
    for (const Parts &p : want) {
        const DocumentLine &l = got[i++];
        EXPECT_EQ(l.restanta, p.restanta) << why << " line " << i;
        EXPECT_EQ(l.majorest, p.majorest) << why << " line " << i;
        EXPECT_EQ(l.depozit, p.depozit) << why << " line " << i;
        EXPECT_EQ(l.curent, p.curent) << why << " line " << i;
        EXPECT_EQ(l.major, p.major) << why << " line " << i;
        EXPECT_EQ(l.reducere, p.reducere) << why << " line " << i;
    }
}

} // namespace

TEST(PaymentDistribution, DocumentKindFromTheSigns)
{
    EXPECT_EQ(KindRefusal(0, 0), QStringLiteral("Nu aveti nimic operat!"));
    EXPECT_EQ(KindRefusal(100, 80), QStringLiteral("Nota contabila nu se inchide cu 0!"));
    EXPECT_EQ(KindOfDocument(100, 100), DocumentKind::Note);
    EXPECT_EQ(KindOfDocument(0, 30), DocumentKind::PaymentOrder);
    EXPECT_EQ(KindOfDocument(30, 0), DocumentKind::Receipt);
    EXPECT_FALSE(KindOfDocument(100, 80).has_value());
    EXPECT_EQ(DocumentTypeLetter(DocumentKind::Note), QStringLiteral("N"));
    EXPECT_EQ(DocumentTypeLetter(DocumentKind::PaymentOrder), QStringLiteral("O"));
    EXPECT_EQ(DocumentTypeLetter(DocumentKind::Receipt), QStringLiteral("C"));
}

TEST(PaymentDistribution, SharesTiesToEvenAmountsHalfAway)
{
    EXPECT_EQ(ShareOf(56, 112), 5000);
    EXPECT_EQ(ShareOf(1, 3), 3333);
    EXPECT_EQ(ShareOf(1, 8), 1250);
    EXPECT_EQ(ShareOf(1, 80000), 0); // 0.125 of a ten-thousandth
    EXPECT_EQ(ShareOf(3, 80000), 0); // 0.375
    EXPECT_EQ(ShareOf(5, 40000), 1); // 1.25
    EXPECT_EQ(ShareOf(3, 20000), 2); // 1.5 -> 2
    EXPECT_EQ(ShareOf(5, 20000), 2); // 2.5 -> 2 (even)
    EXPECT_EQ(AtShare(5, 5000), 3);  // 2.5 -> 3
    EXPECT_EQ(AtShare(-5, 5000), -3);
    EXPECT_EQ(AtShare(100, 3333), 33);
}

TEST(PaymentDistribution, MainTaxRows)
{
    struct Case {
        const char *why;
        DistributionContext ctx;
        qint64 suma, rest, reduc, dator, depoz, major, paid;
        std::initializer_list<Parts> lines;
        qint64 newRest, newDator, newDepoz, newMajor;
    };
    const DistributionContext dec31 = ctxAt(2022, 12, 31);
    const DistributionContext mar10 = ctxAt(2022, 3, 10);
    DistributionContext noInc = ctxAt(2022, 5, 15);
    noInc.due.noIncrease = true;
    // clang-format off
    const Case cases[] = {
        // arrears 100 bear 12 % at 31.12: 112, then 38 into credit
        {"arrears with their increase, then credit", dec31, 200, 0, 0, 100, 0, 0, 150,
         {{100, 0, 0, 0, 12, 0}, {0, 0, 38, 0, 0, 0}}, 0, 0, 38, 0},
        // share 56/112 = 5000: 50 on arrears, 6 on the increase
        {"part of the arrears", dec31, 200, 0, 0, 100, 0, 0, 56, {{50, 0, 0, 0, 6, 0}}, 0, 50, 0, 0},
        // recorded 20: R = 100 + 20 + 12 = 132, share 66/132 = 5000
        {"part of arrears and recorded increases", dec31, 200, 0, 0, 100, 0, 20, 66, {{50, 10, 0, 0, 6, 0}}, 0, 50, 0, 10},
        {"the rest less the bonus before the first due date", mar10, 200, 200, 20, 0, 0, 0, 180,
         {{0, 0, 0, 200, 0, 20}}, 0, 0, 0, 0},
        {"a leu short of it: no bonus", mar10, 200, 200, 20, 0, 0, 0, 179, {{0, 0, 0, 179, 0, 0}}, 21, 0, 0, 0},
        {"more than the rest less the bonus", mar10, 200, 200, 20, 0, 0, 0, 190, {{0, 0, 10, 200, 0, 20}}, 0, 0, 10, 0},
        // first 50 + 5, second 51 + 2, and 5 more
        {"both instalments after the second due date", dec31, 101, 101, 0, 0, 0, 0, 113,
         {{0, 0, 0, 50, 5, 0}, {0, 0, 0, 51, 2, 0}, {0, 0, 5, 0, 0, 0}}, 0, 0, 5, 0},
        // first instalment 50 + 5 = 55: 30 at share 5455 -> increase 3, current 27
        {"part of the first instalment after the second due date", dec31, 101, 101, 0, 0, 0, 0, 30,
         {{0, 0, 0, 27, 3, 0}}, 74, 0, 0, 0},
        // between the due dates: first 100 + 2 % (2 months) = 102 of REST 200 + 2
        {"between the due dates, all of it", ctxAt(2022, 5, 15), 200, 200, 0, 0, 0, 0, 210,
         {{0, 0, 8, 200, 2, 0}}, 0, 0, 8, 0},
        {"between the due dates, past the first instalment", ctxAt(2022, 5, 15), 200, 200, 0, 0, 0, 0, 150,
         {{0, 0, 0, 148, 2, 0}}, 52, 0, 0, 0},
        {"between the due dates, part of the first", ctxAt(2022, 5, 15), 200, 200, 0, 0, 0, 0, 51,
         {{0, 0, 0, 50, 1, 0}}, 150, 0, 0, 0},
        {"a credit settles the year's tax, no line", mar10, 200, 120, 0, 0, 50, 0, 0, {}, 70, 0, 0, 0},
        {"a row still in credit takes the amount as credit", mar10, 200, 0, 0, 0, 50, 0, 30,
         {{0, 0, 30, 0, 0, 0}}, 0, 0, 80, 0},
        // a credit of 30 against arrears 20 and recorded increases 15
        {"a small credit lowers the arrears, then the increases", mar10, 0, 0, 0, 20, 30, 15, 0, {}, 0, 0, 0, 5},
        {"a credit paid back", ctxAt(2022, 5, 15, DocumentKind::PaymentOrder), 0, 0, 0, 0, 30, 0, -30,
         {{0, 0, -30, 0, 0, 0}}, 0, 0, 0, 0},
        // without increases: arrears only, the recorded 7 stay on the balance
        {"no increases", noInc, 0, 0, 0, 100, 0, 7, 100, {{100, 0, 0, 0, 0, 0}}, 0, 0, 0, 7},
        {"no increases in the set-off", noInc, 0, 0, 0, 30, 50, 40, 0, {}, 0, 0, 20, 40},
        // money paid beyond a column is credit: the 40 paid beyond arrears
        // declared anew lower goes on the tax, 200 - 40 = 160 left, paid
        // with its bonus by 140
        {"arrears lowered below what was paid", mar10, 200, 200, 20, -40, 0, 0, 140, {{0, 0, 0, 160, 0, 20}}, 0, 0, 0, 0},
        {"increases lowered below what was paid", mar10, 0, 0, 0, 10, 0, -15, 0, {}, 0, 0, 5, 0},
        {"a tax lowered below what was paid, given back", ctxAt(2022, 5, 15, DocumentKind::PaymentOrder), 0, -100, 0,
         0, 0, 0, -100, {{0, 0, -100, 0, 0, 0}}, 0, 0, 0, 0},
        // a credit given back beyond what it was is owed with the arrears
        // and paid on them: before the year's tax (180 of 100 + 200 - 20
        // leaves 120 of the year, no bonus), and kept by a note taking from
        // the row
        {"a credit given back beyond what it was", mar10, 0, 0, 0, 0, -20, 0, 20, {{20, 0, 0, 0, 0, 0}}, 0, 0, 0, 0},
        {"a credit given back beyond what it was, before the year", mar10, 200, 200, 20, 0, -100, 0, 180,
         {{100, 0, 0, 0, 0, 0}, {0, 0, 0, 80, 0, 0}}, 120, 0, 0, 0},
        {"a note keeps what is owed", ctxAt(2022, 3, 10, DocumentKind::Note), 0, 0, 0, 0, -20, 0, -30,
         {{0, 0, -30, 0, 0, 0}}, 30, 0, -20, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        const MainTaxDue row = taxRow(c.ctx, c.suma, c.rest, c.reduc, c.dator, c.depoz, c.major, c.paid);
        NewBalance nb;
        const QVector<DocumentLine> lines = DistributeMainTax(row, c.ctx, nb);
        expectLines(lines, c.lines, c.why);
        qint64 sum = 0;
        for (const DocumentLine &l : lines) {
            sum += l.total();
            EXPECT_EQ(l.grupa, row.rec.grupa) << c.why;
            EXPECT_EQ(l.tip, DocumentTypeLetter(c.ctx.kind)) << c.why;
        }
        EXPECT_EQ(sum, c.paid) << c.why;
        EXPECT_EQ(nb.rest, c.newRest) << c.why;
        EXPECT_EQ(nb.dator, c.newDator) << c.why;
        EXPECT_EQ(nb.depoz, c.newDepoz) << c.why;
        EXPECT_EQ(nb.major, c.newMajor) << c.why;
        EXPECT_EQ(nb.suma, c.suma) << c.why;
        EXPECT_EQ(nb.reduc, c.reduc) << c.why;
        EXPECT_EQ(nb.idres, 5) << c.why;
    }
}

// An exempted row owes no current tax in the window whatever its REST: its
// REST takes neither the credit nor a payment, which goes into the credit.
// Tax 70, REST 70, exemption 30, on 10 March.
TEST(PaymentDistribution, AnExemptedRowsRestTakesNoCreditNorPayment)
{
    struct Case {
        const char *why;
        qint64 depoz, paid;
        std::initializer_list<Parts> lines;
        qint64 newRest, newDepoz;
    };
    const DistributionContext mar10 = ctxAt(2022, 3, 10);
    // clang-format off
    const Case cases[] = {
        {"a credit beside it stays whole", 30, 0, {}, 70, 30},
        {"a payment goes into the credit", 0, 25, {{0, 0, 25, 0, 0, 0}}, 70, 25},
        {"a payment beside a credit adds to it", 30, 25, {{0, 0, 25, 0, 0, 0}}, 70, 55},
    };
    // clang-format on
    for (const Case &c : cases) {
        const MainTaxDue row = taxRow(mar10, 70, 70, 0, 0, c.depoz, 0, c.paid, 30);
        EXPECT_EQ(row.deplata, -c.depoz) << c.why;
        NewBalance nb;
        expectLines(DistributeMainTax(row, mar10, nb), c.lines, c.why);
        EXPECT_EQ(nb.rest, c.newRest) << c.why;
        EXPECT_EQ(nb.depoz, c.newDepoz) << c.why;
    }
}

TEST(PaymentDistribution, NotesMoveMoneyBetweenDebts)
{
    // 20 lei from a fee without arrears (current 100) to a building tax.
    DistributionContext note = ctxAt(2022, 3, 10, DocumentKind::Note);
    FeeDue fee;
    fee.rec.grupa = QStringLiteral("Taxa salubrizare");
    fee.rec.docjus = QStringLiteral("Decizia 4");
    fee.rec.suma = 100;
    ComputeFeeRow(fee);
    fee.achitat = -20;
    const FeeResult f = DistributeFee(fee, note);
    EXPECT_EQ(f.line.curent, -20);
    EXPECT_EQ(f.line.total(), -20);
    EXPECT_EQ(f.line.tip, QStringLiteral("N"));
    EXPECT_EQ(f.line.docjus, QStringLiteral("NC"));
    EXPECT_EQ(f.line.denum, QStringLiteral("Decizia 4"));
    EXPECT_EQ(f.suma, 120);
    EXPECT_EQ(f.rest, 0);

    // The tax's bonus is dropped in a note without debits.
    const MainTaxDue tax = taxRow(note, 200, 200, 20, 0, 0, 0, 20);
    NewBalance nb;
    const QVector<DocumentLine> lines = DistributeMainTax(tax, note, nb);
    expectLines(lines, {{0, 0, 0, 20, 0, 0}}, "note onto a tax");
    EXPECT_EQ(lines[0].tip, QStringLiteral("N"));
    EXPECT_EQ(nb.rest, 180);

    // With a debit paid in the note the bonus is ERED × (SUMA − A) / 100:
    // 10 % of 30 = 3, and 30 covers REST − 3 = 27: credit 3.
    DistributionContext withDebit = note;
    withDebit.anyDebitPaid = true;
    withDebit.bonusPercent = Currency::fromLei(10);
    const MainTaxDue small = taxRow(withDebit, 60, 30, 0, 0, 0, 0, 30);
    const QVector<DocumentLine> l2 = DistributeMainTax(small, withDebit, nb);
    expectLines(l2, {{0, 0, 3, 30, 0, 3}}, "note bonus");

    // Money taken out of a tax's credit in a note.
    const MainTaxDue credit = taxRow(note, 0, 0, 0, 0, 0, 0, -20);
    const QVector<DocumentLine> l3 = DistributeMainTax(credit, note, nb);
    expectLines(l3, {{0, 0, -20, 0, 0, 0}}, "out of a tax in a note");
    EXPECT_EQ(l3[0].docjus, QStringLiteral("NC"));
    EXPECT_EQ(nb.rest, 20);
}

TEST(PaymentDistribution, FeeRows)
{
    // clang-format off
    struct { const char *why; DocumentKind kind; qint64 rest, suma, reduc, paid; Parts line; qint64 newSuma, newRest; } cases[] = {
        {"arrears and part of the current", DocumentKind::Receipt, 30, 20, 0, 40, {30, 0, 0, 10, 0, 0}, 10, 0},
        {"more than both", DocumentKind::Receipt, 30, 20, 0, 60, {30, 0, 10, 20, 0, 0}, -10, 0},
        {"part of the arrears", DocumentKind::Receipt, 30, 20, 0, 10, {10, 0, 0, 0, 0, 0}, 20, 20},
        {"with its reduction", DocumentKind::Receipt, 20, 50, 10, 60, {20, 0, 0, 40, 0, 0}, 10, 0},
        // a note paying exactly the arrears takes nothing of the current amount
        {"a note paying the arrears", DocumentKind::Note, 30, 50, 0, 30, {30, 0, 0, 0, 0, 0}, 50, 0},
        {"money back on a reduction", DocumentKind::PaymentOrder, 0, 50, 10, -10, {0, 0, 0, 0, 0, 10}, 50, 10},
    };
    // clang-format on
    for (const auto &c : cases) {
        FeeDue fee;
        fee.rec.rest = c.rest;
        fee.rec.suma = c.suma;
        fee.rec.reduc = c.reduc;
        ComputeFeeRow(fee);
        fee.achitat = c.paid;
        DistributionContext ctx = ctxAt(2022, 5, 15, c.kind);
        const FeeResult r = DistributeFee(fee, ctx);
        expectLines({r.line}, {c.line}, c.why);
        EXPECT_EQ(r.line.total(), c.paid) << c.why;
        EXPECT_EQ(r.suma, c.newSuma) << c.why;
        EXPECT_EQ(r.rest, c.newRest) << c.why;
    }
}

TEST(PaymentDistribution, DebitRows)
{
    struct {
        const char *why;
        qint64 sumac, major, paid;
        qint64 curent, lineMajor, newSumac;
    } cases[] = {
        {"half of a debit and its increase", 100, 4, 52, 50, 2, 50},
        {"all of it", 100, 4, 104, 100, 4, 0},
        {"more than all", 100, 4, 110, 106, 4, -6},
        {"a sale given back", -50, 0, -50, -50, 0, 0},
        {"part of a sale given back", -50, 0, -20, -20, 0, -30},
    };
    for (const auto &c : cases) {
        DebitDue d;
        d.rec.grupa = QStringLiteral("Impozit pe cladiri");
        d.rec.docjus = QStringLiteral("Contract 12");
        d.rec.sumac = c.sumac;
        d.major = c.major;
        d.deplata = c.sumac + c.major;
        d.achitat = c.paid;
        const DistributionContext ctx =
            ctxAt(2022, 5, 15, c.paid < 0 ? DocumentKind::PaymentOrder : DocumentKind::Receipt);
        const DebitResult r = DistributeDebit(d, ctx);
        EXPECT_EQ(r.line.curent, c.curent) << c.why;
        EXPECT_EQ(r.line.major, c.lineMajor) << c.why;
        EXPECT_EQ(r.line.total(), c.paid) << c.why;
        EXPECT_EQ(r.sumac, c.newSumac) << c.why;
        EXPECT_EQ(r.line.denum, QStringLiteral("Contract 12")) << c.why;
    }
}

TEST(PaymentDistribution, APaymentOrderGivesBackTheCreditBesideAnExemptedRow)
{
    // Credit 30 and REST 40 with an exemption: the grid shows −30, and the
    // −30 gives the credit back whole; REST stays, as the grid owes none of it.
    const DistributionContext po = ctxAt(2022, 3, 10, DocumentKind::PaymentOrder);
    const MainTaxDue row = taxRow(po, 40, 40, 0, 0, 30, 0, -30, 10);
    EXPECT_EQ(row.deplata, -30);
    NewBalance nb;
    expectLines(DistributeMainTax(row, po, nb), {{0, 0, -30, 0, 0, 0}}, "credit given back");
    EXPECT_EQ(nb.rest, 40);
    EXPECT_EQ(nb.depoz, 0);
}

// A credit beside recorded increases pays them before it lowers an
// instalment, in the window as in the distribution. At 31.12: tax 200
// unpaid, credit 50, recorded increases 30. The credit pays the 30 and its
// 20 left lower the first instalment to 80, which bears 9 % from 31.03:
// 7.2, 7; the second, 100, bears 3 % from 30.09: 3. The window owes 200 +
// 30 + 7 + 3 - 50 = 190, and 190 settles the row.
TEST(PaymentDistribution, ACreditPaysRecordedIncreasesBeforeAnInstalment)
{
    const DistributionContext dec31 = ctxAt(2022, 12, 31);
    const MainTaxDue row = taxRow(dec31, 200, 200, 0, 0, 50, 30, 190);
    EXPECT_EQ(row.major1, 40);
    EXPECT_EQ(row.deplata, 190);
    NewBalance nb;
    expectLines(DistributeMainTax(row, dec31, nb), {{0, 0, 0, 80, 7, 0}, {0, 0, 0, 100, 3, 0}}, "the instalments");
    EXPECT_EQ(nb.rest, 0);
    EXPECT_EQ(nb.depoz, 0);
    EXPECT_EQ(nb.major, 0);
}

// Over generated rows: a row's lines add up to its amount, and paying the
// grid's total leaves nothing to pay at that date, a credit beside recorded
// increases too (both set it against them before the instalments). Rows
// where the grid and the distribution are meant to differ are not
// generated: a bonus above the year's rest. Whole and partial exemptions
// are.
TEST(PaymentDistribution, PayingEveryTotalLeavesNothingDue)
{
    std::mt19937 rnd(20220531);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    int checked = 0;
    for (int n = 0; n < 4000; ++n) {
        DistributionContext ctx = ctxAt(2022, 1, 1);
        ctx.due.at = QDate(2022, 1, 1).addDays(pick(0, 364));
        ctx.due.noIncrease = pick(0, 5) == 0;
        ctx.due.person = pick(0, 3) != 0;
        ctx.due.bonusForCompanies = pick(0, 1);
        ctx.due.bonusUnder50 = pick(0, 1);
        MainTaxDue r;
        r.rec.idres = n;
        r.rec.grupa = QStringLiteral("Impozit pe cladiri");
        r.rec.suma = pick(0, 900);
        r.rec.rest = pick(0, int(r.rec.suma));
        r.rec.reduc = pick(0, int(r.rec.suma / 10));
        r.rec.dator = pick(0, 3) ? pick(0, 500) : 0;
        r.rec.depoz = pick(0, 2) ? 0 : pick(1, 400);
        r.rec.major = pick(0, 2) ? 0 : pick(1, 80);
        if (pick(0, 3) == 0) r.rec.scutire = pick(0, 1) ? r.rec.suma : pick(1, 100);
        // Declared anew lower than what was paid on them, or a credit
        // given back beyond what it was.
        if (pick(0, 5) == 0) r.rec.dator = -pick(1, 300);
        if (pick(0, 5) == 0) r.rec.depoz = -pick(1, 300);
        if (pick(0, 7) == 0) r.rec.major = -pick(1, 50);
        if (pick(0, 7) == 0) r.rec.rest = -pick(1, 300);
        ComputeMainTaxRow(r, ctx.due, false);
        if ((r.rec.rest >= 0 && r.red1 > r.rec.rest) || r.deplata == 0) continue;
        r.achitat = r.deplata;
        ctx.kind = r.deplata > 0 ? DocumentKind::Receipt : DocumentKind::PaymentOrder;
        NewBalance nb;
        const QVector<DocumentLine> lines = DistributeMainTax(r, ctx, nb);
        qint64 sum = 0;
        for (const DocumentLine &l : lines) sum += l.total();
        ASSERT_EQ(sum, r.achitat) << n;
        MainTaxDue after = r;
        after.rec.rest = nb.rest;
        after.rec.dator = nb.dator;
        after.rec.depoz = nb.depoz;
        after.rec.major = nb.major;
        ComputeMainTaxRow(after, ctx.due, false);
        ASSERT_EQ(after.deplata, 0) << n << " suma " << r.rec.suma << " rest " << r.rec.rest << " dator " << r.rec.dator
                                    << " depoz " << r.rec.depoz << " major " << r.rec.major << " at "
                                    << ctx.due.at.toString("dd.MM").toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 2000);

    for (int n = 0; n < 2000; ++n) {
        const DistributionContext ctx = ctxAt(2022, 6, 1);
        FeeDue fee;
        fee.rec.rest = pick(0, 1) ? pick(0, 300) : 0;
        fee.rec.suma = pick(0, 300);
        fee.rec.reduc = pick(0, 2) ? 0 : pick(0, 40);
        ComputeFeeRow(fee);
        if (fee.deplata == 0) continue;
        fee.achitat = fee.deplata;
        DistributionContext c = ctx;
        c.kind = fee.deplata > 0 ? DocumentKind::Receipt : DocumentKind::PaymentOrder;
        const FeeResult fr = DistributeFee(fee, c);
        ASSERT_EQ(fr.line.total(), fee.achitat) << n;
        FeeDue after = fee;
        after.rec.suma = fr.suma;
        after.rec.rest = fr.rest;
        ComputeFeeRow(after);
        ASSERT_EQ(after.deplata, 0) << n;

        DebitDue d;
        d.rec.categ = pick(0, 1) ? QStringLiteral("Cumparare") : QStringLiteral("Vanzare");
        d.rec.sumac = d.rec.categ == QLatin1String("Vanzare") ? -pick(1, 300) : pick(1, 300);
        d.rec.pendata = QDate(2022, pick(1, 12), 1);
        ComputeDebitRow(d, ctx.due);
        d.achitat = d.deplata;
        c.kind = d.deplata > 0 ? DocumentKind::Receipt : DocumentKind::PaymentOrder;
        const DebitResult dr = DistributeDebit(d, c);
        ASSERT_EQ(dr.line.total(), d.achitat) << n;
        DebitDue dAfter = d;
        dAfter.rec.sumac = dr.sumac;
        ComputeDebitRow(dAfter, ctx.due);
        ASSERT_EQ(dAfter.deplata, 0) << n;
    }
}

// Money paid beyond what a column owes (the year's tax or the arrears
// declared lower) stays on the column when a document stores the row: the
// row stored owes what the distribution left and keeps the column below 0,
// what it covers (arrears, a credit given back beyond what it was) owed
// again beside it.
TEST(PaymentDistribution, MoneyPaidBeyondAColumnStaysOnItWhenStored)
{
    struct Case {
        const char *why;
        DistributionContext ctx;
        qint64 rest, dator, depoz, major, paid;
        qint64 storedRest, storedDator, storedDepoz, storedMajor;
    };
    // clang-format off
    const Case cases[] = {
        // 150 paid on the year against arrears 100: 50 of credit, 20 of it
        // given back; 130 stays on the year, which still covers the 100
        {"a credit given back", ctxAt(2022, 5, 15, DocumentKind::PaymentOrder), -150, 100, 0, 0, -20, -130, 100, 0, 0},
        // 50 of the year on arrears 100: 50 left, 3 % (Dec. to Mar.) is
        // 1.5, 2; paying 52 leaves the 50 paid on the year where it was
        {"the arrears paid beside it", ctxAt(2022, 3, 10), -50, 100, 0, 0, 52, -50, 50, 0, 0},
        // 30 of the year on arrears 10 and recorded increases 15: the row
        // as it was
        {"arrears and increases covered", ctxAt(2022, 3, 10), -30, 10, 0, 15, 0, -30, 10, 0, 15},
        // an opening credit of 40 besides: it pays the arrears first, the
        // year's 60 kept whole covers the other 40
        {"beside a credit", ctxAt(2022, 3, 10), -60, 80, 40, 0, 0, -60, 40, 0, 0},
        // 103 of the year: 52 cover a credit given back beyond what it was,
        // 51 the arrears of 70; the 19 left paid (1 % of 19 is 0 at 15.01)
        {"beside a credit given back beyond what it was", ctxAt(2022, 1, 15), -103, 70, -52, 0, 19, -103, 51, -52, 0},
        // 16 paid beyond arrears, 14 of a credit given back beyond it: 2 of
        // credit, and 10 more; the arrears keep their 16
        {"arrears paid beyond, beside a credit given back beyond", ctxAt(2022, 3, 10), 0, -16, -14, 0, 10, 0, -16, -4,
         0},
        {"a credit of the year given back whole", ctxAt(2022, 5, 15, DocumentKind::PaymentOrder), -150, 100, 0, 0, -50,
         -100, 100, 0, 0},
        // 101 of the year beside arrears 56 and recorded increases 11, 17
        // paid into the credit: 118 pay the 56 and the 11, 51 left; the
        // year keeps its 101, taken back from the 51 and from 50 the
        // credit paid, the increases first: they owe 11 again, the arrears
        // 39 (the credit paid the arrears first)
        {"arrears and increases covered, more paid", ctxAt(2022, 5, 16), -101, 56, 0, 11, 17, -101, 39, 0, 11},
        // a credit of 7 and 44 paid beyond the arrears, the recorded
        // increase 1 and the year's 150: the credit pays the increase
        // first, which stays paid, and with the 44, 50 of the year; nothing
        // is left to keep on the arrears
        {"a credit beside arrears paid beyond", ctxAt(2022, 11, 15), 150, -44, 7, 1, 0, 100, 0, 0, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        const MainTaxDue row = taxRow(c.ctx, 0, c.rest, 0, c.dator, c.depoz, c.major, c.paid);
        NewBalance nb;
        DistributeMainTax(row, c.ctx, nb);
        records::BalanceRow netted = row.rec;
        netted.rest = nb.rest;
        netted.dator = nb.dator;
        netted.depoz = nb.depoz;
        netted.major = nb.major;
        MainTaxDue stored = row;
        stored.rec = StoredBalance(row.rec, netted, nb.setOffDator, nb.setOffMajor);
        EXPECT_EQ(stored.rec.rest, c.storedRest) << c.why;
        EXPECT_EQ(stored.rec.dator, c.storedDator) << c.why;
        EXPECT_EQ(stored.rec.depoz, c.storedDepoz) << c.why;
        EXPECT_EQ(stored.rec.major, c.storedMajor) << c.why;
        // Read again, it owes what the distribution left.
        MainTaxDue left = row;
        left.rec = netted;
        ComputeMainTaxRow(left, c.ctx.due, false);
        ComputeMainTaxRow(stored, c.ctx.due, false);
        EXPECT_EQ(stored.deplata, left.deplata) << c.why;
    }
}

// Arrears paid beyond what they were declared anew stay paid when a later
// declaration raises them again, beside a credit given back beyond what it
// was, which bears nothing. DATOR -16, DEPOZ -14 (credit 2), 10 paid into
// the credit: stored DATOR -16, DEPOZ -4. The arrears raised by 76: DATOR
// 60 bears 12 % at 31.12.2022, 7.2 = 7, and the 4 nothing: owed 64 + 7 = 71.
TEST(PaymentDistribution, ArrearsPaidBeyondStayPaidForALaterDeclaration)
{
    const DistributionContext mar10 = ctxAt(2022, 3, 10);
    const MainTaxDue row = taxRow(mar10, 0, 0, 0, -16, -14, 0, 10);
    NewBalance nb;
    DistributeMainTax(row, mar10, nb);
    records::BalanceRow netted = row.rec;
    netted.rest = nb.rest;
    netted.dator = nb.dator;
    netted.depoz = nb.depoz;
    netted.major = nb.major;
    MainTaxDue later = row;
    later.rec = StoredBalance(row.rec, netted, nb.setOffDator, nb.setOffMajor);
    later.rec.dator += 76;
    ComputeMainTaxRow(later, ctxAt(2022, 12, 31).due, false);
    EXPECT_EQ(later.major1, 7);
    EXPECT_EQ(later.deplata, 71);
}
