// The assessment and a taxpayer's deletion lock their tables before they
// read a row: rows held by another workstation refuse them after the short
// wait (not a statement's long one), with nothing written.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/RowsBusy.h"
#include "platform/db/Engine.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "register/taxpayers/TaxpayerStore.h"
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace reg;
using regtest::RegisterFixture;

namespace {

class MoneyLocks : public RegisterFixture {
protected:
    QList<QByteArray> files(const QStringList &names)
    {
        QList<QByteArray> out;
        for (const QString &n : names) {
            QFile f(core::dataFile(n));
            out << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return out;
    }
    // Runs `op` while another engine (a workstation) holds `table`; true
    // when it was refused with the Romanian text before a statement's wait.
    bool refusedWhileHeld(const QString &table, const std::function<void()> &op)
    {
        db::Engine other;
        other.begin();
        other.lockTablesForWrite({core::dataFile(table)});
        QElapsedTimer t;
        t.start();
        bool refused = false;
        try {
            op();
        } catch (const core::RowsBusy &e) {
            refused = e.message() == core::RowsBusy::Text() && t.elapsed() < 10000;
        }
        other.rollback();
        return refused;
    }
};

} // namespace

// The balances are held: a collection cannot land between their read and
// the balances written from them. The receipts, which the assessment does
// not read, do not hold it up.
TEST_F(MoneyLocks, AnAssessmentOnBalancesHeldElsewhereIsRefusedAndWritesNothing)
{
    const qint64 id = addTaxpayer("POPESCU ION", "101", "BIRLOVA");
    settings().setText("AUTO2", "75");
    setPage("Pag5.dbf", id, {{"AUTO2", 1}});
    const QStringList money = {"Datorii.dbf", "SoldCalc.dbf", "ScVeterani.dbf", "Chitante.dbf"};
    const QList<QByteArray> before = files(money);
    EXPECT_TRUE(refusedWhileHeld("SoldCalc.dbf", [&] { TaxpayerAssessment().AssessTaxpayer(id); }));
    EXPECT_TRUE(files(money) == before);
    // Released, the same assessment goes through, while the receipts are
    // held elsewhere.
    db::Engine cashier;
    cashier.begin();
    cashier.lockTablesForWrite({core::dataFile("Chitante.dbf")});
    ASSERT_TRUE(TaxpayerAssessment().AssessTaxpayer(id).assessed());
    cashier.rollback();
    EXPECT_GT(count("Datorii.dbf", "IDGOS=" + QString::number(id)), 0);
}

// Statement by statement it would have emptied the register and page rows
// and then waited out the long wait on the balances.
TEST_F(MoneyLocks, ADeletionOnBalancesHeldElsewhereIsRefusedAndKeepsTheTaxpayer)
{
    const qint64 id = addTaxpayer("POPESCU ION", "101", "BIRLOVA");
    const QList<QByteArray> before = files({"Gospodar.dbf", "Pag1.dbf"});
    EXPECT_TRUE(refusedWhileHeld("SoldCalc.dbf", [&] { TaxpayerStore::Delete(id); }));
    EXPECT_TRUE(files({"Gospodar.dbf", "Pag1.dbf"}) == before);
    TaxpayerStore::Delete(id);
    EXPECT_EQ(count("Gospodar.dbf", "IDGOS=" + QString::number(id)), 0);
}
