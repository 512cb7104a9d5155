// The rows of the debt details over their edge cases: units by group and
// name, a line without a quantity, a debit's quantity from its first value,
// arrears of earlier years (negative when the credit is larger).
#include "taxes/DebtDetails.h"
#include <gtest/gtest.h>

using namespace taxes;

namespace {

// The date is the same for each row built here, so the order of these rows in the expected list
// can't come from the date. The quantity is parsed from text, which keeps 0.3 a decimal.
records::DebtRow debt(const char *grupa, const char *denum, qint64 suma2, qint64 restini, const char *cant,
                      const char *um)
{
    records::DebtRow d;
    d.grupa = QLatin1String(grupa);
    d.denum = QLatin1String(denum);
    d.dindata = QDate(2022, 1, 15);
    d.suma2 = suma2;
    d.restini = restini;
    d.cant = Currency::fromText(QLatin1String(cant));
    d.um = QLatin1String(um);
    return d;
}

QStringList text(const QVector<DebtDetailRow> &rows)
{
    // Each row becomes one string, so a failed comparison prints whole rows. The later arg() calls
    // fill the lowest marker left, so they must stay in the order of the markers.
    QStringList out;
    for (const DebtDetailRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(r.grupa, r.denum, r.dindata.toString("dd.MM.yyyy"))
                   .arg(r.suma2)
                   .arg(r.restini)
                   .arg(r.cant.toString4(), r.um);
    return out;
}

} // namespace

TEST(DebtDetails, RowsOverTheEdgeCases)
{
    // The rows are given out of order on purpose. Both "Arabil" lines come in as "mp" and are
    // expected as "ha" with the quantity unconverted, while "Curti cu constructii" keeps "mp".
    const QVector<records::DebtRow> debts = {
        debt("Impozit pe teren extravilan", "Arabil", 40, 0, "1.5", "mp"),
        debt("Impozit pe teren intravilan", "Curti cu constructii", 10, 0, "400", "mp"),
        debt("Impozit pe teren intravilan", "Arabil", 12, 0, "0.3", "mp"),
        debt("Taxa salubrizare", "Taxa salubrizare", 60, 30, "0", "pers"), // no quantity: 1
        debt("Taxa salubrizare", "Anulata", 0, 0, "1", "pers"),            // nothing: left out
    };
    records::DebitRow d;
    d.grupa = QStringLiteral("Impozit pe cladiri");
    d.denum = QStringLiteral("Cladire");
    d.dindata = QDate(2022, 2, 10);
    d.sumaini = 140;
    // The decimal comma must be read: "85,5" is expected as 85.5000.
    d.val[0] = QStringLiteral("85,5");
    // The copy keeps the date 10.02.2022. Its negative amount must still give a row.
    records::DebitRow land = d;
    land.grupa = QStringLiteral("Impozit pe teren extravilan");
    land.denum = QStringLiteral("Pasune");
    land.sumaini = -20;
    land.val[0] = QStringLiteral("2");
    // Arrears are datori less depozi less scutire: 100 - 30 - 20 = 50 for the first, -50 for the
    // second, and 10 - 10 = 0 for the third, which gives no row.
    records::BalanceRow owed, credit, settled;
    owed.grupa = QStringLiteral("Impozit pe cladiri");
    owed.datori = 100;
    owed.depozi = 30;
    owed.scutire = 20;
    credit.grupa = QStringLiteral("Impozit pe mijloace de transport");
    credit.depozi = 50;
    settled.grupa = QStringLiteral("Impozit pe teren intravilan");
    settled.datori = 10;
    settled.depozi = 10;

    // Arrears rows bear the last day before the year passed in.
    EXPECT_EQ(text(DebtDetailRows(debts, {d, land}, {owed, credit, settled}, 2022)),
              (QStringList{"Impozit pe cladiri|*** Lista Ramasite|31.12.2021|0|50|1.0000|-",
                           "Impozit pe cladiri|Cladire|10.02.2022|140|0|85.5000|buc",
                           "Impozit pe mijloace de transport|*** Lista Ramasite|31.12.2021|0|-50|1.0000|-",
                           "Impozit pe teren extravilan|Arabil|15.01.2022|40|0|1.5000|ha",
                           "Impozit pe teren extravilan|Pasune|10.02.2022|-20|0|2.0000|ha",
                           "Impozit pe teren intravilan|Arabil|15.01.2022|12|0|0.3000|ha",
                           "Impozit pe teren intravilan|Curti cu constructii|15.01.2022|10|0|400.0000|mp",
                           "Taxa salubrizare|Taxa salubrizare|15.01.2022|60|30|1.0000|pers"}));
}
