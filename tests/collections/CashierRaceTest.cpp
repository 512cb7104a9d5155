// Two workstations on one taxpayer, the race made certain: a cashier
// driver holds its operation after its check while this process collects
// or cancels on the same taxpayer. The second one waits for the first and
// then sees its rows, or is refused with nothing written; no payment is
// lost and no document cancelled twice.
#include "CashierDriverSupport.h"
#include "CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/OperationLocks.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/ReceiptHistory.h"
#include "platform/db/Engine.h"
#include <QThread>
#include <thread>

using namespace collections;

namespace {

const QString Cladiri = QStringLiteral("Impozit pe cladiri");

class CashierRaceTest : public coltest::CollectionsFixture {
protected:
    CashierRaceTest()
    {
        id = addTaxpayer(QStringLiteral("POPESCU ION"));
        addBalance(id, Cladiri, 5000, 5000, 0, 0, 0, 0);
        coltest::CashierDriver::addCashier(QStringLiteral("GHISEU2"), QStringLiteral("G"));
    }
    qint64 rest() { return coltest::FolderMoney::read().rest.value(id); }
    // This workstation's collection of `amount`, its lists computed now.
    struct Collection {
        PaymentSession s;
        std::unique_ptr<CollectionOperation> op;
        Collection(qint64 idgos, qint64 amount)
        {
            EXPECT_TRUE(s.Open(idgos, QDate(2022, 3, 10)));
            s.SetPaid(Grid::MainTaxes, 0, amount);
            op = std::make_unique<CollectionOperation>(s);
            EXPECT_EQ(op->Prepare(), QString());
        }
        CollectionOperation::Outcome write()
        {
            WrittenDocument w;
            return op->Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("POPESCU ION")}, w);
        }
    };
    // Releases the held driver after `ms` while this process waits on it.
    std::thread releaseAfter(coltest::CashierDriver &d, int ms)
    {
        return std::thread([&d, ms] {
            QThread::msleep(ms);
            d.release();
        });
    }
    void expectSound(int documents)
    {
        const coltest::FolderMoney m = coltest::FolderMoney::read();
        EXPECT_EQ(m.faults, QStringList());
        EXPECT_EQ(m.rest.value(id), 5000 - m.livePaid.value(id));
        EXPECT_EQ(m.cancelled.size(), documents);
    }
    qint64 id = 0;
};

} // namespace

// Held past the wait: this collection is refused with the Romanian text,
// writes nothing and takes no number; the held one is written whole.
TEST_F(CashierRaceTest, ACollectionOnRowsHeldElsewhereIsRefusedAndWritesNothing)
{
    Collection mine(id, 7);
    coltest::CashierDriver other(home.path(), QStringLiteral("GHISEU2"), {"--collect", QString::number(id), "10"},
                                 true);
    ASSERT_TRUE(other.waitHeld());
    try {
        mine.write();
        ADD_FAILURE() << "written while another workstation held the rows";
    } catch (const RowsBusy &e) {
        EXPECT_EQ(e.message(), RowsBusy::Text());
    }
    other.release();
    EXPECT_EQ(other.finish().value(0).section(' ', 0, 0), "written");
    EXPECT_EQ(counter("CASIER", "CHIT"), "58");
    EXPECT_EQ(rest(), 4990);
    expectSound(1);
}

// Released while this one waits: this one sees the rows the other wrote,
// answers Changed, and written again from the new lists both payments stand.
TEST_F(CashierRaceTest, ACollectionWaitingForAnotherSeesItsRows)
{
    for (const char *first : {"--collect", "--cancel-last"}) {
        SCOPED_TRACE(first);
        if (QLatin1String(first) == QLatin1String("--cancel-last")) {
            Collection paid(id, 10);
            ASSERT_EQ(paid.write(), CollectionOperation::Outcome::Written);
        }
        const qint64 before = rest();
        Collection mine(id, 7);
        coltest::CashierDriver other(home.path(), QStringLiteral("GHISEU2"), {first, QString::number(id), "10"}, true);
        ASSERT_TRUE(other.waitHeld());
        std::thread release = releaseAfter(other, 300);
        EXPECT_EQ(mine.write(), CollectionOperation::Outcome::Changed);
        release.join();
        other.finish();
        const qint64 afterOther = QLatin1String(first) == QLatin1String("--collect") ? before - 10 : before + 10;
        EXPECT_EQ(rest(), afterOther);
        Collection again(id, 7);
        EXPECT_EQ(again.write(), CollectionOperation::Outcome::Written);
        EXPECT_EQ(rest(), afterOther - 7);
    }
    expectSound(4);
}

// One receipt cancelled at two workstations at once: the second waits,
// finds it cancelled and is refused; its lines are copied to ChitAnul once.
TEST_F(CashierRaceTest, AReceiptCancelledTwiceAtOnceIsCancelledOnce)
{
    Collection paid(id, 10);
    ASSERT_EQ(paid.write(), CollectionOperation::Outcome::Written);
    ReceiptHistory h(id);
    h.Load();
    ASSERT_EQ(h.Documents().size(), 1);
    coltest::CashierDriver other(home.path(), QStringLiteral("GHISEU2"), {"--cancel-last", QString::number(id)}, true);
    ASSERT_TRUE(other.waitHeld());
    std::thread release = releaseAfter(other, 300);
    EXPECT_EQ(h.Cancel(h.Documents().first(), "10").text, ReceiptHistory::CancelledRefusal().text);
    release.join();
    EXPECT_EQ(other.finish().value(0).section(' ', 0, 0), "cancelled");
    EXPECT_EQ(rest(), 5000);
    expectSound(1);
}
