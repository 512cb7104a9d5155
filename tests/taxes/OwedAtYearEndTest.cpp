// The year-end carry-over into Pag8.dbf: the amounts of one balance row, the
// fees, the debits and the normalisation, worked by hand at 31.12.2021
// (after 2015 the increase is 1 % per calendar month).
#include "taxes/OwedAtYearEnd.h"
#include "taxes/AmountsDue.h"
#include <gtest/gtest.h>

using namespace taxes;

namespace {

const QString Cladiri = QStringLiteral("Impozit pe cladiri");
const QString Extravilan = QStringLiteral("Impozit pe teren extravilan");

records::BalanceRow balance(const QString &grupa, qint64 suma, qint64 rest, qint64 dator = 0, qint64 depoz = 0,
                            qint64 major = 0, qint64 scutire = 0)
{
    records::BalanceRow b;
    b.grupa = grupa;
    b.suma = suma;
    b.rest = rest;
    b.dator = dator;
    b.depoz = depoz;
    b.major = major;
    b.scutire = scutire;
    return b;
}

records::DebitRow debit(const QString &grupa, qint64 sumac, QDate pendata, const QString &categ = "Cumparare")
{
    records::DebitRow d;
    d.grupa = grupa;
    d.sumac = sumac;
    d.pendata = pendata;
    d.categ = categ;
    return d;
}

records::DebtRow fee(const QString &grupa, qint64 suma, qint64 rest, qint64 reduc = 0)
{
    records::DebtRow d;
    d.grupa = grupa;
    d.denum = grupa;
    d.docjus = QStringLiteral("HCL 7");
    d.dindata = QDate(2021, 2, 1);
    d.suma = suma;
    d.rest = rest;
    d.reduc = reduc;
    return d;
}

} // namespace

TEST(OwedAtYearEnd, OneBalanceRow)
{
    struct {
        const char *why;
        records::BalanceRow b;
        bool noIncrease;
        qint64 cur1, ram1, major1, deplata;
    } cases[] = {
        // 120 lei, 20 unpaid: the first instalment was paid; 20 x 3 % = 0.6 -> 1
        {"second instalment unpaid", balance(Cladiri, 120, 20), false, 20, 0, 1, 21},
        // below 50 lei all of it is due from 31.03: 40 x 9 % = 3.6 -> 4
        {"below 50 lei", balance(Cladiri, 40, 40), false, 40, 0, 4, 44},
        // 50 from 31.03 (4.5 -> 5) and 50 from 30.09 (1.5 -> 2): each rounded apart
        {"each instalment rounded apart", balance(Cladiri, 100, 100), false, 100, 0, 7, 107},
        // 101 lei: H1 50, H2 51; 70 unpaid: R1 19 (1.71 -> 2), R2 51 (1.53 -> 2)
        {"odd total", balance(Cladiri, 101, 70), false, 70, 0, 4, 74},
        // arrears of 200 from 31.12.2020: 12 % = 24, plus 10 recorded
        {"arrears", balance(Cladiri, 0, 0, 200, 0, 10), false, 0, 200, 34, 234},
        // a credit of 70 covers the first instalment's 50 and 20 of the second: 30 x 3 % = 0.9 -> 1
        {"credit used first", balance(Cladiri, 100, 100, 0, 70), false, 100, -70, 1, 31},
        // arrears 200 less a credit of 50: 150 x 12 % = 18
        {"arrears less credit", balance(Cladiri, 0, 0, 200, 50), false, 0, 150, 18, 168},
        // no increases at all, recorded ones dropped too
        {"no increase", balance(Cladiri, 100, 100, 200, 0, 10), true, 100, 200, 0, 300},
        // exempted: the year's tax is not due and bears no increase
        {"exempted", balance(Cladiri, 100, 100, 0, 0, 0, 100), false, 0, 0, 0, 0},
        {"nothing", balance(Cladiri, 0, 0), false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const YearEndTax t = OwedAtYearEnd(c.b, c.noIncrease, 2021);
        EXPECT_EQ(t.cur1, c.cur1) << c.why;
        EXPECT_EQ(t.ram1, c.ram1) << c.why;
        EXPECT_EQ(t.red1, 0) << c.why;
        EXPECT_EQ(t.scut1, c.b.scutire) << c.why;
        EXPECT_EQ(t.major1, c.major1) << c.why;
        EXPECT_EQ(t.deplata, c.deplata) << c.why;
    }
}

TEST(OwedAtYearEnd, GroupsAndFees)
{
    EXPECT_EQ(CarriedTaxNumber(Extravilan), 1);
    EXPECT_EQ(CarriedTaxNumber(Cladiri), 2);
    EXPECT_EQ(CarriedTaxNumber("Impozit pe teren intravilan"), 3);
    EXPECT_EQ(CarriedTaxNumber("Impozit pe mijloace de transport"), 4);
    EXPECT_EQ(CarriedTaxNumber("Alte taxe"), 0);
    EXPECT_EQ(CarriedFeeColumn("Vehicule lente"), 5);
    EXPECT_EQ(CarriedFeeColumn("Paza"), 11);
    EXPECT_EQ(CarriedFeeColumn("Amenzi"), 0);
    // unpaid fee: REST + SUMA - REDUC
    EXPECT_EQ(FeeOwedAtYearEnd(fee("Iluminat", 30, 20, 5)), 45);
    EXPECT_TRUE(IsCarriedFeeLine(fee("Iluminat", 0, 0, 5)));
    EXPECT_FALSE(IsCarriedFeeLine(fee("Iluminat", 0, 0, 0)));
    EXPECT_FALSE(IsCarriedFeeLine(fee(Cladiri, 10, 10)));
}

TEST(OwedAtYearEnd, TaxpayerCases)
{
    struct {
        const char *why;
        YearEndRows rows;
        bool withFees;
        int k; // main tax looked at, 1..4
        qint64 lin, pen, sold;
    } cases[] = {
        {"second instalment", {1, "", "", false, {balance(Cladiri, 120, 20)}, {}, {}}, false, 2, 20, 1, 0},
        {"credit only", {1, "", "", false, {balance(Cladiri, 0, 0, 0, 30)}, {}, {}}, false, 2, 0, 0, 30},
        // credit 30, purchase of 50 from 31.10.2021: 2 % of 50 = 1
        {"credit and purchase",
         {1, "", "", false, {balance(Cladiri, 0, 0, 0, 30)}, {}, {debit(Cladiri, 50, QDate(2021, 10, 31))}},
         false,
         2,
         20,
         1,
         0},
        // NOTAX: no increase of the balances, but the debit's increase stays
        {"no increase but debit",
         {1, "", "", true, {balance(Cladiri, 120, 20)}, {}, {debit(Cladiri, 100, QDate(2021, 9, 30))}},
         false,
         2,
         120,
         3,
         0},
        // a sale lowers the arrears without increase
        {"sale",
         {1,
          "",
          "",
          false,
          {balance(Extravilan, 0, 0, 100)},
          {},
          {debit(Extravilan, -40, QDate(2021, 6, 1), "Vanzare")}},
         false,
         1,
         60,
         12,
         0},
        // two rows of one group add up: 20 (+1) and 40 (+4)
        {"two rows of a group",
         {1, "", "", false, {balance(Cladiri, 120, 20), balance(Cladiri, 40, 40)}, {}, {}},
         false,
         2,
         60,
         5,
         0},
        // a credit row and a debt row of one group meet in the normalisation
        {"credit row and debt row",
         {1, "", "", false, {balance(Cladiri, 0, 0, 0, 30), balance(Cladiri, 40, 40)}, {}, {}},
         false,
         2,
         10,
         4,
         0},
    };
    for (const auto &c : cases) {
        const CarriedOver out = CarryOverTaxpayer(c.rows, c.withFees, 2021);
        const size_t k = size_t(c.k - 1);
        EXPECT_EQ(out.pag8.lin[k], c.lin) << c.why;
        EXPECT_EQ(out.pag8.pen[k], c.pen) << c.why;
        EXPECT_EQ(out.pag8.sold[k], c.sold) << c.why;
        EXPECT_TRUE(out.newDebts.isEmpty()) << c.why;
    }
}

// An exempted year's tax is out of what is owed once: the carried arrears
// and increase are what the payment window shows on 31.12.2021, and a year
// exempted whole carries as the same arrears without a tax.
TEST(OwedAtYearEnd, ExemptedYears)
{
    struct {
        const char *why;
        records::BalanceRow b;
        qint64 lin, pen, sold;
    } cases[] = {
        // arrears of 40 from 31.12.2020: 40 x 12 % = 4.8 -> 5
        {"arrears without a tax", balance(Cladiri, 0, 0, 40), 40, 5, 0},
        {"whole year exempted, same arrears", balance(Cladiri, 50, 50, 40, 0, 0, 50), 40, 5, 0},
        // an exemption on the lines leaves no current tax due at all
        {"part of the year exempted on its lines", balance(Cladiri, 100, 100, 40, 0, 0, 30), 40, 5, 0},
        // the assessment's own way: 100 less 30 exempted, nothing on SCUTIRE;
        // 35 from 31.03 (3.15 -> 3) and 35 from 30.09 (1.05 -> 1)
        {"part exempted in the amount", balance(Cladiri, 70, 70, 40), 110, 9, 0},
        {"whole year exempted, a credit", balance(Cladiri, 50, 50, 0, 30, 0, 50), 0, 0, 30},
    };
    for (const auto &c : cases) {
        const CarriedOver out = CarryOverTaxpayer({1, "", "", false, {c.b}, {}, {}}, false, 2021);
        EXPECT_EQ(out.pag8.lin[1], c.lin) << c.why;
        EXPECT_EQ(out.pag8.pen[1], c.pen) << c.why;
        EXPECT_EQ(out.pag8.sold[1], c.sold) << c.why;
        MainTaxDue window;
        window.rec = c.b;
        ComputeMainTaxRow(window, DueContext{QDate(2021, 12, 31), 2021}, false);
        EXPECT_EQ(c.lin + c.pen - c.sold, window.deplata) << c.why;
    }
}

// A credit left after the year's tax and the arrears pays the recorded
// increases first, as the payment window sets it off: the row carries their
// net, so that the new year opens (LIN − SOLD + PEN) with what the window
// owes on 31.12.2021, and no leu of the increases is lost. The credit still
// meets the instalments before the increases at the year's end: where an
// instalment is left the window's own order may owe a new increase more.
TEST(OwedAtYearEnd, ACreditPaysTheRecordedIncreasesFirst)
{
    struct {
        const char *why;
        records::BalanceRow b;
        bool noIncrease;
        qint64 lin, pen, sold, window;
    } cases[] = {
        // -50 + 20: a credit of 30 (not 50 and the 20 dropped)
        {"a credit beside increases", balance(Cladiri, 0, 0, 0, 50, 20), false, 0, 0, 30, -30},
        // -50 + 70: 20 of the increases still owed
        {"increases beyond the credit", balance(Cladiri, 0, 0, 0, 50, 70), false, 0, 20, 0, 20},
        {"a credit as large as the increases", balance(Cladiri, 0, 0, 0, 20, 20), false, 0, 0, 0, 0},
        // the credit 150 pays the arrears 100 (none bears an increase),
        // then 30 of increases: 20 left
        {"arrears, a credit and increases", balance(Cladiri, 0, 0, 100, 150, 30), false, 0, 0, 20, -20},
        // without increases the recorded ones are not owed at all
        {"no increase", balance(Cladiri, 0, 0, 0, 50, 20), true, 0, 0, 50, -50},
        // a tax of 40 (one instalment, due 31.03): at the year's end the
        // credit 50 pays it first (no new increase), its 10 left pays 10 of
        // the increases: 10 owed. The window lets the credit pay the 20
        // first: 40 - 30 = 10 bears 9 months, 0.9 -> 1: 11.
        {"a credit, a tax and increases", balance(Cladiri, 40, 40, 0, 50, 20), false, 0, 10, 0, 11},
    };
    for (const auto &c : cases) {
        const CarriedOver out = CarryOverTaxpayer({1, "", "", c.noIncrease, {c.b}, {}, {}}, false, 2021);
        EXPECT_EQ(out.pag8.lin[1], c.lin) << c.why;
        EXPECT_EQ(out.pag8.pen[1], c.pen) << c.why;
        EXPECT_EQ(out.pag8.sold[1], c.sold) << c.why;
        MainTaxDue window;
        window.rec = c.b;
        DueContext at{QDate(2021, 12, 31), 2021};
        at.noIncrease = c.noIncrease;
        ComputeMainTaxRow(window, at, false);
        EXPECT_EQ(window.deplata, c.window) << c.why;
        EXPECT_EQ(OwedAtYearEnd(c.b, c.noIncrease, 2021).deplata, c.lin + c.pen - c.sold) << c.why;
    }
}

TEST(OwedAtYearEnd, FeesOnlyWhenAsked)
{
    YearEndRows rows{7, "Sat", "12", false, {}, {fee("Iluminat", 30, 20), fee("Paza", 0, 15), fee("Amenzi", 0, 100)},
                     {}};
    const CarriedOver without = CarryOverTaxpayer(rows, false, 2021);
    for (size_t i = 4; i < 11; ++i) EXPECT_EQ(without.pag8.lin[i], 0);
    EXPECT_TRUE(without.newDebts.isEmpty());

    const CarriedOver with = CarryOverTaxpayer(rows, true, 2021);
    EXPECT_EQ(with.pag8.lin[7], 50);  // LIN8 Iluminat
    EXPECT_EQ(with.pag8.lin[10], 15); // LIN11 Paza
    ASSERT_EQ(with.newDebts.size(), 1);
    const records::DebtRow &d = with.newDebts.first();
    EXPECT_EQ(d.grupa, "Amenzi");
    EXPECT_EQ(d.tip, "M");
    EXPECT_EQ(d.um, "buc");
    EXPECT_EQ(d.cant, Currency::fromLei(1));
    EXPECT_EQ(d.suma, 0);
    EXPECT_EQ(d.rest, 100);
    EXPECT_EQ(d.restini, 100);
    EXPECT_EQ(d.idgos, 7);
    EXPECT_EQ(d.satul, "Sat");
    EXPECT_EQ(d.rol, "12");
    EXPECT_EQ(d.dindata, QDate(2021, 2, 1));
}

TEST(OwedAtYearEnd, Normalisation)
{
    records::CarriedBalanceRow r;
    r.lin = {10, 50, 0, 0, 3};
    r.sold = {30, 20, 5, 0};
    r.pen = {2, -4, 0, 1};
    NormaliseCarried(r);
    EXPECT_EQ(r.lin[0], 0);
    EXPECT_EQ(r.sold[0], 20);
    EXPECT_EQ(r.lin[1], 30);
    EXPECT_EQ(r.sold[1], 0);
    EXPECT_EQ(r.sold[2], 5);
    EXPECT_EQ(r.pen[1], 0);
    EXPECT_EQ(r.pen[3], 1);
    EXPECT_EQ(r.lin[4], 3);
}
