// The building tax: the worked cases of each branch, the fixed tables at
// their edges, rows that cannot be taxed, and the calculation sheet byte
// for byte (Windows-1250, CR LF).
#include "register/BuildingSheet.h"
#include "taxes/BuildingTax.h"
#include "core/AppState.h"
#include "platform/ShellOpen.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reg;

namespace {

// A building whose figures are easy to follow: 100 m² at 1000 lei, times 2.40 for zone A and rank
// 2, times 0.9 for an age of 42 years in 2022, gives 216000 lei. The tests copy it and change a
// few fields, so a new value here shifts most of the expected figures below.
records::BuildingRow residential()
{
    records::BuildingRow r;
    r.tipc = "R";
    r.destinatie = 1;
    r.codmat = 0;
    r.cuutil = "DA";
    r.zona = "A";
    r.rang = 2;
    r.apt8 = "NU";
    r.suprafd = 100;
    r.anul = 1980;
    // Far more than three years before 2022, so a case that needs a valid evaluation has to set
    // its own date.
    r.dataeval = QDate(2000, 1, 1);
    // Before the working year, since a purchase within it brings the tax down to 0.
    r.datain = QDate(2010, 5, 1);
    return r;
}

// The rates are percentages, not fractions: 0.1 turns a taxable value of 216000 into a tax of 216.
taxes::BuildingTaxRates rates()
{
    taxes::BuildingTaxRates r;   // design values: 0.1 / 0.4 / 0.1 / 0.4, 3 years, no inflation
    return r;
}

// One row of the table test. The change function edits fresh copies of the base building and
// rates, and person selects the natural-person or company rules. The tax is the unrounded amount:
// with 5 % inflation the result is 226.8, and the rounding to whole lei shows up only on the
// sheet.
struct Case {
    const char *name;
    QString person;
    std::function<void(records::BuildingRow &, taxes::BuildingTaxRates &)> change;
    long double value;
    long double tax;
};

} // namespace

// Each expected pair can be worked by hand. Attic: 150 lei × 100 m² × 2.40, with no age reduction
// at 22 years, gives 36000 and, at 0.1 %, 36. Built in 1920: the age coefficient 0.5 halves 240000
// to 120000. Company evaluation of 31.12.2018: three years end before 2022, so the rate becomes 5
// % and 50000 gives 2500, while one of 15.03.2019 still counts and gives 50.
TEST(BuildingTax, WorkedCasesOfEveryBranch)
{
    const Case cases[] = {
        {"residential natural person", "FIZICA", [](records::BuildingRow &, taxes::BuildingTaxRates &) {}, 216000, 216},
        {"in a block of flats", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.apt8 = "DA"; }, 207000, 207},
        {"attic lived in, wood, no utilities", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.destinatie = 3; b.codmat = 1; b.cuutil = "NU"; b.anul = 2000; },
         150 * 100 * 2.40L, 36},
        {"year built unknown", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.anul = 0; }, 240000, 240},
        {"built 1920: age 102", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.anul = 1920; }, 120000, 120},
        {"inflation ticked for residential", "FIZICA",
         [](records::BuildingRow &, taxes::BuildingTaxRates &r) { r.inflation = 5; r.inflationResidentialPF = true; }, 226800, 226.8L},
        {"inflation not ticked for residential", "FIZICA",
         [](records::BuildingRow &, taxes::BuildingTaxRates &r) { r.inflation = 5; r.inflationNonResidentialPF = true; }, 216000, 216},
        {"company residential, evaluation valid", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.valoarejr = 50000; b.dataeval = QDate(2019, 3, 15); b.actagr = "DA"; },
         50000, 50},
        {"company residential, evaluation expired", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.valoarejr = 50000; b.dataeval = QDate(2018, 12, 31); }, 50000, 2500},
        {"natural non-residential, evaluated", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = "N"; b.valoaren = 80000; b.dataeval = QDate(2019, 1, 1); },
         80000, 320},
        {"natural non-residential, agricultural", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &r) {
             // cotaCNPF is set to 1, yet the expected 320 is still 0.4 % of 80000: with actagr
             // "DA" the result has to stay the same as in the case before.
             b.tipc = "N"; b.valoaren = 80000; b.dataeval = QDate(2019, 1, 1); b.actagr = "DA"; r.cotaCNPF = 1; },
         80000, 320},
        {"natural non-residential, not evaluated: 2 % of the area value", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = "N"; b.actagr = "DA"; }, 216000, 4320},
        {"natural non-residential ignores the council increase", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &r) { b.tipc = "N"; b.valoaren = 80000; b.dataeval = QDate(2019, 1, 1); r.majHCL = 20; },
         80000, 320},
        {"company non-residential with council increase 20 %", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &r) { b.tipc = "N"; b.valoaren = 25000; b.dataeval = QDate(2021, 1, 1); r.majHCL = 20; },
         25000, 120},
        {"company non-residential, agricultural", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &r) {
             // The company counterpart: 100 is 0.4 % of 25000 even with cotaCNPJ at 1. The 120 of
             // the case before comes from that same 100 raised by the 20 % increase.
             b.tipc = "N"; b.valoaren = 25000; b.dataeval = QDate(2021, 1, 1); b.actagr = "DA"; r.cotaCNPJ = 1; },
         25000, 100},
        {"company non-residential, expired", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = "N"; b.valoaren = 25000; b.dataeval = QDate(2018, 6, 1); },
         25000, 1250},
        {"bought in the working year", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.datain = QDate(2022, 2, 1); },
         216000, 0},
        {"entered after the working year", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.datain = QDate(2023, 2, 1); },
         216000, 216},
        {"empty kind counts as residential", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = ""; }, 216000, 216},
        {"kind M of older data", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = "M"; }, 0, 0},
    };
    for (const Case &c : cases) {
        // Building and rates are made anew in each round, so the change of one case can't leak
        // into the next.
        records::BuildingRow b = residential();
        taxes::BuildingTaxRates r = rates();
        c.change(b, r);
        const taxes::BuildingTaxResult res = taxes::ComputeBuildingTax(c.person, b, r);
        // The value need only agree to half a hundredth of a leu, but the tax is held to a
        // millionth, so a result rounded to whole lei or to two decimals too early would fail, as
        // with 226.8 rounded to 227.
        EXPECT_NEAR(double(res.taxableValue), double(c.value), 0.005) << c.name;
        EXPECT_NEAR(double(res.tax), double(c.tax), 1e-6) << c.name;
    }
}

// Checks the lookup functions directly, at and just past their edges, then how the whole
// calculation reports a row it can't place.
TEST(BuildingTax, FixedTablesAndRowsOutsideThem)
{
    EXPECT_EQ(taxes::BuildingValuePerSqm(1, 0, "DA"), 1000);
    EXPECT_EQ(taxes::BuildingValuePerSqm(1, 1, "NU"), 200);
    EXPECT_EQ(taxes::BuildingValuePerSqm(2, 0, "NU"), 175);
    EXPECT_EQ(taxes::BuildingValuePerSqm(2, 7, "DA"), 125);   // any material but 0 is 1
    EXPECT_EQ(taxes::BuildingValuePerSqm(3, 1, "NU"), 150);
    EXPECT_EQ(taxes::BuildingValuePerSqm(4, 0, "DA"), 500);
    // A destination outside 1 to 4 gets the same 500 as destination 4, not an error.
    EXPECT_EQ(taxes::BuildingValuePerSqm(9, 0, "DA"), 500);
    EXPECT_NEAR(double(taxes::ZoneRankCoefficient("D", 5, false)), 0.90, 1e-12);
    // An empty zone with rank 0 still yields a coefficient, 2.60, unlike the zone and ranks
    // refused below.
    EXPECT_NEAR(double(taxes::ZoneRankCoefficient("", 0, false)), 2.60, 1e-12);
    EXPECT_NEAR(double(taxes::ZoneRankCoefficient("B", 3, true)), 2.10, 1e-12);
    // Ranks 0 and 5 are looked up above, so 6 and -1 are the first values beyond them on either
    // side.
    EXPECT_FALSE(taxes::ZoneRankKnown("E", 1));
    EXPECT_FALSE(taxes::ZoneRankKnown("A", 6));
    EXPECT_FALSE(taxes::ZoneRankKnown("A", -1));
    // Year 0 stands for an unknown year and gives no reduction, rather than an age of 2022 years.
    EXPECT_EQ(taxes::BuildingAgeCoefficient(0, 2022), 1);
    // The steps are tested by age: 100 years gives 0.5, 99 and 50 give 0.7, 49 gives 0.9 and 29
    // gives 1. A year still to come, such as 2030, also gives 1.
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1922, 2022), 0.5L);
    // The L suffix matters: EXPECT_EQ compares exactly, and where long double is wider than
    // double, 0.7 and 0.7L are different numbers.
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1923, 2022), 0.7L);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1972, 2022), 0.7L);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1973, 2022), 0.9L);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1993, 2022), 1);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(2030, 2022), 1);

    // A stored zone or rank outside the tables is not guessed: tax 0, flagged.
    records::BuildingRow b = residential();
    // The other fields stay valid, so the zone alone must cause the issue.
    b.zona = "E";
    taxes::BuildingTaxResult r = taxes::ComputeBuildingTax("FIZICA", b, rates());
    EXPECT_EQ(r.issue, taxes::BuildingTaxIssue::ZoneRankOutside);
    EXPECT_EQ(r.tax, 0);
    b = residential();
    b.tipc = "M";
    EXPECT_EQ(taxes::ComputeBuildingTax("FIZICA", b, rates()).issue, taxes::BuildingTaxIssue::UnknownKind);
    // A company's row does not use zone and rank.
    b = residential();
    // Zone and rank would both be unusable for a natural person; the company is taxed from
    // valoarejr, with an evaluation still valid in 2022, and no issue may be raised.
    b.zona = "";
    b.rang = 9;
    b.valoarejr = 1000;
    b.dataeval = QDate(2021, 1, 1);
    EXPECT_EQ(taxes::ComputeBuildingTax("JURIDICA", b, rates()).issue, taxes::BuildingTaxIssue::None);
}

// The list passed as the last argument receives the sheet's lines. QStringList::contains matches
// whole strings, so the leading blanks and the question marks are part of the check.
TEST(BuildingTax, SheetMarksAnUnknownYear)
{
    records::BuildingRow b = residential();
    b.anul = 0;
    QStringList lines;
    taxes::ComputeBuildingTax("FIZICA", b, rates(), &lines);
    EXPECT_TRUE(lines.contains("Anul terminarii constructiei : 0 ????"));
    EXPECT_TRUE(lines.contains("   - coeficient de reducere = 0%"));
}

TEST(BuildingTax, SheetNumbersRoundHalfAwayWithoutNoise)
{
    EXPECT_EQ(taxes::sheetNumber(2.675L, 2), "2.68");
    EXPECT_EQ(taxes::sheetNumber(0.005L, 2), "0.01");
    EXPECT_EQ(taxes::sheetNumber(-1.005L, 2), "-1.01");
    EXPECT_EQ(taxes::sheetNumber(150, 0), "150");
    EXPECT_EQ(taxes::sheetNumber(9.5L, 0), "10");
    EXPECT_EQ(taxes::sheetNumber(0, 2), "0.00");
}

namespace {

// Ends each line with CR LF, the last one too. Latin-1 is enough because the expected sheets hold
// plain ASCII; Romanian letters outside Latin-1 would be lost here, so their encoding has a test
// of its own.
QByteArray crlf(const QStringList &lines)
{
    QByteArray b;
    for (const QString &l : lines) b += l.toLatin1() + "\r\n";
    return b;
}

// Produces a sheet the way the program does and returns its raw bytes. The recorder must hold
// exactly the returned path, which shows the sheet was opened once and that nothing else was.
QByteArray sheetOf(const QString &person, const records::BuildingRow &row, const taxes::BuildingTaxRates &r)
{
    platform::OpenRecorder opened;
    const taxes::BuildingSheetTexts t = SheetTextsFor(row, person == "FIZICA", "BIRLOVA", "POPESCU ION", "101");
    const QString path = ShowBuildingSheet(person, row, r, t);
    EXPECT_EQ(opened.opened(), QStringList{path});
    QFile f(path);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so can't be
    // used in a function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(BuildingTax, CalculationSheetsByteForByte)
{
    testsupport::ScratchHome home;
    // Must run before the first sheet is made, since sheets are written to the temp folder kept in
    // core::folders().
    core::initFolders();
    const QString stars(67, '*');

    // Flat with inflation: 1000 becomes 1050, the block of flats lowers 2.40 to 2.30, and 100 ×
    // 1050 × 2.30 × 0.90 is 217350. At 0.1 % that is 217.35, shown as 217 on the final line.
    records::BuildingRow b = residential();
    b.apt8 = "DA";
    taxes::BuildingTaxRates r = rates();
    r.inflation = 5;
    r.inflationResidentialPF = true;
    EXPECT_EQ(sheetOf("FIZICA", b, r), crlf({
        "FISA DE CALCUL CLADIRE", "***********************", " ", "BIRLOVA", "POPESCU ION, nr.ROL: 101", " ",
        "Tip persoana           : FIZICA",
        "Tip cladire            : REZIDENTIALA",
        "Rata inflatiei         : 5.00 %",
        "Suprafata              : 100.00 mp",
        "Destinatia cladirii    : Cladire",
        "Cod material           : beton...",
        "Cu toate utilitatile   : DA",
        "Situata in Zona        : A",
        "                Rangul    : 2",
        "Anul terminarii constructiei : 1980",
        " ",
        "Coeficient cf.Art.457 alin(2)    = 1000",
        "  corectat cu Rata inflatiei per.2017-2020 = 1050.00",
        "Coeficient cf.Art.457 alin(6)    = 2.40",
        "Fiind bloc cu peste 3 niveluri si 8 apt., coeficientul scade cu 0.10 cf. Art.457 art.(7) = 2.30",
        "Coeficient reducere dupa vechime Art.457 alin.(8)",
        "   - vechime : 42 ani",
        "   - coeficient de reducere = 10%",
        " ", " ",
        "Calculul valorii impozabile : Suprafata X CoefArt457alin2 X (1+RataInflatiei/100) * CoefArt457alin6 X (1-CoefVechime/100) =",
        " = 100.00 X 1000 X 1.05 X 2.30 X 0.90 = 217350.00 lei",
        " ",
        "Cota stabilita prin H.C.L.       = 0.10 %",
        "IMPOZIT CALCULAT : ValoareImpozabila X CotaHCL = 217350.00 X 0.10 / 100 = 217.35 lei",
        " ",
        "IMPOZIT FINAL (stabilit prin rotunjire) = 217 lei", stars}));

    // The council increase also applies on top of the 5 % rate of an expired evaluation: 25000
    // gives 1250, and times 1.2 gives 1500.
    b = residential();
    b.tipc = "N";
    b.valoaren = 25000;
    b.dataeval = QDate(2018, 6, 1);
    r = rates();
    r.majHCL = 20;
    EXPECT_EQ(sheetOf("JURIDICA", b, r), crlf({
        "FISA DE CALCUL CLADIRE", "***********************", " ", "BIRLOVA", "POPESCU ION, nr.ROL: 101", " ",
        "Majorare conf.H.C.L.   : 20.00 %",
        "Tip persoana           : JURIDICA",
        "Tip cladire            : NEREZIDENTIALA",
        "Rata inflatiei         : 0.00 %",
        "Valoare evaluata   = 25000.00 lei",
        " corectata cu Rata inflatiei  = 25000.00 lei",
        "Cota stabilita prin H.C.L. = 0.40 %",
        "Data evaluarii           = 01.06.2018",
        "Data expirarii evaluarii = 01.06.2021",
        "Cladire neevaluata in ultimii 3 ani.",
        "  - Cota devine cf.Art.460 alin(8) = 5%",
        " ",
        "Calculul impozitului : ValoareImpozabila X Cota% =",
        " = 25000.00 X 5.00 / 100 = 1250.00 lei",
        " ",
        "Se aplica Majorare cf.H.C.L. 20.00 %",
        "IMPOZIT : Impozit Calculat X 1.2 = 1500.00",
        "IMPOZIT FINAL (stabilit prin rotunjire) = 1500 lei", stars}));

    // Natural person, non-residential, never evaluated, bought this year.
    b = residential();
    // valoaren is left unset, so the sheet shows 0.00 and falls back to the area value at 2 %: 100
    // × 1000 × 2.40 is 240000, which gives 4800. The unknown year leaves the age factor at 1.00.
    // The purchase in 2022 is applied last, so the sheet still shows the 4800 before ending in 0.
    b.tipc = "N";
    b.anul = 0;
    b.datain = QDate(2022, 2, 1);
    r = rates();
    EXPECT_EQ(sheetOf("FIZICA", b, r), crlf({
        "FISA DE CALCUL CLADIRE", "***********************", " ", "BIRLOVA", "POPESCU ION, nr.ROL: 101", " ",
        "Tip persoana           : FIZICA",
        "Tip cladire            : NEREZIDENTIALA",
        "Rata inflatiei     = 0.00 %",
        "Valoare evaluata   = 0.00 lei",
        " corectie cu Rata inflatiei = 0.00 lei",
        "Cota stabilita prin H.C.L. = 0.40 %",
        "Cladire neevaluata in ultimii 5 ani.",
        "  - Cota devine cf.Art.458 alin(4) = 2%",
        "    si Valoarea impozabila se calculeaza cf.Art.457 :",
        "Suprafata X CoefArt457alin2 X (1+RataInflatiei/100) X CoefArt457alin6 X (1-CoefVechime/100) =",
        " = 100.00 X 1000 X 1.00 X 2.40 X 1.00 = 240000.00 lei",
        " ",
        "Calculul impozitului : ValoareImpozabila X Cota% =",
        " = 240000.00 X 2.00 / 100 = 4800.00 lei",
        " ",
        " ",
        "CONSTRUCTIA ESTE DOBANDITA IN ANUL CURENT.",
        "Valoare Impozit = 0", stars}));

    // Company residential, expired; and the name "FisCCladiri<n>.txt" taken in turn.
    b = residential();
    b.valoarejr = 50000;
    b.dataeval = QDate(2018, 12, 31);
    // Called directly instead of through sheetOf, because here the path itself is checked as well
    // as the content.
    platform::OpenRecorder opened;
    const QString p = ShowBuildingSheet("JURIDICA", b, rates(),
                                        SheetTextsFor(b, false, "BIRLOVA", "SC ALFA SRL", "7"));
    EXPECT_EQ(QFileInfo(p).absolutePath(), QFileInfo(core::folders().temp).absoluteFilePath());
    // Only the start of the name is compared, as the number after it depends on which names are
    // already taken.
    EXPECT_TRUE(QFileInfo(p).fileName().startsWith("FisCCladiri")) << p.toStdString();
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), crlf({
        "FISA DE CALCUL CLADIRE", "***********************", " ", "BIRLOVA", "SC ALFA SRL, nr.ROL: 7", " ",
        "Tip persoana           : JURIDICA",
        "Tip cladire            : REZIDENTIALA",
        "Valoare evaluata   = 50000.00 lei",
        "Valoare evaluata corectata cu Rata inflatiei  = 50000.00 lei",
        "Cota stabilita prin H.C.L. = 0.10 %",
        "Data evaluarii           = 31.12.2018",
        "Data expirarii evaluarii = 31.12.2021",
        " - Evaluare expirata! Cota devine 5%  cf. Art.460 Alin.(8)",
        " ",
        "Calculul impozitului : ValoareEvaluata X Cota =",
        " = 50000.00 X 5.00 / 100 = 2500.00 lei",
        " ",
        "IMPOZIT FINAL (stabilit prin rotunjire) = 2500 lei", stars}));
}

// Writes the lines without any tax calculation, to check the encoding alone: each Romanian letter
// must become a single byte, where UTF-8 would take two.
TEST(BuildingTax, SheetTextIsWindows1250)
{
    testsupport::ScratchHome home;
    core::initFolders();
    const QString path = WriteBuildingSheetFile({QString::fromUtf8("ŞOIMUŞ Ţară"), "x"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after \xDE because a hex escape takes in as many hex digits as follow,
    // and the "a" of "ar" would be read as one.
    EXPECT_EQ(f.readAll(), QByteArray("\xAA" "OIMU" "\xAA" " \xDE" "ar\xE3" "\r\nx\r\n"));
}
