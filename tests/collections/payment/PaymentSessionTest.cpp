// The payment window's work headless: the lists (in memory, no work table
// left in Temp), the amounts typed, the fee added while collecting.
#include "../CollectionsFixture.h"
#include "collections/payment/PaymentSession.h"
#include "core/AppState.h"
#include <QDir>

using namespace collections;

using PaymentSessionTest = coltest::CollectionsFixture;

TEST_F(PaymentSessionTest, ListsInMemory)
{
    const qint64 id = addTaxpayer("POPESCU ION");
    addBalance(id, "Impozit pe cladiri", 100, 100, 0, 0, 0, 0);
    addFee(id, "Taxa salubrizare", "Decizia 7", 50, 20, 10);
    addFee(id, "Taxa salubrizare", "Achitata", 0, 0, 0); // nothing left: not listed
    addDebit(id, "Impozit pe cladiri", "Contract 3", "Vanzare", -40, QDate(2022, 3, 1));
    const QStringList tempBefore = QDir(core::folders().temp).entryList(QDir::Files);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2023, 5, 1)));
    EXPECT_EQ(s.LaData(), QDate(2022, 12, 31)); // at most the end of the year
    ASSERT_EQ(s.rowCount(Grid::Fees), 1);
    EXPECT_EQ(s.fees()[0].deplata, 60);
    EXPECT_EQ(s.debits()[0].deplata, -40);

    s.SetPaid(Grid::Debits, 0, -50); // below the credit: the credit
    EXPECT_EQ(s.paid(Grid::Debits, 0), -40);
    s.SetPaid(Grid::Fees, 0, -5); // a fee takes what is typed
    EXPECT_EQ(s.paid(Grid::Fees, 0), -5);
    EXPECT_FALSE(s.SetPaid(Grid::Fees, 0, 1000000));
    s.TogglePaid(Grid::MainTaxes, 0);
    EXPECT_EQ(s.SumPaidAmounts(), s.mainTaxes()[0].deplata - 45);
    EXPECT_EQ(s.paid(Grid::MainTaxes, 0), s.mainTaxes()[0].deplata);
    EXPECT_EQ(s.Arrears(), 20);
    EXPECT_EQ(QDir(core::folders().temp).entryList(QDir::Files), tempBefore);
}

TEST_F(PaymentSessionTest, AFeeAddedWhileCollecting)
{
    const qint64 id = addTaxpayer("POPESCU ION");
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    const QVariantMap fee{{"GRUPA", "Taxa salubrizare"},
                          {"DINDATA", QDate(2022, 3, 9)},
                          {"NR", "12"},
                          {"DOCJUS", "Decizia \"noua\""},
                          {"SUMA", 50},
                          {"REST", 20},
                          {"REDUC", 7}};
    s.AddFee(fee);
    EXPECT_EQ(dbfRows("Datorii.dbf",
                      "GRUPA,DENUM,DOCJUS,NR,DINDATA,SUMA,REST,REDUC,UM,CANT,REDUCP,SCUTIT,TIP,SUMA2,"
                      "RESTINI"),
              QStringList{"GRUPA=Taxa salubrizare|DENUM=Taxa salubrizare|DOCJUS=Decizia \"noua\"|NR=12|"
                          "DINDATA=09.03.2022|SUMA=50|REST=20|REDUC=7|UM=buc|CANT=1|REDUCP=10|SCUTIT=0|TIP=M|"
                          "SUMA2=50|RESTINI=20"});
    ASSERT_EQ(s.rowCount(Grid::Fees), 1);
    EXPECT_EQ(s.fees()[0].deplata, 63);
    // A reduction alone stores no percentage.
    EXPECT_EQ(PaymentSession::ReductionPercent(0, 0, 10), 0);
}
