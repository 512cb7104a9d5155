// A manual tax line and an in-year debit of 100 lei, changed to 120 or
// removed at the register while another workstation (a cashier driver)
// collects 60 lei on it, in both orders. The clerk who comes second is
// refused in Romanian within the short wait, or after the wait finds the
// row collected on and is refused with nothing written; the clerk who comes
// first changes the row and the collection then works on the changed row,
// or is refused. No leu collected is ever owed again, and no line paid on
// is removed.
#include "CashierDriverSupport.h"
#include "CollectionsFixture.h"
#include "collections/OperationLocks.h"
#include "core/money/TaxpayerMoney.h"
#include "register/fees/DebitStore.h"
#include "register/fees/ManualTaxStore.h"
#include <QElapsedTimer>
#include <QThread>
#include <optional>

namespace {

class ClerkLineRaceTest : public coltest::CollectionsFixture {
protected:
    ClerkLineRaceTest() { coltest::CashierDriver::addCashier(QStringLiteral("GHISEU2"), QStringLiteral("G")); }

    struct Case {
        bool debit, remove;
        const char *what;
    };
    static constexpr Case Cases[] = {{false, false, "a manual line changed"},
                                     {false, true, "a manual line removed"},
                                     {true, false, "a debit changed"},
                                     {true, true, "a debit removed"}};

    // A new taxpayer owing 100 lei on one manual line or one debit.
    qint64 owing(bool debit)
    {
        const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
        if (debit)
            addDebit(id, QStringLiteral("Impozit pe cladiri"), QStringLiteral("Contract 3"),
                     QStringLiteral("Cumparare"), 100, QDate(2022, 3, 1));
        else addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 100, 0);
        return id;
    }
    static std::optional<records::DebtRow> line(qint64 id)
    {
        const QVector<records::DebtRow> l = reg::ManualTaxStore::lines(id);
        return l.isEmpty() ? std::nullopt : std::optional<records::DebtRow>(l.first());
    }
    static std::optional<records::DebitRow> debit(qint64 id)
    {
        const QVector<records::DebitRow> d = reg::DebitStore::debits(id);
        return d.isEmpty() ? std::nullopt : std::optional<records::DebitRow>(d.first());
    }
    // The clerk's change or removal of the row as the dialog read it.
    static std::function<void()> clerk(const Case &c, qint64 id)
    {
        if (c.debit) {
            const records::DebitRow read = *debit(id);
            if (c.remove) return [read] { reg::DebitStore::remove(read); };
            return [read] {
                records::DebitRow r = read;
                r.sumaini = 120;
                reg::DebitStore::change(read, r);
            };
        }
        const records::DebtRow read = *line(id);
        if (c.remove) return [read] { EXPECT_TRUE(reg::ManualTaxStore::remove(read)); };
        return [read] {
            reg::ManualTaxInput in{read.dindata, read.grupa, read.nr.value_or(0), read.docjus,
                                   120,          read.rest,  read.reduc};
            reg::ManualTaxStore::change(read, in);
        };
    }
    static QStringList collect(qint64 id, bool debit)
    {
        return {QStringLiteral("--collect"), QString::number(id), QStringLiteral("60"), QStringLiteral("--grid"),
                debit ? QStringLiteral("debits") : QStringLiteral("fees")};
    }
    // What is owed on the row now (nothing when gone) and what its receipts
    // took (the collected part the row keeps: SUMA2 − SUMA or SUMAINI − SUMAC).
    struct Money {
        std::optional<qint64> owed, collected;
    };
    static Money money(const Case &c, qint64 id)
    {
        if (c.debit) {
            const auto d = debit(id);
            if (!d) return {};
            return {d->sumac, d->sumaini - d->sumac};
        }
        const auto l = line(id);
        if (!l) return {};
        return {l->suma + l->rest - l->reduc, l->suma2 - l->suma + l->restini - l->rest};
    }
    qint64 receipts(qint64 id) const
    {
        qint64 sum = 0;
        for (const QString &r : dbfRows(QStringLiteral("Chitante.dbf"), QStringLiteral("IDGOS,TOTAL")))
            if (r.startsWith(QStringLiteral("IDGOS=%1|").arg(id)))
                sum += r.section(QStringLiteral("TOTAL="), 1).toLongLong();
        return sum;
    }
};

} // namespace

// The collection holds the rows after its check: the clerk is refused
// within the short wait with the Romanian text; once the collection is
// written, the clerk's dialog, still showing 100 owed, is refused too. The
// row holds only the collection's change: the 60 lei stay collected.
TEST_F(ClerkLineRaceTest, TheClerkAfterACollectionIsRefusedAndWritesNothing)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = owing(c.debit);
        const std::function<void()> op = clerk(c, id);
        coltest::CashierDriver other(home.path(), QStringLiteral("GHISEU2"), collect(id, c.debit), true);
        ASSERT_TRUE(other.waitHeld());
        QElapsedTimer t;
        t.start();
        try {
            op();
            ADD_FAILURE() << "written while another workstation held the rows";
        } catch (const collections::RowsBusy &e) {
            EXPECT_EQ(e.message(), collections::RowsBusy::Text());
            EXPECT_LT(t.elapsed(), 10000);
        }
        other.release();
        ASSERT_EQ(other.finish().value(0).section(' ', 0, 0), QStringLiteral("written"));
        try {
            op();
            ADD_FAILURE() << "the row collected on was written from the dialog's old row";
        } catch (const core::ChangedRows &e) {
            EXPECT_EQ(e.message(), core::ChangedRows::Text());
        }
        const Money m = money(c, id);
        EXPECT_EQ(m.owed, 40);
        EXPECT_EQ(m.collected, 60);
        EXPECT_EQ(receipts(id), 60);
    }
}

// The clerk holds the rows after the check while the other workstation
// starts its collection: the change is written, and the collection then
// either takes 60 of the changed row or is refused; a removed row takes no
// receipt. Whatever the collection did, what it took is the row's collected
// part, and the rest is owed.
TEST_F(ClerkLineRaceTest, ACollectionAfterTheClerkWorksOnTheChangedRow)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = owing(c.debit);
        const std::function<void()> op = clerk(c, id);
        std::optional<coltest::CashierDriver> other;
        collections::SetPauseAfterCheck([&] {
            other.emplace(home.path(), QStringLiteral("GHISEU2"), collect(id, c.debit));
            QThread::msleep(1000);
        });
        EXPECT_NO_THROW(op());
        collections::SetPauseAfterCheck({});
        ASSERT_TRUE(other.has_value());
        const QString outcome = other->finish().value(0).section(' ', 0, 0);
        const qint64 taken = receipts(id);
        const Money m = money(c, id);
        if (c.remove) {
            EXPECT_NE(outcome, QStringLiteral("written"));
            EXPECT_FALSE(m.owed.has_value());
            EXPECT_EQ(taken, 0);
            continue;
        }
        EXPECT_TRUE(outcome == QLatin1String("written") || outcome == QLatin1String("changed")
                    || outcome == QLatin1String("busy"))
            << outcome.toStdString();
        EXPECT_EQ(taken, outcome == QLatin1String("written") ? 60 : 0);
        EXPECT_EQ(m.collected, taken);
        EXPECT_EQ(m.owed, 120 - taken);
    }
}
