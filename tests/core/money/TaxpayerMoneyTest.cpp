// A taxpayer's money store: an operation locks every table its steps write,
// and its check and writes reach only the taxpayer's own rows.
#include "core/AppState.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "support/datafolder/DataFolderFixture.h"
#include "core/money/TaxpayerMoney.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace core;

namespace {

const QStringList kMoneyTables = {"SoldCalc.dbf",  "Datorii.dbf",  "Debit.dbf",      "Chitante.dbf",  "ChitAnul.dbf",
                                  "UndelSold.dbf", "UndelDat.dbf", "UndelDebit.dbf", "ScVeterani.dbf"};

class TaxpayerMoneyTest : public testsupport::DataFolderFixture {
protected:
    void SetUp() override
    {
        m_id = addTaxpayer("POPESCU ION", "101", "BIRLOVA");
        m_balance = addBalance(m_id, "Impozit pe cladiri", {{"SUMA", 200}, {"REST", 100}});
        m_line = addDebt(m_id, "Taxa salubrizare", {{"SUMA", 20}, {"REST", 30}});
        m_debit = addDebit(m_id, "Impozit pe cladiri", {{"SUMAINI", 100}, {"SUMAC", 100}});
    }
    QMap<QString, QByteArray> bytes() const
    {
        QMap<QString, QByteArray> out;
        for (const QString &t : kMoneyTables) {
            QFile f(core::dataFile(t));
            out[t] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        return out;
    }
    // The tables whose bytes differ from `before`.
    QStringList written(const QMap<QString, QByteArray> &before) const
    {
        QStringList out;
        const QMap<QString, QByteArray> now = bytes();
        for (const QString &t : kMoneyTables)
            if (now[t] != before[t]) out << t;
        return out;
    }
    // The tables of the set but the receipt lines (the callers' own),
    // in the order of kMoneyTables.
    static QStringList locked(const MoneyTables &t)
    {
        QStringList out;
        for (const QString &name : kMoneyTables)
            if (name != "Chitante.dbf" && name != "ChitAnul.dbf" && t.files().contains(core::dataFile(name)))
                out << name;
        return out;
    }
    // The collection's steps: check, snapshot under IDANUL 7, new amounts.
    void collect(const TaxpayerMoney &money)
    {
        MoneyRows source;
        source.balances = records::select<records::BalanceRow>(core::dataFile("SoldCalc.dbf"), "IDGOS=" + idText());
        source.debtLines = records::select<records::DebtRow>(core::dataFile("Datorii.dbf"), "IDGOS=" + idText());
        source.debits = records::select<records::DebitRow>(core::dataFile("Debit.dbf"), "IDGOS=" + idText());
        const MoneyRows now = money.recheck(source, {m_line}, {m_debit});
        money.snapshot(7, now);
        records::BalanceRow b;
        b.idres = m_balance;
        b.suma = 150;
        money.writeBalance(b, TaxpayerMoney::CollectedBalance());
        records::DebtRow d;
        d.iddat = m_line;
        money.writeDebtLine(d, TaxpayerMoney::CollectedDebtLine());
        records::DebitRow e;
        e.iddeb = m_debit;
        money.writeDebit(e, TaxpayerMoney::CollectedDebit());
    }
    QString idText() const { return QString::number(m_id); }
    qint64 m_id = 0, m_balance = 0, m_line = 0, m_debit = 0;
};

} // namespace

// A table written outside the lock set could change between the check and
// the write. The collection's and the cancellation's steps write exactly
// the tables their lock sets hold (the receipt lines are the callers').
TEST_F(TaxpayerMoneyTest, AnOperationWritesOnlyTablesItsLockSetHolds)
{
    const TaxpayerMoney money(m_id);
    QMap<QString, QByteArray> before = bytes();
    {
        db::Engine::Transaction tx(db::Engine::global());
        MoneyTables::collection(true, true, true).lock();
        collect(money);
        tx.commit();
    }
    EXPECT_EQ(written(before), locked(MoneyTables::collection(true, true, true)));

    before = bytes();
    {
        db::Engine::Transaction tx(db::Engine::global());
        MoneyTables::cancellation(true).lock();
        money.restore(7, money.readSnapshot(7));
        tx.commit();
    }
    EXPECT_EQ(written(before), locked(MoneyTables::cancellation(true)));
}

// Rows of another taxpayer under the same ids (carried over from an old
// folder) are neither compared nor written.
TEST_F(TaxpayerMoneyTest, TheCheckAndTheWritesReachOnlyTheTaxpayersRows)
{
    const qint64 other = addTaxpayer("IONESCU ANA", "102", "BIRLOVA");
    addBalance(other, "Impozit pe cladiri", {{"IDRES", m_balance}, {"SUMA", 900}});
    addDebt(other, "Taxa salubrizare", {{"IDDAT", m_line}, {"SUMA", 90}});
    addDebit(other, "Impozit pe cladiri", {{"IDDEB", m_debit}, {"SUMAINI", 900}, {"SUMAC", 900}});
    const QString others = "IDGOS=" + QString::number(other);
    const QStringList balances = dump("SoldCalc.dbf", "SUMA,REST", others, "IDRES"),
                      lines = dump("Datorii.dbf", "SUMA,REST", others, "IDDAT"),
                      debits = dump("Debit.dbf", "SUMAC", others, "IDDEB");

    db::Engine::Transaction tx(db::Engine::global());
    ASSERT_NO_THROW(collect(TaxpayerMoney(m_id)));
    TaxpayerMoney(m_id).removeDebtLine(m_line);
    tx.commit();

    EXPECT_EQ(dump("SoldCalc.dbf", "SUMA,REST", others, "IDRES"), balances);
    EXPECT_EQ(dump("Datorii.dbf", "SUMA,REST", others, "IDDAT"), lines);
    EXPECT_EQ(dump("Debit.dbf", "SUMAC", others, "IDDEB"), debits);
    EXPECT_EQ(dump("SoldCalc.dbf", "SUMA", "IDGOS=" + idText(), "IDRES"), QStringList{"SUMA=150"});
}

// What the store calls back (the pause after its check, the steps of a
// cancellation) runs with the store's scope suspended: a money row written
// there is refused, and the operation with it, nothing written.
TEST_F(TaxpayerMoneyTest, WhatTheStoreCallsBackWritesNoMoneyRow)
{
    const TaxpayerMoney money(m_id);
    QStringList refused;
    const auto emptyLines = [&] {
        try {
            db::execute(db::Engine::global(), "UPDATE " + db::quote(core::dataFile("Datorii.dbf")) + " SET REST=0");
        } catch (const db::DbError &e) {
            refused << e.message();
        }
    };
    const records::DebtRow read =
        records::select<records::DebtRow>(core::dataFile("Datorii.dbf"), "IDGOS=" + idText()).value(0);
    records::DebtRow changed = read;
    changed.rest = 25;
    QMap<QString, QByteArray> before = bytes();
    SetPauseAfterCheck(emptyLines);
    EXPECT_THROW(money.changeDebtLine(read, changed, records::ColumnSet<records::DebtRow>{"REST"}), db::DbError);
    SetPauseAfterCheck({});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("Scrierea in tabela Datorii.dbf a fost oprita")) << refused[0].toStdString();
    EXPECT_EQ(written(before), QStringList());

    {
        db::Engine::Transaction tx(db::Engine::global());
        MoneyTables::collection(true, true, true).lock();
        collect(money);
        tx.commit();
    }
    before = bytes();
    refused.clear();
    {
        db::Engine::Transaction tx(db::Engine::global());
        MoneyTables::cancellation(true).lock();
        EXPECT_THROW(money.restore(7, money.readSnapshot(7), [&](int) { emptyLines(); }), db::DbError);
    }
    EXPECT_EQ(refused.size(), 1); // the first step's write, which failed the cancellation
    EXPECT_EQ(written(before), QStringList());
}
