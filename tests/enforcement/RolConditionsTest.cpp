// The conditions of the ROL-interval dialog: their texts, and the rows they
// let through on roll numbers "12", "012", "" and "51".
#include "EnforcementFixture.h"
#include "core/AppState.h"
#include "enforcement/RolConditions.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace {

using enforcement::RolChoice;

// The village index follows from the name: empty gives 0, anything else 1. In the cases below,
// person 1 asks for FIZICA, 2 for JURIDICA and 0 for both, while an interval of 0 to 0 sets no
// limit on the roll number.
RolChoice choice(qint64 rol0, qint64 rol1, int person = 0, const QString &village = {})
{
    RolChoice c;
    c.rol0 = rol0;
    c.rol1 = rol1;
    c.personIndex = person;
    c.villageIndex = village.isEmpty() ? 0 : 1;
    c.village = village;
    return c;
}

TEST(RolConditions, TextsOnTheStatementsAlias)
{
    struct Case {
        RolChoice c;
        QString alias;
        QStringList lines;
    };
    // The lines come in a fixed order: village, interval, person. The interval's brackets open on
    // its first line and close on its last, so its three lines only make sense together.
    const Case cases[] = {
        {choice(0, 0), "B", {}},
        {choice(0, 50),
         "B",
         {"AND ((CAST(B.ROL AS FLOAT)>=0)", "AND (CAST(B.ROL AS FLOAT)<=50)", "OR (CAST(B.ROL AS FLOAT) IS NULL))"}},
        {choice(12, 12, 1, "Ciuperceni"),
         "G",
         {"AND G.SATUL=\"Ciuperceni\"", "AND ((CAST(G.ROL AS FLOAT)>=12)", "AND (CAST(G.ROL AS FLOAT)<=12)",
          "OR (CAST(G.ROL AS FLOAT) IS NULL))", "AND G.TIP=\"FIZICA\""}},
        {choice(0, 0, 2), "A", {"AND A.TIP=\"JURIDICA\""}},
        // A village with a quote and an apostrophe stays one literal.
        {choice(0, 0, 0, "Sat \"Nou\" d'Olt"), "B", {"AND B.SATUL=\"Sat \"\"Nou\"\" d'Olt\""}},
    };
    for (const Case &c : cases) EXPECT_EQ(enforcement::rolConditions(c.c, c.alias), c.lines) << c.alias.toStdString();

    // Without a WHERE of its own, the first condition opens one.
    EXPECT_EQ(enforcement::rolConditions(choice(0, 0, 1), "B", true), QStringList{"WHERE B.TIP=\"FIZICA\""});
    // The same conditions as separate terms: each is bracketed as a whole and carries no leading
    // AND or WHERE, so the caller does the joining.
    EXPECT_EQ(
        enforcement::rolTerms(choice(0, 50, 1, "Vale"), "B"),
        (QStringList{"(B.SATUL=\"Vale\")",
                     "(((CAST(B.ROL AS FLOAT)>=0) AND (CAST(B.ROL AS FLOAT)<=50)) OR (CAST(B.ROL AS FLOAT) IS NULL))",
                     "(B.TIP=\"FIZICA\")"}));
}

class RolConditionRows : public enftest::EnforcementFixture {};

TEST_F(RolConditionRows, PassTheRollNumbersOfTheInterval)
{
    // Dan's 51 lies just past the interval ending at 50. Elena shares roll number 12 with Ana but
    // lives elsewhere, so she shows up in a Vale result if the village condition is lost.
    addTaxpayer("Ana", "12", "Vale");
    addTaxpayer("Bogdan", "012", "Vale");
    addTaxpayer("Costel", "", "Vale");
    addTaxpayer("Dan", "51", "Vale", "JURIDICA");
    addTaxpayer("Elena", "12", "Sat \"Nou\" d'Olt");

    struct Case {
        RolChoice c;
        QStringList names;
    };
    const Case cases[] = {
        {choice(0, 0, 0, "Vale"), {"Ana", "Bogdan", "Costel", "Dan"}},
        {choice(0, 50, 0, "Vale"), {"Ana", "Bogdan", "Costel"}},  // an empty roll number passes
        {choice(12, 12, 0, "Vale"), {"Ana", "Bogdan", "Costel"}}, // "12" and "012" are 12
        {choice(0, 0, 2, "Vale"), {"Dan"}},
        {choice(0, 0, 0, "Sat \"Nou\" d'Olt"), {"Elena"}},
    };
    for (const Case &c : cases) {
        db::TQuery q;
        // The statement has no WHERE of its own, hence the true passed below, which makes the
        // first condition open one. The alias B must match the one given to rolConditions.
        q.SQL.Add("SELECT NUMEP FROM " + db::quote(core::dataFile("Gospodar.dbf")) + " B");
        for (const QString &l : enforcement::rolConditions(c.c, "B", true)) q.SQL.Add(l);
        // The expected names are listed alphabetically, so the order must not depend on how the
        // table is stored.
        q.SQL.Add("ORDER BY NUMEP");
        q.Open();
        QStringList names;
        for (q.First(); !q.Eof(); q.Next()) names << q.FieldByName("NUMEP").AsString();
        EXPECT_EQ(names, c.names) << c.c.rol0 << "-" << c.c.rol1;
    }
}

} // namespace
