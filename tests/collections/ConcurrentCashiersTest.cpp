// Two and four cashiers at once on one data folder and the same 20
// taxpayers, each a cashier_driver process collecting and cancelling at
// random; the folder read back from the files afterwards: every balance is
// its initial value less what the live receipts took, every document
// written is there once and every cancelled one is cancelled once, no
// receipt number or snapshot id serves two documents, and no operation
// failed on a lock wait. The same with the disk's syncs made, as at an
// office (the tests skip them elsewhere): a commit then syncs its tables
// at once.
#include "CashierDriverSupport.h"
#include "CollectionsFixture.h"
#include <QSet>

namespace {

const qint64 Initial = 5000;

class ConcurrentCashiersTest : public coltest::CollectionsFixture {
protected:
    ConcurrentCashiersTest()
    {
        for (int i = 0; i < 20; ++i) {
            const qint64 id = addTaxpayer(QStringLiteral("CONTRIBUABIL %1").arg(i + 1));
            addBalance(id, QStringLiteral("Impozit pe cladiri"), Initial, Initial, 0, 0, 0, 0);
            taxpayers << QString::number(id);
        }
    }
    // Runs the drivers to their end and checks the folder; `syncs`: the
    // drivers make the disk's syncs.
    void run(int processes, int operations, bool syncs = false);
    QStringList taxpayers;
};

void ConcurrentCashiersTest::run(int processes, int operations, bool syncs)
{
    const QByteArray noSync = qgetenv("BIRLOVA_DB_NOSYNC");
    if (syncs) qunsetenv("BIRLOVA_DB_NOSYNC"); // the drivers' environment; this process keeps its own
    std::vector<std::unique_ptr<coltest::CashierDriver>> drivers;
    for (int p = 0; p < processes; ++p) {
        const QString name = QStringLiteral("GHISEU%1").arg(p + 1);
        coltest::CashierDriver::addCashier(name, QStringLiteral("S%1").arg(p + 1));
        drivers.push_back(std::make_unique<coltest::CashierDriver>(
            home.path(), name,
            QStringList{"--taxpayers", taxpayers.join(','), "--ops", QString::number(operations), "--seed",
                        QString::number(p + 1), "--cancel", "30"}));
    }
    qputenv("BIRLOVA_DB_NOSYNC", noSync);
    QSet<qint64> written, cancelled;
    int busy = 0;
    for (auto &d : drivers)
        for (const QString &line : d->finish()) {
            const QStringList w = line.split(' ');
            if (w[0] == QLatin1String("written")) {
                written.insert(w.value(2).toLongLong());
            } else if (w[0] == QLatin1String("cancelled")) {
                cancelled.insert(w.value(2).toLongLong());
            } else if (w[0] == QLatin1String("busy")) {
                ++busy;
            } else if (w[0] != QLatin1String("changed")) {
                EXPECT_EQ(w[0], "refused") << line.toStdString();
            }
        }
    EXPECT_EQ(busy, 0) << "operations refused on a lock wait";
    EXPECT_GT(written.size(), processes * operations / 3);

    const coltest::FolderMoney m = coltest::FolderMoney::read();
    EXPECT_EQ(m.faults, QStringList());
    for (const QString &t : taxpayers)
        EXPECT_EQ(m.rest.value(t.toLongLong()), Initial - m.livePaid.value(t.toLongLong())) << t.toStdString();
    // Every document in the folder was reported written by one driver, and
    // is cancelled exactly when one reported cancelling it.
    QSet<qint64> inFolder, cancelledInFolder;
    for (auto it = m.cancelled.begin(); it != m.cancelled.end(); ++it) {
        inFolder.insert(it.key());
        if (it.value()) cancelledInFolder.insert(it.key());
    }
    EXPECT_EQ(written - inFolder, QSet<qint64>()) << "written but missing";
    EXPECT_EQ(inFolder - written, QSet<qint64>()) << "in the folder, never reported";
    EXPECT_EQ(cancelledInFolder, cancelled);
}

} // namespace

TEST_F(ConcurrentCashiersTest, TwoCashiers) { run(2, 150); }

TEST_F(ConcurrentCashiersTest, FourCashiers) { run(4, 100); }

TEST_F(ConcurrentCashiersTest, TwoCashiersWithTheDisksSyncs) { run(2, 60, true); }
