// Two and four workstations whose first logged actions on a fresh data
// folder (no Log.dbf yet) come at one moment, each a cashier_driver process
// that logs its start and then collects, each collection logged: none
// fails, and the folder holds one Log.dbf with a row for every action, read
// from the file.
#include "CashierDriverSupport.h"
#include "CollectionsFixture.h"
#include "core/AppState.h"
#include <QDir>
#include <QFile>

namespace {

class FreshFolderLogTest : public coltest::CollectionsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FreshFolderLogTest, FirstActionsAtOnceMakeOneLogWithEveryAction)
{
    const int processes = GetParam(), operations = 3;
    const QString start = home.path() + QStringLiteral("/start");
    ASSERT_FALSE(QFile::exists(core::dataFile(QStringLiteral("Log.dbf"))));
    std::vector<std::unique_ptr<coltest::CashierDriver>> drivers;
    for (int p = 0; p < processes; ++p) {
        const qint64 id = addTaxpayer(QStringLiteral("CONTRIBUABIL %1").arg(p + 1));
        addBalance(id, QStringLiteral("Impozit pe cladiri"), 5000, 5000, 0, 0, 0, 0);
        const QString name = QStringLiteral("GHISEU%1").arg(p + 1);
        coltest::CashierDriver::addCashier(name, QStringLiteral("S%1").arg(p + 1));
        drivers.push_back(std::make_unique<coltest::CashierDriver>(
            home.path(), name,
            QStringList{"--taxpayers", QString::number(id), "--ops", QString::number(operations), "--cancel", "0",
                        "--log", "--start", start}));
    }
    for (auto &d : drivers) ASSERT_TRUE(d->waitReady(start));
    QFile go(start);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();

    int written = 0;
    for (auto &d : drivers)
        for (const QString &line : d->finish()) {
            EXPECT_TRUE(line.startsWith(QLatin1String("written "))) << line.toStdString();
            ++written;
        }
    EXPECT_EQ(written, processes * operations);
    EXPECT_EQ(QDir(core::folders().data).entryList({QStringLiteral("log.dbf")}, QDir::Files),
              QStringList{QStringLiteral("Log.dbf")});
    EXPECT_EQ(dbfRows(QStringLiteral("Log.dbf"), QStringLiteral("ACTIUNE")).size(), processes * (1 + operations));
}

INSTANTIATE_TEST_SUITE_P(Workstations, FreshFolderLogTest, ::testing::Values(2, 4));

} // namespace
