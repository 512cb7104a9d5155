// The search list of "Incasari": arrears per taxpayer, the filters and the
// numeric sorting of roll numbers.
#include "../CollectionsFixture.h"
#include "collections/search/SearchList.h"
#include "platform/db/dataset/TQuery.h"
#include <QFileInfo>

using namespace collections;

using SearchListTest = coltest::CollectionsFixture;

namespace {
QStringList run(const QString &sql, const QString &column)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(column).AsString();
    return out;
}
} // namespace

TEST_F(SearchListTest, ArrearsFiltersAndSorting)
{
    const qint64 fees = addTaxpayer("POPA MARIA");
    addFee(fees, "Taxa salubrizare", "D1", 0, 40, 10); // 30 of fee arrears
    const qint64 both = addTaxpayer("POPESCU ION");
    addBalance(both, "Impozit pe cladiri", 0, 0, 0, 100, 0, 0);
    addBalance(both, "Impozit pe mijloace de transport", 0, 0, 0, 50, 0, 0);
    addFee(both, "Taxa salubrizare", "D2", 0, 5, 0);
    const qint64 credit = addTaxpayer("IONESCU DAN", "JURIDICA");
    addBalance(credit, "Impozit pe cladiri", 0, 0, 0, 0, 30, 0);
    // Roll numbers 10, 30, 50 from the fixture; one more with ROL 2 and 100.
    exec("UPDATE " + dataPath("Gospodar.dbf") + " SET ROL='100' WHERE IDGOS=" + QString::number(credit));
    exec("UPDATE " + dataPath("Gospodar.dbf") + " SET ROL='2', ADRESA='12' WHERE IDGOS=" + QString::number(fees));

    SearchList list;
    int steps = 0;
    list.Build([&](int s) { steps = s; });
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(run(list.Select({}), "TDATOR"), (QStringList{"0", "30", "155"})); // by name
    EXPECT_EQ(run(list.Select({}, SearchList::OrderFor("ROL")), "ROL"), (QStringList{"2", "30", "100"}));

    SearchFilter name;
    name.name = "pop";
    EXPECT_EQ(run(list.Select(name), "NUMEP"), (QStringList{"POPA MARIA", "POPESCU ION"}));
    SearchFilter exact;
    exact.address = "1";
    EXPECT_EQ(run(list.Select(exact), "NUMEP"), QStringList{"POPA MARIA"}); // "12" contains 1
    exact.exactAddress = true;
    EXPECT_TRUE(run(list.Select(exact), "NUMEP").isEmpty());
    SearchFilter quote;
    quote.name = "O'NEIL \"X\"";
    EXPECT_TRUE(run(list.Select(quote), "NUMEP").isEmpty());
    SearchFilter type;
    type.type = "JURIDICA";
    EXPECT_EQ(run(list.Select(type), "NUMEP"), QStringList{"IONESCU DAN"});

    list.SetArrears(both, 20);
    EXPECT_EQ(run(list.Select({}), "TDATOR"), (QStringList{"0", "30", "20"}));
    const QString path = list.path();
    list.Drop();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The arrears of the list are what the payment window shows as arrears, a
// credit left out: money paid beyond arrears later lowered (DATOR -40) is a
// credit, and a credit given back beyond one later lowered (DEPOZ -20) is
// owed with the arrears. Arrears of 100 beside it: 120; the window, closed,
// sets the same.
TEST_F(SearchListTest, ACreditGivenBackBeyondWhatItWasIsArrears)
{
    const qint64 lowered = addTaxpayer("ANA");
    addBalance(lowered, "Impozit pe cladiri", 0, 0, 0, -40, 0, 0);
    const qint64 givenBack = addTaxpayer("BOGDAN");
    addBalance(givenBack, "Impozit pe cladiri", 0, 0, 0, 100, 0, 0);
    addBalance(givenBack, "Impozit pe mijloace de transport", 0, 0, 0, 0, -20, 0);
    SearchList list;
    list.Build();
    EXPECT_EQ(run(list.Select({}), "TDATOR"), (QStringList{"0", "120"}));
}

// A credit nets against a credit given back beyond one later lowered, as
// the window counts them: DATOR -60 and DEPOZ -30 leave a credit of 30
// (nothing listed), MAJOR -20 and DEPOZ -30 leave 10 owed; the list shows
// what the window, closed, sets.
TEST_F(SearchListTest, ANegativeCreditNetsAgainstACreditOnArrears)
{
    const qint64 credit = addTaxpayer("ANA");
    addBalance(credit, "Impozit pe cladiri", 0, 0, 0, -60, -30, 0);
    const qint64 owes = addTaxpayer("BOGDAN");
    addBalance(owes, "Impozit pe cladiri", 0, 0, 0, 0, -30, -20);
    SearchList list;
    list.Build();
    EXPECT_EQ(run(list.Select({}), "TDATOR"), (QStringList{"0", "10"}));
}
