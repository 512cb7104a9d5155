// The open payment window computes again from the tables as they are now:
// a document of its taxpayer written or cancelled since it opened, in the
// window, from its receipt history or at another workstation, grants or
// gives back a bonus at the next computation. The rows it writes are read
// back from the files (python3's dbf module). Date 10.03.2022, before the
// first due date: a person's main tax is owed less its bonus.
//
// The taxpayer of the receipt: the land tax 107 with a bonus of 10 (owed 97)
// and the building tax 130 with a bonus of 13 (owed 117): 214 in all.
// The taxpayer of the set-off: the land tax 172 with a bonus of 17 and a
// credit of 160, and a fee of 125: owed 172 - 17 - 160 + 125 = 120. A
// receipt of the fee sets the credit off against the land tax with its
// bonus (160 - 155 leaves 5 of credit, REST 0), which writes no receipt line
// and marks the bonus in the document's snapshot: owed -5.
#include "../CashierDriverSupport.h"
#include "../CollectionsFixture.h"
#include "collections/CollectionsActions.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/payment/TGospodarieF.h"
#include "collections/receipts/ReceiptHistory.h"
#include "collections/receipts/TFIstoricChit.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/MainActions.h"
#include "core/ui/Errori.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace collections;

namespace {

const QString &Cladiri = core::TaxKindNames[0];
const QString &Teren = core::TaxKindNames[1];
const QString &Fee = coltest::BonusFee;

class WindowRefreshTest : public coltest::CollectionsFixture {
protected:
    WindowRefreshTest()
    {
        core::ClassificationCodes::Add(Teren, QStringLiteral("21.07.02.02"), QStringLiteral("21.07.02.02"));
    }
    static int rowOf(const PaymentSession &s, Grid grid, const QString &group)
    {
        for (int r = 0; r < s.rowCount(grid); ++r) {
            const QString g = grid == Grid::MainTaxes ? s.mainTaxes()[r].rec.grupa : s.fees()[r].rec.grupa;
            if (g == group) return r;
        }
        ADD_FAILURE() << "no row " << group.toStdString();
        return 0;
    }
    // The row of `group` paid in full (the cashier's double click) and the
    // document written from the session; returns its IDCHIT.
    static qint64 payInFull(PaymentSession &s, Grid grid, const QString &group)
    {
        s.TogglePaid(grid, rowOf(s, grid, group));
        CollectionOperation op(s);
        EXPECT_EQ(op.Prepare(), QString());
        WrittenDocument w;
        EXPECT_EQ(op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("POPESCU ION")}, w),
                  CollectionOperation::Outcome::Written);
        op.Complete(w, {});
        return w.idchit;
    }
    // A document of another window, closed since.
    static qint64 payInFull(qint64 id, Grid grid, const QString &group)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        return payInFull(s, grid, group);
    }
    static void cancel(qint64 id, qint64 idchit)
    {
        ReceiptHistory h(id);
        h.Load();
        for (const HistoryDocument &d : h.Documents())
            if (d.idchit == idchit) {
                const HistoryRefusal r = h.Cancel(d, QString::number(id * 10));
                EXPECT_TRUE(r.none()) << r.text.toStdString();
                return;
            }
        ADD_FAILURE() << "no document " << idchit;
    }
    static qint64 owes(qint64 id)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        return s.TotalDue();
    }
    // The set-off marks of UndelSold: "IDRES=-n|REDUC=b".
    static QStringList marks()
    {
        QStringList out;
        for (const QString &r : dbfRows("UndelSold.dbf", "IDRES,REDUC"))
            if (r.startsWith("IDRES=-")) out << r;
        return out;
    }
};

// The window's history installed as the application installs it, for as
// long as the test lasts.
class CollectionsActionsInstalled {
public:
    CollectionsActionsInstalled()
    {
        core::MainActions &a = core::MainActions::instance();
        core::MainActions all;
        installCollectionsActions(all);
        for (const QString &h :
             PaymentWindowHooks() + QStringList{"MBut1Click", "Listediverse1Click", "ConfirmareDebiteClick"})
            if (all.has(h) && !a.has(h)) m_added << h;
        installCollectionsActions(a);
    }
    ~CollectionsActionsInstalled()
    {
        for (const QString &h : m_added) core::MainActions::instance().remove(h);
    }

private:
    QStringList m_added;
};

} // namespace

// The window opened after the receipt that paid the land tax with its
// bonus (owed 117), the receipt cancelled from the window's "Istoric
// chitante": the window owes 214, the land tax 97 with the bonus of 10
// offered again, and the clerk's double click on it writes CURENT 107,
// REDUCERE 10, TOTAL 97 (not 107 without the bonus, for good).
TEST_F(WindowRefreshTest, AReceiptCancelledFromTheWindowGivesItsBonusBack)
{
    const qint64 id = landAndBuilding();
    const qint64 receipt = payInFull(id, Grid::MainTaxes, Teren);
    ASSERT_EQ(dbfRows("Chitante.dbf", "GRUPA,CURENT,REDUCERE,TOTAL"),
              QStringList{"GRUPA=" + Teren + "|CURENT=107|REDUCERE=10|TOTAL=97"});

    CollectionsActionsInstalled actions;
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    PaymentWindowView::Open current(w.session());
    ASSERT_EQ(w.TotPlata1->text(), "117");
    QTimer::singleShot(0, [&] {
        auto *history = qobject_cast<TFIstoricChit *>(QApplication::activeModalWidget());
        if (!history) {
            ADD_FAILURE() << "no receipt history shown";
            if (QWidget *other = QApplication::activeModalWidget()) other->close();
            return;
        }
        history->select(receipt);
        {
            MessageBoxRecorder boxes(mrDa);
            history->AnulChitBClick();
            EXPECT_EQ(boxes.last().text, "Operatiunea a fost anulata!");
        }
        history->reject();
    });
    w.IstoricB->click();
    EXPECT_EQ(w.TotPlata1->text(), "214");
    const PaymentSession &s = w.session();
    const int land = rowOf(s, Grid::MainTaxes, Teren);
    EXPECT_EQ(s.mainTaxes()[land].deplata, 97);
    EXPECT_EQ(s.mainTaxes()[land].red1, 10);

    const qint64 again = payInFull(w.session(), Grid::MainTaxes, Teren);
    EXPECT_NE(again, receipt);
    EXPECT_EQ(dbfRows("Chitante.dbf", "PLATNUME,GRUPA,CURENT,REDUCERE,TOTAL"),
              (QStringList{"PLATNUME=ANULAT|GRUPA=" + Teren + "|CURENT=0|REDUCERE=0|TOTAL=0",
                           "PLATNUME=POPESCU ION|GRUPA=" + Teren + "|CURENT=107|REDUCERE=10|TOTAL=97"}));
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "GRUPA,REST,DEPOZ"),
              (QStringList{"GRUPA=" + Teren + "|REST=0|DEPOZ=0", "GRUPA=" + Cladiri + "|REST=130|DEPOZ=0"}));
    EXPECT_EQ(owes(id), 117);
}

// The window opened after the set-off (owed -5), the set-off's receipt
// cancelled: the window owes 120, the land tax's bonus offered again;
// the fee paid again sets the credit off with the bonus once more (REST 0,
// DEPOZ 5, the bonus of 17 marked), not without it (REST 12, DEPOZ 0).
TEST_F(WindowRefreshTest, ASetOffCancelledInTheOpenWindowGivesItsBonusBack)
{
    const qint64 id = landWithCreditAndFee();
    const qint64 receipt = payInFull(id, Grid::Fees, Fee);
    ASSERT_EQ(dbfRows("SoldCalc.dbf", "REST,DEPOZ"), QStringList{"REST=0|DEPOZ=5"});
    ASSERT_EQ(marks().size(), 1);

    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    ASSERT_EQ(s.TotalDue(), -5);
    cancel(id, receipt);
    ASSERT_EQ(dbfRows("SoldCalc.dbf", "REST,DEPOZ"), QStringList{"REST=172|DEPOZ=160"});
    ASSERT_EQ(marks(), QStringList());
    s.CalcOm(); // what the window does once the history says it cancelled
    EXPECT_EQ(s.TotalDue(), 120);
    EXPECT_EQ(s.mainTaxes()[0].red1, 17);

    payInFull(s, Grid::Fees, Fee);
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "REST,DEPOZ"), QStringList{"REST=0|DEPOZ=5"});
    EXPECT_EQ(marks(), QStringList{QStringLiteral("IDRES=-%1|REDUC=17").arg(s.mainTaxes()[0].rec.idres)});
    EXPECT_EQ(owes(id), -5);
}

// A document written in the window grants its bonus in the window's next
// computation: the bonus column of the row it settled shows 0, as a
// window opened afterwards shows it.
TEST_F(WindowRefreshTest, ABonusGrantedInTheWindowShowsGranted)
{
    struct Case {
        const char *name;
        bool setOff;
        qint64 bonus, owedAfter;
    };
    const Case cases[] = {{"a receipt line's bonus", false, 10, 117}, {"a set-off's bonus", true, 17, -5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = c.setOff ? landWithCreditAndFee() : landAndBuilding();
        PaymentSession s;
        ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        const int land = rowOf(s, Grid::MainTaxes, Teren);
        ASSERT_EQ(s.mainTaxes()[land].red1, c.bonus);
        if (c.setOff) payInFull(s, Grid::Fees, Fee);
        else payInFull(s, Grid::MainTaxes, Teren);
        EXPECT_EQ(s.mainTaxes()[land].red1, 0);
        EXPECT_EQ(s.TotalDue(), c.owedAfter);
        PaymentSession fresh;
        ASSERT_TRUE(fresh.Open(id, QDate(2022, 3, 10)));
        EXPECT_EQ(fresh.mainTaxes()[land].red1, 0);
    }
}

// Another workstation (a cashier driver, its own process and engine)
// cancels the receipt while this window is open on the taxpayer: the
// window's next computation owes 214, the land tax 97 with its bonus.
TEST_F(WindowRefreshTest, AnotherWorkstationsCancellationIsSeenAtTheNextComputation)
{
    const qint64 id = landAndBuilding();
    const qint64 receipt = payInFull(id, Grid::MainTaxes, Teren);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    ASSERT_EQ(s.TotalDue(), 117);

    coltest::CashierDriver::addCashier(QStringLiteral("GHISEU2"), QStringLiteral("G"));
    coltest::CashierDriver other(home.path(), QStringLiteral("GHISEU2"), {"--cancel-last", QString::number(id)});
    EXPECT_EQ(other.finish(), QStringList{QStringLiteral("cancelled %1 %2").arg(id).arg(receipt)});

    s.CalcOm();
    EXPECT_EQ(s.TotalDue(), 214);
    const int land = rowOf(s, Grid::MainTaxes, Teren);
    EXPECT_EQ(s.mainTaxes()[land].deplata, 97);
    EXPECT_EQ(s.mainTaxes()[land].red1, 10);
}
