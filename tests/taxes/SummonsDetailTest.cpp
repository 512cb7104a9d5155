// The summons export's rows, worked by hand for 2022 (first due date 31.03,
// second 30.09; 1 % a month since 2016, rounded half away from zero).
#include "taxes/SummonsDetail.h"
#include <gtest/gtest.h>

using namespace taxes;

namespace {

// `recorded`: the row's MAJOR, among major1.
MainTaxDue tax(qint64 suma, qint64 cur1, qint64 ram1, qint64 major1, qint64 recorded = 0)
{
    MainTaxDue r;
    r.rec.grupa = QStringLiteral("Impozit pe cladiri");
    r.rec.suma = suma;
    r.rec.major = recorded;
    r.cur1 = cur1;
    r.ram1 = ram1;
    r.major1 = major1;
    return r;
}

FeeDue fee(qint64 rest, qint64 suma, qint64 reduc = 0)
{
    FeeDue f;
    f.rec.grupa = QStringLiteral("Taxa salubrizare");
    f.rec.docjus = QStringLiteral("Decizia 7");
    f.rec.dindata = QDate(2022, 1, 15);
    f.rec.rest = rest;
    f.rec.suma = suma;
    f.rec.reduc = reduc;
    return f;
}

QStringList text(const QVector<SummonsDetailRow> &rows)
{
    QStringList out;
    for (const SummonsDetailRow &r : rows)
        out << QStringLiteral("%1 %2 %3/%4/%5 %6")
                   .arg(r.grupa.left(4), r.termen.toString("dd.MM"))
                   .arg(r.ramasita)
                   .arg(r.curent)
                   .arg(r.accesorii)
                   .arg(r.docjus);
    return out;
}

} // namespace

TEST(SummonsDetail, RowsOverTheEdgeCases)
{
    struct Case {
        const char *name;
        QDate today;
        bool noIncrease;
        QVector<MainTaxDue> taxes;
        QVector<FeeDue> fees;
        QStringList rows;
        qint64 total;
    };
    // clang-format off
    const Case cases[] = {
        // Exactly 50 lei is one instalment here (the grid splits it 25/25):
        // 50 × 1 % × 1 month = 0.5, rounded to 1.
        {"50 lei, one instalment", QDate(2022, 4, 15), false, {tax(50, 50, 0, 1)}, {},
         {"Impo 31.03 0/50/1 "}, 51},
        // 101 with 30 paid: 51 − 30 = 21 (the grid halves to 50/51) and 50;
        // 21 × 7 % = 1.47 → 1, 50 × 1 % = 0.5 → 1; no arrears row.
        {"101 lei, 30 paid", QDate(2022, 10, 15), false, {tax(101, 71, 0, 2)}, {},
         {"Impo 31.03 0/21/1 ", "Impo 30.09 0/50/1 "}, 73},
        // Before the first due date: arrears and fees only; the fee's
        // reduction is not subtracted.
        {"before the first due date", QDate(2022, 3, 10), false, {tax(200, 200, 100, 3)}, {fee(10, 20, 5)},
         {"Impo 31.12 100/0/3 ", "Taxa 15.01 10/20/0 Decizia 7"}, 133},
        // Arrears 100 with increases 12, first instalment 50 with 3 (6
        // months), a fee of 20: 185.
        {"returned total", QDate(2022, 9, 15), false, {tax(100, 100, 100, 15)}, {fee(0, 20)},
         {"Impo 31.12 100/0/12 ", "Impo 31.03 0/50/3 ", "Taxa 15.01 0/20/0 Decizia 7"}, 185},
        // No increases for a taxpayer who owes none: the instalments carry
        // none and the arrears row asks for none.
        {"no-increase taxpayer", QDate(2022, 10, 15), true, {tax(200, 200, 100, 0)}, {},
         {"Impo 31.12 100/0/0 ", "Impo 31.03 0/100/0 ", "Impo 30.09 0/100/0 "}, 300},
        {"no-increase taxpayer without arrears", QDate(2022, 10, 15), true, {tax(200, 200, 0, 0)}, {},
         {"Impo 31.03 0/100/0 ", "Impo 30.09 0/100/0 "}, 200},
        // A credit of 30 lowers the first instalment: 20 × 7 % = 1.4 → 1.
        {"credit on the first instalment", QDate(2022, 10, 15), false, {tax(100, 100, -30, 2)}, {},
         {"Impo 31.03 0/20/1 ", "Impo 30.09 0/50/1 "}, 72},
        // A credit of 70 empties the first and lowers the second to 30.
        {"credit into the second instalment", QDate(2022, 10, 15), false, {tax(100, 100, -70, 0)}, {},
         {"Impo 30.09 0/30/0 "}, 30},
        // A credit above both leaves nothing to ask.
        {"credit above the year", QDate(2022, 10, 15), false, {tax(100, 100, -120, 0)}, {}, {}, 0},
        // The increases of the grid above the instalments' stay on the
        // arrears row, even alone.
        {"increases without arrears", QDate(2022, 3, 10), false, {tax(100, 100, 0, 4)}, {},
         {"Impo 31.12 0/0/4 "}, 4},
        // A credit of 50 beside recorded increases of 20 pays them first:
        // nothing to ask before the first due date; after the second the
        // 30 left lowers the first instalment to 120: 120 × 8 % = 9.6 → 10,
        // 150 × 2 % = 3, as the window's 283 (major1 20 + 13).
        {"credit beside recorded increases, in March", QDate(2022, 3, 15), false, {tax(300, 300, -50, 20, 20)}, {},
         {}, 0},
        {"credit beside recorded increases, in November", QDate(2022, 11, 15), false,
         {tax(300, 300, -50, 33, 20)}, {}, {"Impo 31.03 0/120/10 ", "Impo 30.09 0/150/3 "}, 283},
    };
    // clang-format on
    for (const Case &c : cases) {
        DueContext today;
        today.at = c.today;
        today.fiscalYear = 2022;
        today.noIncrease = c.noIncrease;
        const QVector<SummonsDetailRow> rows = SummonsDetailRows(c.taxes, c.fees, today);
        EXPECT_EQ(text(rows), c.rows) << c.name;
        qint64 total = 0;
        for (const SummonsDetailRow &r : rows) total += r.total();
        EXPECT_EQ(total, c.total) << c.name;
    }
}
