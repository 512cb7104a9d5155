// The steps of the assessment on rows in memory: rounding of land tax,
// full exemption, vehicle classes and their texts, unregistered vehicles,
// fees and fee arrears after a collection, and the balance rules.
#include "register/assessment/AssessmentRun.h"
#include "taxes/AssessmentTexts.h"
#include <gtest/gtest.h>

using namespace reg;

namespace {

Currency lei(qint64 n) { return Currency::fromLei(n); }
Currency dec(const char *t) { return Currency::fromText(t); }

struct Result {
    QVector<records::DebtRow> rows;
    QVector<records::BalanceRow> balances;
    records::ExemptionRow exemption;
    int inserted = 0, updated = 0, deleted = 0;
    const records::DebtRow *find(const QString &denum) const
    {
        for (const records::DebtRow &r : rows)
            if (r.denum == denum) return &r;
        return nullptr;
    }
};

TaxpayerDeclaration taxpayer()
{
    TaxpayerDeclaration d;
    d.who.idgos = 1;
    d.who.satul = "BIRLOVA";
    d.who.rol = "1";
    d.who.numep = "ION";
    d.who.tip = "FIZICA";
    return d;
}

Result run(const TaxpayerDeclaration &d, const taxes::AssessmentTariffs &t, QVector<records::DebtRow> existing = {},
           QVector<records::BalanceRow> balances = {})
{
    AssessmentRun r(d, t, std::move(existing), std::move(balances), 2022);
    r.run();
    return {r.lines().rows(),
            r.balances().rows(),
            r.exemption(),
            int(r.lines().inserted().size()),
            int(r.lines().updated().size()),
            int(r.lines().deleted().size())};
}

taxes::AssessmentTariffs tariffs()
{
    taxes::AssessmentTariffs t;
    t.bonusBuildings = t.bonusIntravilan = t.bonusExtravilan = t.bonusVehicles = lei(10);
    return t;
}

} // namespace

TEST(AssessmentSteps, LandTaxRoundsOnceAndFullExemptionRemovesTheLine)
{
    struct {
        const char *tariff;
        int percent;
        qint64 suma;
        qint64 exempted;
    } cases[] = {{"24.9998", 0, 12, 0}, {"25", 0, 13, 0}, {"30", 0, 15, 0}, {"30", 100, -1, 15}, {"30", 50, 8, 7}};
    for (const auto &c : cases) {
        TaxpayerDeclaration d = taxpayer();
        d.who.scte = c.percent;
        d.pag1.set("L1A", 0.5);
        taxes::AssessmentTariffs t = tariffs();
        t.ec[1][0] = dec(c.tariff);
        const Result r = run(d, t);
        const records::DebtRow *l = r.find("Teren arabil");
        if (c.suma < 0) {
            EXPECT_EQ(l, nullptr) << c.tariff;
        } else {
            ASSERT_NE(l, nullptr) << c.tariff;
            EXPECT_EQ(l->suma2, c.suma) << c.tariff;
            EXPECT_EQ(l->cant, dec("0.5"));
        }
        EXPECT_EQ(r.exemption.scte, c.exempted) << c.tariff;
    }
}

TEST(AssessmentSteps, VehiclesByClass)
{
    TaxpayerDeclaration d = taxpayer();
    d.pag5.set("AUTO12", 2); // page control AUTO19: 801 - 1000 cm³
    d.pag5.set("REM4", 1);
    d.pag5.set("ALTE3", 401);
    d.pag5.set("GC24B", 1);
    d.pag6.set("VN1", 4000);
    d.pag6.set("VN2", 0);
    d.pag6.set("VN6", 4801);
    d.pag6.set("VN11", 2);
    taxes::AssessmentTariffs t = tariffs();
    t.autoTariff[19] = lei(20);
    t.autoTariff[17] = lei(75);
    t.autoTariff[11] = dec("4.5");
    t.gc[24][1] = lei(1000);
    t.vn[1] = 3;
    t.vn[2] = 5;
    t.vn[3] = 50;
    const Result r = run(d, t);
    // clang-format off
    struct { const char *denum; qint64 suma; qint64 reduc; const char *um; const char *cant; } cases[] = {
        {"Autoturisme cap.cil.   801 - 1000 cmc", 40, 4, "buc", "2"},
        {"Remorci, rulote >5 t", 75, 7, "buc", "1"},             // 7.5 stored truncated
        {"Alte autovehicule pana in 12t (3)", 14, 1, "200cmc", "3"},   // 13.5 due as 14; bonus 1.35 stored 1
        {"Vehicule 3+3 axe,peste 40t,fara susp.pneum.", 1000, 100, "buc", "1"},
        {"Vehicule neinmatriculate pana la 4800 cmc", 60, 6, "buc", "1"},
        {"Vehicule neinmatriculate peste 4800 cmc", 125, 12, "buc", "1"},
        {"Auto neinmat. cu cap.cil.neevidentiabila", 100, 10, "buc", "2"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const records::DebtRow *l = r.find(c.denum);
        ASSERT_NE(l, nullptr) << c.denum;
        EXPECT_EQ(l->grupa, "Impozit pe mijloace de transport");
        EXPECT_EQ(l->suma2, c.suma) << c.denum;
        EXPECT_EQ(l->reduc, c.reduc) << c.denum;
        EXPECT_EQ(l->um, c.um) << c.denum;
        EXPECT_EQ(l->cant, Currency::fromText(c.cant)) << c.denum;
    }
    EXPECT_EQ(r.rows.size(), 7);

    // Run again on what was written: every text is found again, nothing new.
    const Result again = run(d, t, r.rows);
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(again.updated, 0);
    EXPECT_EQ(again.deleted, 0);
}

TEST(AssessmentSteps, AmountsAlreadyCollectedStayCollected)
{
    TaxpayerDeclaration d = taxpayer();
    d.pag7.set("LIN1", 2.5);
    d.pag8.set("LIN7", 120); // arrears of "Concesionari"
    taxes::AssessmentTariffs t = tariffs();
    t.alte[1] = lei(48); // 120 lei
    records::DebtRow old;
    old.iddat = 7;
    old.idgos = 1;
    old.grupa = old.denum = "Concesionari";
    old.tip = "A";
    old.dindata = QDate(2021, 12, 31);
    old.suma = 60;
    old.suma2 = 100;
    old.rest = 60;
    old.restini = 100;
    Result r = run(d, t, {old});
    const records::DebtRow *l = r.find("Concesionari");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->suma2, 120);
    EXPECT_EQ(l->suma, 80);
    EXPECT_EQ(l->restini, 120);
    EXPECT_EQ(l->rest, 80);
    EXPECT_EQ(l->cant, dec("2.5"));
    EXPECT_EQ(l->um, "buc");
    EXPECT_EQ(l->dindata, QDate(2022, 1, 1));

    // Fee and arrear both gone: the line stays with what was collected on it.
    d.pag7.set("LIN1", 0);
    d.pag8.set("LIN7", 0);
    r = run(d, t, {old});
    l = r.find("Concesionari");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->suma2, 0);
    EXPECT_EQ(l->suma, -40);
    EXPECT_EQ(l->restini, 0);
    EXPECT_EQ(l->rest, -40);
    EXPECT_EQ(r.deleted, 0);

    // Nothing collected: the line goes.
    old.suma = old.suma2;
    old.rest = old.restini;
    r = run(d, t, {old});
    EXPECT_EQ(r.find("Concesionari"), nullptr);
    EXPECT_EQ(r.deleted, 1);
}

// A balance row moves only by what the declaration changes; what payments
// and set-offs left on it stays. Bonus 10 %. Rows as read, then the new
// year's tax (a manual line of the group) and openings:
// - buildings: tax 200 (REDUC 20) set off against a credit of 190 (REST 0,
//   DEPOZ 10), now a tax of 300: SUMA 300, REDUC 30, REST 0 + 300 - 200 =
//   100, DEPOZ 10 + 190 - 190 = 10;
// - vehicles: arrears of 100 paid (DATOR 0), declared anew as 60: DATOR
//   0 + 60 - 100 = -40; increases of 20 paid (MAJOR 0), now 5: MAJOR -15;
//   a credit of 30 given back (DEPOZ 0), now 10: DEPOZ -20;
// - land outside: a tax of 100 of which 60 paid (REST 40), no line now:
//   SUMA 0, REST 40 - 100 = -60;
// - land inside: no row; a new one with arrears of 50 starts from 0:
//   DATOR 50;
// - a group with a row of TIP "A" keeps its opening values as they are.
TEST(AssessmentSteps, BalanceRules)
{
    const QString buildings = "Impozit pe cladiri", inside = "Impozit pe teren intravilan",
                  outside = "Impozit pe teren extravilan", vehicles = "Impozit pe mijloace de transport";
    auto row = [](qint64 idres, const QString &group, qint64 suma, qint64 rest, qint64 dator, qint64 depoz,
                  qint64 major, qint64 datori, qint64 depozi, qint64 majori) {
        records::BalanceRow b;
        b.idres = idres;
        b.idgos = 1;
        b.grupa = group;
        b.tip = "M";
        b.suma = suma;
        b.reduc = suma / 10;
        b.rest = rest;
        b.dator = dator;
        b.depoz = depoz;
        b.major = major;
        b.datori = datori;
        b.depozi = depozi;
        b.majori = majori;
        return b;
    };
    records::DebtRow manual;
    manual.iddat = 9;
    manual.idgos = 1;
    manual.grupa = buildings;
    manual.denum = "Cladire nedeclarata";
    manual.tip = "M";
    manual.suma = manual.suma2 = 300;

    TaxpayerDeclaration d = taxpayer();
    d.pag8.set("SOLD2", 190);
    d.pag8.set("LIN4", 60);
    d.pag8.set("PEN4", 5);
    d.pag8.set("SOLD4", 10);
    d.pag8.set("LIN3", 50);
    const Result r = run(d, tariffs(), {manual},
                         {row(1, buildings, 200, 0, 0, 10, 0, 0, 190, 0), row(2, vehicles, 0, 0, 0, 0, 0, 100, 30, 20),
                          row(3, outside, 100, 40, 0, 0, 0, 0, 0, 0)});
    QStringList got;
    for (const records::BalanceRow &b : r.balances)
        got << QString("%1: %2 %3 %4 / %5 %6 %7 / %8 %9 %10")
                   .arg(b.grupa)
                   .arg(b.suma)
                   .arg(b.reduc)
                   .arg(b.rest)
                   .arg(b.dator)
                   .arg(b.depoz)
                   .arg(b.major)
                   .arg(b.datori)
                   .arg(b.depozi)
                   .arg(b.majori);
    EXPECT_EQ(got, QStringList({"Impozit pe cladiri: 300 30 100 / 0 10 0 / 0 190 0",
                                "Impozit pe mijloace de transport: 0 0 0 / -40 -20 -15 / 60 10 5",
                                "Impozit pe teren extravilan: 0 0 -60 / 0 0 0 / 0 0 0",
                                "Impozit pe teren intravilan: 0 0 0 / 50 0 0 / 50 0 0"}));

    records::BalanceRow frozen = row(4, buildings, 0, 0, 7, 0, 0, 7, 0, 0);
    frozen.tip = "A";
    const Result f = run(d, tariffs(), {}, {frozen});
    ASSERT_EQ(f.balances.size(), 4);
    EXPECT_EQ(f.balances[0].grupa, buildings);
    EXPECT_EQ(f.balances[0].datori, 7);
    EXPECT_EQ(f.balances[0].depozi, 0);
    EXPECT_EQ(f.balances[0].dator, 7);
}
