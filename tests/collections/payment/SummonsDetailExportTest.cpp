// The payment window's debt export for summonses: a SomDet.dbf-layout table
// written from the computed lists, read back with python3's dbf module.
#include "../CollectionsFixture.h"
#include "collections/payment/PaymentSession.h"
#include "core/AppState.h"
#include "platform/Clock.h"
#include <QTemporaryDir>

using namespace collections;

namespace {
class SummonsDetailExportTest : public coltest::CollectionsFixture {};
}

// At 15.10.2022: arrears 100 with 10 months of 1 %; instalments 100 and 100
// with 7 and 1 months; the fee's arrears 30 and current 20; the debit is
// not exported. Total 110 + 107 + 101 + 50 = 368.
TEST_F(SummonsDetailExportTest, TheTableHoldsTheRowsOfTheLists)
{
    platform::ScopedToday later(QDate(2022, 10, 15));
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, QStringLiteral("Impozit pe cladiri"), 200, 200, 0, 100, 0, 0);
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
    addDebit(id, QStringLiteral("Impozit pe cladiri"), QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 100,
             QDate(2022, 3, 1));
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 10, 15)));
    ASSERT_EQ(s.mainTaxes().first().major1, 18);

    QTemporaryDir dir;
    const QString path = dir.filePath("SomDet.dbf");
    EXPECT_EQ(s.FillSummonsDetail(path), 368);
    EXPECT_EQ(dbfRows(path, "IDSOM,IDGOS,GRUPA,TERMEN,RAMASITA,CURENT,ACCESORII,DOCJUS"),
              (QStringList{
                  "IDSOM=None|IDGOS=1|GRUPA=Impozit pe cladiri|TERMEN=44561|RAMASITA=100|CURENT=0|ACCESORII=10|DOCJUS=",
                  "IDSOM=None|IDGOS=1|GRUPA=Impozit pe cladiri|TERMEN=44651|RAMASITA=0|CURENT=100|ACCESORII=7|DOCJUS=",
                  "IDSOM=None|IDGOS=1|GRUPA=Impozit pe cladiri|TERMEN=44834|RAMASITA=0|CURENT=100|ACCESORII=1|DOCJUS=",
                  "IDSOM=None|IDGOS=1|GRUPA=Taxa salubrizare|TERMEN=44576|RAMASITA=30|CURENT=20|ACCESORII=0|"
                  "DOCJUS=Decizia 7"}));
    // Written again over the old table.
    EXPECT_EQ(s.FillSummonsDetail(path), 368);
    EXPECT_EQ(dbfRows(path, "GRUPA").size(), 4);
}

// 20 paid beyond a year's tax later declared 100 is a credit on the arrears
// 100: 80 owed, 80 x 11 % = 8.8 -> 9 at 15.11.2022 (the window owes 89).
// The export asks 80 and 9 once, not the 100 the window's arrears column
// shows beside its -20.
TEST_F(SummonsDetailExportTest, MoneyPaidBeyondALoweredTaxIsACreditOnTheArrears)
{
    platform::ScopedToday later(QDate(2022, 11, 15));
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, QStringLiteral("Impozit pe cladiri"), 100, -20, 0, 100, 0, 0);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 11, 15)));
    ASSERT_EQ(s.TotalDue(), 89);

    QTemporaryDir dir;
    const QString path = dir.filePath("SomDet.dbf");
    EXPECT_EQ(s.FillSummonsDetail(path), 89);
    EXPECT_EQ(dbfRows(path, "GRUPA,TERMEN,RAMASITA,CURENT,ACCESORII"),
              QStringList{"GRUPA=Impozit pe cladiri|TERMEN=44561|RAMASITA=80|CURENT=0|ACCESORII=9"});
}
