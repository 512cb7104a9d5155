// A list to collect reads each taxpayer's rows and the bonuses granted to
// him at one moment of the folder: another workstation (a cashier driver,
// its own process and engine) pays or cancels after the list's reader
// started and before it reads that taxpayer's batch, and the line the list
// computes is what the window owed before that operation or after it,
// never a mix. Date 10.03.2022, before the first due date: a person's main
// tax is owed less its bonus. Worked by hand:
// - the land tax 107 with a bonus of 10 and the building tax 130 with a
//   bonus of 13: 97 + 117 = 214. The land tax paid with its bonus leaves
//   117. Its receipt cancelled gives the bonus back: 214. The rows after
//   the cancellation with the bonus still held granted would owe
//   107 + 117 = 224.
// - the land tax 172 with a bonus of 17, a credit of 160 and a fee of 125:
//   172 - 17 - 160 + 125 = 120. The fee paid sets the credit off against
//   the land tax with its bonus (a mark in the document's snapshot, no
//   receipt line): 5 of credit left, owed -5. Cancelled, 120 again.
#include "collections/CashierDriverSupport.h"
#include "collections/CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "enforcement/amounts/AmountsAtDate.h"

using namespace collections;

namespace {

const QString &Teren = core::TaxKindNames[1];
const QDate Today(2022, 3, 10);

class ListMomentTest : public coltest::CollectionsFixture {
protected:
    ListMomentTest()
    {
        core::ClassificationCodes::Add(Teren, QStringLiteral("21.07.02.02"), QStringLiteral("21.07.02.02"));
        coltest::CashierDriver::addCashier(QStringLiteral("GHISEU2"), QStringLiteral("G"));
    }
    // The first row of the grid paid in full in this window.
    static void payInFull(qint64 id, Grid grid)
    {
        PaymentSession s;
        ASSERT_TRUE(s.Open(id, Today));
        s.TogglePaid(grid, 0);
        CollectionOperation op(s);
        ASSERT_EQ(op.Prepare(), QString());
        WrittenDocument w;
        ASSERT_EQ(op.Write({QStringLiteral("CHITANTA"), 0, Today, QStringLiteral("PLATITOR")}, w),
                  CollectionOperation::Outcome::Written);
        op.Complete(w, {});
    }
    static qint64 owes(qint64 id)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(id, Today));
        return s.TotalDue();
    }
    // The line a list computes from the reader's rows of the taxpayer.
    static qint64 listed(const records::RowsByTaxpayer &owed, qint64 id)
    {
        return enforcement::ComputeAmountsDue(owed.of(id), true, Today, false, false).total;
    }
};

TEST_F(ListMomentTest, AnotherWorkstationsOperationDuringTheListGivesTheLineBeforeOrAfterIt)
{
    struct Case {
        const char *name;
        bool setOff;     // the taxpayer with the credit and the fee
        bool paidBefore; // the first row paid in full before the list; cancelled during it
        qint64 before, after;
    };
    const Case cases[] = {
        {"a receipt cancelled", false, true, 117, 214},
        {"a set-off cancelled", true, true, -5, 120},
        {"a receipt written", false, false, 214, 117},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taxpayers before and after it, so that a walk has more than one.
        const qint64 first = landAndBuilding();
        const qint64 id = c.setOff ? landWithCreditAndFee() : landAndBuilding();
        const qint64 last = landAndBuilding();
        if (c.paidBefore) payInFull(id, c.setOff ? Grid::Fees : Grid::MainTaxes);
        ASSERT_EQ(owes(id), c.before);

        const records::AmountTables tables = enforcement::DataFolderAmountTables(Today);
        // As the lists walk them (in the order of their selection) and by number.
        const records::RowsByTaxpayer inOrder(tables, QVector<qint64>{last, id, first}), byNumber(tables);
        {
            QStringList args = {"--cancel-last", QString::number(id)};
            if (!c.paidBefore) args = {"--collect", QString::number(id), "97"};
            coltest::CashierDriver other(home.path(), QStringLiteral("GHISEU2"), args);
            const QStringList said = other.finish();
            ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
            ASSERT_TRUE(said[0].startsWith(c.paidBefore ? "cancelled" : "written")) << said[0].toStdString();
        }
        ASSERT_EQ(owes(id), c.after);
        for (const records::RowsByTaxpayer *owed : {&inOrder, &byNumber}) {
            const qint64 line = listed(*owed, id);
            EXPECT_TRUE(line == c.before || line == c.after) << line;
        }
        EXPECT_EQ(listed(byNumber, first), 214);
    }
}

} // namespace
