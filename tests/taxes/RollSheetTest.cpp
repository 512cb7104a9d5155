// The roll account sheet's rows over its edge cases, worked by hand: an
// exemption with and without a debt line, no fines, fee lines "BD"/"BS",
// an in-year debit, a bonus, a no-increase payer, blank rows between groups.
#include "taxes/RollSheet.h"
#include <gtest/gtest.h>

using namespace taxes;

// Lists of rows print one row a line in a failure.
inline void PrintTo(const QStringList &rows, std::ostream *os) { *os << "\n  " << rows.join("\n  ").toStdString(); }

namespace {

const QString Cladiri = QStringLiteral("Impozit pe cladiri");

RollInputs base()
{
    RollInputs in;
    in.fiscalYear = 2022;
    in.today = QDate(2022, 3, 10);
    return in;
}

QStringList text(const QVector<RollDisplayRow> &rows)
{
    QStringList out;
    for (const RollDisplayRow &r : rows)
        out << QStringLiteral("%1 %2 %3|%4|%5 %6 %7 %8")
                   .arg(r.nrcrt)
                   .arg(r.grupa.left(8))
                   .arg(r.linia)
                   .arg(r.docjus, r.debit, r.credit, r.sold, r.major);
    return out;
}

RollInputs::Document receipt(const QString &grupa, qint64 total, qint64 reducere = 0, qint64 penalita = 0)
{
    return {58, QStringLiteral("BV"), 58, QDate(2022, 3, 10), grupa, total, reducere, penalita, QStringLiteral("C")};
}

} // namespace

// Buildings 200 of which 50 exempted, one receipt of 150; no fines.
TEST(RollSheet, AnExemptionWithItsDebtLineAndNoFines)
{
    RollInputs in = base();
    in.exemption[0] = 50;
    in.balances = {{Cladiri, 0, 0}};
    in.debts = {{QDate(2022, 1, 1), Cladiri, {}, std::nullopt, 150, 0, 0}};
    in.documents = {receipt(Cladiri, 150)};
    EXPECT_EQ(text(RollDisplayRows(RollRawLines(in), 2022)),
              (QStringList{"1 IMPOZIT  1|L.R. / L.P.|0 0 0 0", "1 IMPOZIT  2|Debit 2022|200 0 200 0",
                           "1 IMPOZIT  3|B.S. vet.|-50 0 150 0", "1 IMPOZIT  4|Chit.58/10.03.2022|0 150 0 0",
                           "1 IMPOZIT  5| |   ", "1 IMPOZIT  6| |   ", "1 IMPOZIT  7| |   ",
                           "5 AMENZI 1|L.R. / L.P.|0 0 0 0"}));
}

TEST(RollSheet, RowsOverTheEdgeCases)
{
    struct Case {
        const char *name;
        RollInputs in;
        QStringList rows;
    };
    Case cases[4] = {};

    // An exemption of a kind without a debt line: the pair cancels out.
    cases[0].name = "exemption without a debt line";
    cases[0].in = base();
    cases[0].in.exemption[3] = 30;
    cases[0].in.debts = {{QDate(2022, 1, 1), QStringLiteral("Amenzi"), QStringLiteral("PV 3"), 3, 100, 0, 0}};
    cases[0].rows = {"4 IMPOZIT  1|L.R./L.P.|0 0 0 0", "4 IMPOZIT  2|Debit 2022|30 0 30 0",
                     "4 IMPOZIT  3|B.S. vet.|-30 0 0 0", "4 IMPOZIT  4| |   ", "4 IMPOZIT  5| |   ",
                     "4 IMPOZIT  6| |   ",
                     // Fines of the year: no "Debit" row, the BD line on the second.
                     "5 AMENZI 1|L.R./L.P.|0 0 0 0", "5 AMENZI 2|BD 3/01.01.2022|100 0 100 0"};

    // A fee's debit, its bonus and its arrears; one blank row after it. A
    // negative debit of the year lowers the balance by its credit.
    cases[1].name = "fee lines";
    cases[1].in = base();
    cases[1].in.debts = {
        {QDate(2022, 1, 15), QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 7, 60, 5, 30},
        {QDate(2022, 1, 15), QStringLiteral("Taxa paza"), {}, 8, -20, 0, 0}};
    cases[1].rows = {"5 AMENZI 1|L.R. / L.P.|0 0 0 0",
                     "5 AMENZI 2| |   ",
                     "5 AMENZI 3| |   ",
                     "5 AMENZI 4| |   ",
                     "5 TAXA PAZ 1|L.R./L.P.|0 0 0 0",
                     "5 TAXA PAZ 2|BS 8/15.01.2022|0 20 -20 0",
                     "5 TAXA PAZ 3| |   ",
                     "5 TAXA SAL 1|L.R./L.P.|30 0 30 0",
                     "5 TAXA SAL 2|BD 7/15.01.2022|60 0 90 0",
                     "5 TAXA SAL 3|BS 7/15.01.2022|-5 0 85 0"};

    // Arrears with increases, an in-year debit, a receipt with a bonus.
    cases[2].name = "debit and bonus";
    cases[2].in = base();
    cases[2].in.balances = {{Cladiri, 100, 12}};
    cases[2].in.debts = {{QDate(2022, 1, 1), Cladiri, {}, std::nullopt, 200, 0, 0},
                         {QDate(2022, 1, 1), QStringLiteral("Amenzi"), QStringLiteral("PV"), 1, 0, 0, 0}};
    cases[2].in.debits = {{Cladiri, QStringLiteral("Contract"), QDate(2022, 2, 1), 12, 40}};
    cases[2].in.documents = {receipt(Cladiri, 300, 20, 12)};
    cases[2].rows = {"1 IMPOZIT  1|L.R. / L.P.|100 0 100 12", "1 IMPOZIT  2|Debit 2022|200 0 300 0",
                     "1 IMPOZIT  3|BD 12/01.02.2022|40 0 340 0",
                     // 300 collected with a bonus of 20: credit 280, debit −20.
                     "1 IMPOZIT  4|Chit.58/10.03.2022|-20 280 40 12"};

    // A no-increase payer: no increases; those paid are credit.
    cases[3].name = "no-increase payer";
    cases[3].in = cases[2].in;
    cases[3].in.noIncrease = true;
    cases[3].rows = {"1 IMPOZIT  1|L.R. / L.P.|100 0 100 0", "1 IMPOZIT  2|Debit 2022|200 0 300 0",
                     "1 IMPOZIT  3|BD 12/01.02.2022|40 0 340 0", "1 IMPOZIT  4|Chit.58/10.03.2022|-20 292 28 0"};

    for (const Case &c : cases) {
        const QStringList rows = text(RollDisplayRows(RollRawLines(c.in), 2022));
        EXPECT_EQ(rows, c.rows) << c.name << "\n  " << rows.join("\n  ").toStdString();
    }
}
