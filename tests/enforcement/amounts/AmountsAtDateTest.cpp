// The amounts owed at a date over a taxpayer's rows, worked by hand for
// 2022: which lines are taken, the computed columns, the bonus dropped for
// the notes, NOTAX on main taxes but not on a purchase; the opening position
// with its date limit; one taxpayer's rows and a selection's read alike.
#include "../EnforcementFixture.h"
#include "core/AppState.h"
#include "data/records/Debit.h"
#include "data/records/RowIO.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "data/records/Undel.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/storage/indexes/ChangeLog.h"
#include "support/records/MoneyFixturePass.h"
#include <QFile>
#include <thread>

namespace {

class AmountsAtDate : public enftest::EnforcementFixture {
protected:
    qint64 ana = 0;

    void fee(qint64 idgos, const QString &group, double suma, double rest, double reduc, double restini = 0,
             const QDate &date = QDate(2022, 1, 1))
    {
        debtLine(idgos, "Vale", "1",
                 {{"GRUPA", group},
                  {"SUMA", suma},
                  {"REST", rest},
                  {"REDUC", reduc},
                  {"RESTINI", restini},
                  {"DINDATA", date}});
    }
    static records::TaxpayerRows of(qint64 idgos, const QDate &at = QDate())
    {
        return records::readTaxpayerRows(enforcement::DataFolderAmountTables(at), idgos);
    }
    static enforcement::OpeningAmounts opening(qint64 idgos)
    {
        return enforcement::ComputeDueByGroup(records::readTaxpayerRows(enforcement::DataFolderOpeningTables(), idgos));
    }
    static enforcement::AmountsAtDate due(qint64 idgos, bool person, const QDate &at, bool noTax, bool withoutBonus)
    {
        return enforcement::ComputeAmountsDue(of(idgos, at), person, at, noTax, withoutBonus);
    }
    static QStringList mainTaxes(const enforcement::AmountsAtDate &a)
    {
        QStringList out;
        for (const auto &m : a.mainTaxes)
            out << QStringList{m.row.grupa,
                               QString::number(m.due.cur1),
                               QString::number(m.due.ram1),
                               QString::number(m.due.major1),
                               QString::number(m.due.red1),
                               QString::number(m.due.scut1),
                               QString::number(m.due.deplata)}
                       .join('|');
        return out;
    }
    void SetUp() override
    {
        ana = addTaxpayer("Ana", "1", "Vale");
        addBalance(ana, "Impozit pe cladiri", {{"SUMA", 1000}, {"REST", 1000}, {"REDUC", 100}, {"DATOR", 200}});
        fee(ana, "Impozit pe cladiri", 50, 0, 0); // a main group is never taken from the debt lines
        fee(ana, "Salubrizare", 100, 30, 10);
        fee(ana, "Amenzi", 0, 0, 0); // nothing: not taken
        fee(ana, "Paza", 0, 0, 5);   // only a bonus: taken
        addDebit(
            ana, "Impozit pe cladiri",
            {{"CATEG", "Cumparare"}, {"DINDATA", QDate(2022, 2, 15)}, {"PENDATA", QDate(2022, 2, 15)}, {"SUMAC", 300}});
        addDebit(ana, "Impozit pe cladiri",
                 {{"CATEG", "Taxa"}, {"DINDATA", QDate(2022, 2, 15)}, {"PENDATA", QDate(2022, 2, 15)}, {"SUMAC", 100}});
    }
};

TEST_F(AmountsAtDate, EveryLineWithItsComputedColumns)
{
    // 15.05: arrears 200 x 5 % = 10; first instalment 500 x 2 % = 10; no bonus
    // after 31.03. Fees: 30 + 90 and 0 - 5. Purchase 300 x 3 % = 9; a fee
    // debit bears none.
    const enforcement::AmountsAtDate a = due(ana, true, QDate(2022, 5, 15), false, false);
    EXPECT_EQ(mainTaxes(a), QStringList({"Impozit pe cladiri|1000|200|20|0|0|1220"}));
    QStringList fees, debits;
    for (const auto &f : a.fees)
        fees << QStringList{f.row.grupa, QString::number(f.due.cur1), QString::number(f.due.rest1),
                            QString::number(f.due.deplata)}
                    .join('|');
    for (const auto &d : a.debits)
        debits << QStringList{d.row.categ, QString::number(d.due.sumac), QString::number(d.due.major),
                              QString::number(d.due.deplata)}
                      .join('|');
    EXPECT_EQ(fees, QStringList({"Salubrizare|90|30|120", "Paza|-5|0|-5"}));
    EXPECT_EQ(debits, QStringList({"Cumparare|300|9|309", "Taxa|100|0|100"}));
    EXPECT_EQ(a.total, 1220 + 120 - 5 + 309 + 100);

    // NOTAX: the main tax bears nothing, the purchase keeps its increase.
    const enforcement::AmountsAtDate n = due(ana, true, QDate(2022, 5, 15), true, false);
    EXPECT_EQ(n.total, 1200 + 120 - 5 + 309 + 100);
    ASSERT_EQ(n.debits.size(), 2);
    EXPECT_EQ(n.debits[0].due.major, 9);
    EXPECT_EQ(n.debits[1].due.major, 0);
}

TEST_F(AmountsAtDate, TheNotesDropTheMainTaxBonus)
{
    auto cur = [](const enforcement::AmountsAtDate &a) {
        return QStringList{QString::number(a.mainTaxes[0].due.cur1), QString::number(a.mainTaxes[0].due.red1),
                           QString::number(a.mainTaxes[0].due.deplata)}
            .join('|');
    };
    // 10.03: arrears 200 x 3 % = 6; the bonus is 100 for a natural person.
    EXPECT_EQ(cur(due(ana, true, QDate(2022, 3, 10), false, false)), "900|100|1106");
    EXPECT_EQ(cur(due(ana, false, QDate(2022, 3, 10), false, false)), "1000|0|1206");
    const enforcement::AmountsAtDate notes = due(ana, true, QDate(2022, 3, 10), false, true);
    EXPECT_EQ(cur(notes), "1000|0|1206");
    // The fee line keeps its bonus: 120 - 5. The purchase: 300 x 1 %.
    EXPECT_EQ(notes.total, 1206 + 115 + 303 + 100);
}

TEST_F(AmountsAtDate, OpeningPositionCountsLinesUpToTheFirstOfJanuary)
{
    auto groups = [](const QVector<enforcement::OpeningGroup> &g) {
        QStringList out;
        for (const auto &x : g) out << x.group + "|" + QString::number(x.amount) + "|" + QString::number(x.increases);
        return out;
    };
    const qint64 bogdan = addTaxpayer("Bogdan", "2", "Vale");
    fee(bogdan, "Salubrizare", 0, 0, 0, 40);
    fee(bogdan, "Amenzi", 0, 0, 0, 70, QDate(2022, 2, 1)); // after 01.01: not counted
    addBalance(bogdan, "Impozit pe cladiri", {{"DATORI", 0}, {"DEPOZI", 0}, {"MAJORI", 0}});
    enforcement::OpeningAmounts o = opening(bogdan);
    EXPECT_TRUE(o.hasDebt);
    EXPECT_FALSE(o.hasCredit);
    EXPECT_EQ(groups(o.fees), QStringList({"Salubrizare|40|0"}));
    EXPECT_EQ(groups(o.mainTaxes), QStringList({"Impozit pe cladiri|0|0"}));

    const qint64 dan = addTaxpayer("Dan", "3", "Vale");
    fee(dan, "Salubrizare", 0, 0, 0, -10, QDate(2021, 6, 1));
    addBalance(dan, "Impozit pe teren intravilan", {{"DATORI", 100}, {"DEPOZI", 30}, {"MAJORI", 5}});
    o = opening(dan);
    EXPECT_TRUE(o.hasDebt);
    EXPECT_TRUE(o.hasCredit);
    EXPECT_EQ(groups(o.mainTaxes), QStringList({"Impozit pe teren intravilan|70|5"}));

    const qint64 eva = addTaxpayer("Eva", "4", "Vale");
    addBalance(eva, "Impozit pe cladiri", {{"DEPOZI", 50}});
    o = opening(eva);
    EXPECT_FALSE(o.hasDebt);
    EXPECT_TRUE(o.hasCredit);
    EXPECT_EQ(groups(o.mainTaxes), QStringList({"Impozit pe cladiri|-50|0"}));
}

TEST_F(AmountsAtDate, ASelectionGivesEachTaxpayerItsOwnRowsInTableOrder)
{
    const qint64 bogdan = addTaxpayer("Bogdan", "2", "Vale");
    addBalance(bogdan, "Impozit pe teren intravilan", {{"SUMA", 60}});
    fee(bogdan, "Salubrizare", 20, 0, 0);
    addBalance(ana, "Impozit pe mijloace de transport", {{"SUMA", 90}});
    const qint64 dan = addTaxpayer("Dan", "3", "Vale"); // no rows at all

    auto groups = [](const records::TaxpayerRows &r) {
        QStringList out;
        for (const auto &b : r.balances) out << b.grupa;
        for (const auto &d : r.debts) out << d.grupa;
        for (const auto &d : r.debits) out << d.categ;
        return out;
    };
    const QStringList anaRows = {"Impozit pe cladiri",
                                 "Impozit pe mijloace de transport",
                                 "Impozit pe cladiri",
                                 "Salubrizare",
                                 "Amenzi",
                                 "Paza",
                                 "Cumparare",
                                 "Taxa"};
    // Whole tables, a selection of many, and a few read one by one.
    const records::AmountTables tables = records::AmountTables::inFolder(core::folders().data);
    QSet<qint64> many;
    for (qint64 id = 1; id <= 20; ++id) many.insert(id);
    const QSet<qint64> few = {ana, dan};
    for (const records::RowsByTaxpayer &all : {records::RowsByTaxpayer(tables), records::RowsByTaxpayer(tables, &many),
                                               records::RowsByTaxpayer(tables, &few)}) {
        EXPECT_EQ(groups(all.of(ana)), anaRows);
        EXPECT_EQ(groups(all.of(dan)), QStringList());
    }
    EXPECT_EQ(groups(records::readTaxpayerRows(tables, ana)), anaRows);
    EXPECT_EQ(groups(records::RowsByTaxpayer(tables).of(bogdan)),
              QStringList({"Impozit pe teren intravilan", "Salubrizare"}));
    EXPECT_EQ(groups(records::RowsByTaxpayer(tables, &few).of(bogdan)), QStringList());
    // The amounts read only the debt lines they take.
    EXPECT_EQ(groups(of(ana)), QStringList({"Impozit pe cladiri", "Impozit pe mijloace de transport", "Salubrizare",
                                            "Paza", "Cumparare", "Taxa"}));
}

// A town's selection is read a batch of taxpayers at a time: walked by
// number up and down, and in an order given, each taxpayer gets its rows in
// table order across batches, as the table holds them when asked.
TEST_F(AmountsAtDate, ASelectionIsReadInBatchesInAnyOrderAsItIsNow)
{
    // Numbers past the fixture's taxpayers.
    constexpr int First = 1001, Taxpayers = 3000, Last = First + Taxpayers - 1;
    QVector<records::BalanceRow> rows;
    for (int k = 0; k < 2; ++k)
        for (int id = First; id <= Last; ++id) {
            records::BalanceRow b;
            b.idres = k * Taxpayers + id;
            b.idgos = id;
            b.grupa = QStringLiteral("G%1-%2").arg(id).arg(k);
            rows << b;
        }
    const QString path = core::dataFile<records::BalanceRow>();
    records::append(testsupport::MoneyFixturePass::pass(), path, rows);
    const records::AmountTables tables = records::AmountTables::inFolder(core::folders().data);
    auto expected = [](qint64 id) {
        if (id == 2500) return QStringList({"G2500-1"});
        return QStringList({QStringLiteral("G%1-0").arg(id), QStringLiteral("G%1-1").arg(id)});
    };
    auto groups = [](const records::TaxpayerRows &r) {
        QStringList out;
        for (const auto &b : r.balances) out << b.grupa;
        return out;
    };
    QVector<qint64> up, down, given;
    for (qint64 id = First; id <= Last; ++id) {
        up << id;
        down.prepend(id);
        given << (id * 7919) % Taxpayers + First;
    }
    const records::RowsByTaxpayer byNumber(tables), inOrder(tables, given);
    {
        const testsupport::MoneyFixtureScope fixture;
        records::remove(path, QStringLiteral("GRUPA=?"), {db::Value::fromText("G2500-0")});
    }
    for (const auto &[walk, all] : {std::pair{&up, &byNumber}, {&down, &byNumber}, {&given, &inOrder}})
        for (qint64 id : *walk) {
            ASSERT_EQ(groups(all->of(id)), expected(id)) << id;
            ASSERT_TRUE(all->has(id));
        }
    EXPECT_FALSE(byNumber.has(Last + 1));
    EXPECT_TRUE(byNumber.of(Last + 1).balances.isEmpty());
}

// A selection's reader made before rows are added to a taxpayer or given to
// another one reads them as they are when their batch is read: the records
// the table's change log names read again, or the table indexed again when
// the log cannot tell (gone between two changes).
TEST_F(AmountsAtDate, ASelectionReadsTheRowsAddedOrMovedSinceItStarted)
{
    const QString path = core::dataFile<records::BalanceRow>();
    const records::AmountTables tables = records::AmountTables::inFolder(core::folders().data);
    auto groups = [](const records::TaxpayerRows &r) {
        QStringList out;
        for (const auto &b : r.balances) out << b.grupa;
        return out;
    };
    for (const bool logKept : {true, false}) {
        SCOPED_TRACE(logKept ? "the change log kept" : "the change log gone");
        const qint64 from = addTaxpayer(QStringLiteral("From%1").arg(logKept), "9", "Vale");
        const qint64 to = addTaxpayer(QStringLiteral("To%1").arg(logKept), "9", "Vale");
        addBalance(from, "Moved", {{"SUMA", 10}});
        addBalance(from, "Stays", {{"SUMA", 20}});
        addBalance(to, "Had", {{"SUMA", 5}});
        const records::RowsByTaxpayer byNumber(tables), inOrder(tables, QVector<qint64>{to, from});
        {
            const testsupport::MoneyFixtureScope fixture;
            records::update(path, records::ColumnValues{{"IDGOS"}, {db::Value::fromNumber(double(to))}},
                            QStringLiteral("GRUPA=?"), {db::Value::fromText("Moved")});
            if (!logKept) QFile::remove(db::ChangeLog::pathFor(path));
        }
        addBalance(to, "Added", {{"SUMA", 30}});
        for (const records::RowsByTaxpayer *all : {&byNumber, &inOrder}) {
            EXPECT_EQ(groups(all->of(to)), QStringList({"Moved", "Had", "Added"}));
            EXPECT_EQ(groups(all->of(from)), QStringList({"Stays"}));
        }
        {
            const testsupport::MoneyFixtureScope fixture;
            records::remove(path, QStringLiteral("IDGOS=? OR IDGOS=?"),
                            {db::Value::fromNumber(double(from)), db::Value::fromNumber(double(to))});
        }
    }
}

// A selection's reader made before another workstation's operation reads
// each batch as the tables are then: a balance, a debt line and a debit
// added to a taxpayer since, a bonus granted since by a receipt line or by
// a set-off's mark, and one a receipt line granted before and its
// cancellation took back (its REDUCERE 0), every index brought forward by
// the records the tables' change logs name.
TEST_F(AmountsAtDate, ASelectionsEveryIndexIsBroughtForwardToTheBatch)
{
    const records::AmountTables tables = enforcement::DataFolderAmountTables(QDate(2022, 3, 10));
    ASSERT_FALSE(tables.granted.isEmpty());
    const QString receipts = core::dataFile<records::ReceiptLine>();
    const qint64 id = addTaxpayer("Later", "7", "Vale");
    addBalance(id, "Impozit pe teren", {{"SUMA", 10}, {"REST", 10}});
    testsupport::appendRow<records::ReceiptLine>(
        receipts, id, "Impozit pe teren",
        {{"IDCHIT", 1}, {"IDANUL", 1}, {"DATAI", QDate(2022, 2, 1)}, {"REDUCERE", 1}});
    const records::RowsByTaxpayer byNumber(tables), inOrder(tables, QVector<qint64>{id, ana});
    addBalance(id, "Impozit pe cladiri", {{"SUMA", 20}, {"REST", 20}});
    fee(id, "Salubrizare", 100, 30, 10);
    addDebit(id, "Impozit pe cladiri",
             {{"CATEG", "Taxa"}, {"DINDATA", QDate(2022, 2, 15)}, {"PENDATA", QDate(2022, 2, 15)}, {"SUMAC", 40}});
    testsupport::appendRow<records::ReceiptLine>(
        receipts, id, "Impozit pe cladiri",
        {{"IDCHIT", 2}, {"IDANUL", 2}, {"DATAI", QDate(2022, 3, 1)}, {"REDUCERE", 2}});
    {
        const testsupport::MoneyFixtureScope fixture;
        records::UndoBalanceRow mark;
        mark.idanul = 3;
        mark.idgos = id;
        mark.idres = -77;
        mark.reduc = 3;
        records::insert(testsupport::MoneyFixturePass::pass(), core::dataFile<records::UndoBalanceRow>(), mark);
        records::update(receipts, records::ColumnValues{{"REDUCERE"}, {db::Value::fromNumber(0)}},
                        QStringLiteral("IDCHIT=1"), {});
    }
    for (const records::RowsByTaxpayer *all : {&byNumber, &inOrder}) {
        const records::TaxpayerRows &rows = all->of(id);
        QStringList balances;
        for (const auto &b : rows.balances) balances << b.grupa;
        EXPECT_EQ(balances, QStringList({"Impozit pe teren", "Impozit pe cladiri"}));
        ASSERT_EQ(rows.debts.size(), 1);
        EXPECT_EQ(rows.debts[0].grupa, "Salubrizare");
        EXPECT_EQ(rows.debits.size(), 1);
        EXPECT_EQ(rows.granted.groups, QSet<QString>{"Impozit pe cladiri"});
        EXPECT_EQ(rows.granted.balances, QSet<qint64>{77});
    }
}

// A batch is read with every table it reads held at one moment: while it
// reads, no other workstation's operation can take the write lock of any of
// them (one tried from another engine at the reading's first pause).
TEST_F(AmountsAtDate, ABatchIsReadWithEveryTableHeld)
{
    const records::AmountTables tables = enforcement::DataFolderAmountTables(QDate(2022, 3, 10));
    ASSERT_FALSE(tables.granted.isEmpty());
    const records::RowsByTaxpayer all(tables);
    const QStringList paths = {tables.balances, tables.debts, tables.debits, tables.granted.receipts,
                               tables.granted.balanceUndo};
    QStringList taken;
    int pauses = 0;
    const platform::WaitPump pump([&] {
        if (pauses++ > 0) return;
        std::thread([&] {
            for (const QString &path : paths) {
                db::Engine other;
                db::Engine::Transaction t(other);
                try {
                    other.lockTablesForWrite({path}, 0);
                    taken << path;
                } catch (const db::LockBusy &) {
                }
            }
        }).join();
    });
    const platform::WaitPump::EveryIdle everyPause;
    EXPECT_FALSE(all.of(ana).balances.isEmpty());
    EXPECT_GT(pauses, 0);
    EXPECT_TRUE(taken.isEmpty()) << taken.join(", ").toStdString();
}

} // namespace
