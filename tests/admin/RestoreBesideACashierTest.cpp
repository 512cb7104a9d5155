// A restore beside a cashier at another workstation (a cashier_driver
// process on the same data folder, in the program's own data folder and in
// a SERVER one): a receipt under way holds the restore back, and once
// written it is in DataBAK; a post at every rename and sync of the swap, and
// after a restore killed there, is refused before it changes any file; the
// workstation that opened the folder before the restore writes nothing more
// there, one started after it writes; a start undoes a killed swap and the
// cashier then writes.
#include "admin/BackupService.h"
#include "collections/CashierDriverSupport.h"
#include "collections/CollectionsFixture.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/StartupService.h"
#include "platform/DataFolderGate.h"
#include "platform/FileCalls.h"
#include "platform/RestoreSwap.h"
#include "platform/db/Engine.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/TestSupport.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Files = QMap<QString, QByteArray>;

// Every file under the folders, by path, as a digest of its bytes.
Files filesUnder(const QStringList &roots)
{
    Files all;
    for (const QString &root : roots)
        for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString f = it.next();
            all.insert(f, QCryptographicHash::hash(testsupport::readFile(f), QCryptographicHash::Sha1));
        }
    return all;
}

std::string differing(const Files &a, const Files &b)
{
    std::string names;
    QStringList keys = a.keys() + b.keys();
    keys.removeDuplicates();
    for (const QString &k : keys)
        if (a.value(k) != b.value(k)) names += " " + k.toStdString();
    return names;
}

class RestoreBesideACashier : public coltest::CollectionsFixture, public ::testing::WithParamInterface<bool> {
protected:
    RestoreBesideACashier()
    {
        for (int i = 0; i < 3; ++i) {
            const qint64 id = addTaxpayer(QStringLiteral("CONTRIBUABIL %1").arg(i + 1));
            addBalance(id, QStringLiteral("Impozit pe cladiri"), 5000, 5000, 0, 0, 0, 0);
            taxpayers << QString::number(id);
        }
        coltest::CashierDriver::addCashier("GHISEU1", "S1");
        coltest::CashierDriver::addCashier("GHISEU2", "S2");
        db::Engine::global().closeAll();
        if (GetParam()) {
            // The same tables in a SERVER folder outside the program folder.
            server = home.file("share");
            const Files tables = testsupport::tree(core::folders().localData);
            for (auto it = tables.cbegin(); it != tables.cend(); ++it)
                testsupport::writeFile(server + "/" + it.key(), it.value());
            core::Settings::WriteRegistryValue("SERVER", server);
            core::folders().data = server;
            db::Engine::global().setDataFolder(server);
        }
        data = core::folders().data;
        platform::gate::Closed::setWait(300);
        archive = home.file("arhiva.b22");
        if (!service().backupDataFolder(archive).ok) throw std::runtime_error("no archive");
    }
    ~RestoreBesideACashier() override
    {
        platform::filecalls::setHook(nullptr);
        platform::gate::Closed::setWait(10000);
    }
    admin::BackupService service() const
    {
        return admin::BackupService({data, core::folders().localData, core::folders().program});
    }
public:
    QString bak() const { return core::folders().program + "/DataBAK"; }
    // What a post may change: the data folder, the restore's work folder and DataBAK.
    Files places() const { return filesUnder({data, platform::RestoreSwap::workFolderOf(data), bak()}); }
protected:
    // The receipts of a Chitante.dbf, "IDCHIT=..|TOTAL=..".
    QStringList receipts(const QString &folder) const { return dbfRows(folder + "/Chitante.dbf", "IDCHIT,TOTAL"); }
    // One collection of a cashier started now; its line ("failed ..." where
    // a table it reads is missing).
    QString collectOnce(const QString &cashier, const QString &idgos, const QString &amount) const
    {
        coltest::CashierDriver d(home.path(), cashier, {"--serve"});
        return d.ask("collect " + idgos + " " + amount);
    }

    QStringList taxpayers;
    QString server, data, archive;
};

} // namespace

// A receipt held after its check keeps the restore from beginning: the
// restore says another workstation writes, and changes nothing. Once the
// receipt is written, the restore goes on, and the receipt is in DataBAK.
TEST_P(RestoreBesideACashier, AReceiptUnderWayHoldsTheRestoreBackAndIsKeptInDataBAK)
{
    coltest::CashierDriver held(home.path(), "GHISEU1", {"--collect", taxpayers[0], "700"}, true);
    ASSERT_TRUE(held.waitHeld());
    const Files before = places();
    const admin::BackupOutcome refused = service().restoreArchive(archive);
    EXPECT_FALSE(refused.ok);
    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_TRUE(refused.messages[0].text.contains("Alt calculator scrie acum in baza de date "
                                                  + QDir::toNativeSeparators(data)))
        << refused.messages[0].text.toStdString();
    EXPECT_EQ(places(), before) << differing(places(), before);

    held.release();
    const QStringList written = held.finish();
    ASSERT_EQ(written.size(), 1);
    ASSERT_TRUE(written[0].startsWith("written " + taxpayers[0])) << written[0].toStdString();
    const QString idchit = written[0].split(' ')[2];

    const admin::BackupOutcome restored = service().restoreArchive(archive);
    ASSERT_TRUE(restored.ok) << restored.messages.value(0).text.toStdString();
    EXPECT_EQ(receipts(bak()), QStringList("IDCHIT=" + idchit + "|TOTAL=700"));
    EXPECT_EQ(receipts(data), QStringList());
}

// A cashier who opened the folder before the restore posts at every rename
// and every sync the restore makes: each post is refused and changes no file.
// After the restore that cashier is still refused (his tables and his reading
// of them are the old folder's); one who starts after it writes.
TEST_P(RestoreBesideACashier, APostAtEveryStepOfTheRestoreIsRefusedAndWritesNothing)
{
    coltest::CashierDriver open(home.path(), "GHISEU1", {"--serve"});
    const QString first = open.ask("collect " + taxpayers[0] + " 100");
    ASSERT_TRUE(first.startsWith("written " + taxpayers[0])) << first.toStdString();
    const QString idchit = first.split(' ')[2];

    struct PostAtEachStep : platform::filecalls::Hook {
        RestoreBesideACashier *test;
        coltest::CashierDriver *cashier;
        QString taxpayer;
        QStringList written, refusedByTheRestore;
        QStringList changed;
        int posts = 0;
        int before(platform::filecalls::Call, const QString &) override { return 0; }
        int beforeCall(const platform::filecalls::CallInfo &call) override
        {
            using platform::filecalls::Call;
            if (call.call != Call::Rename && call.call != Call::Sync) return 0;
            platform::filecalls::setHook(nullptr); // the test's own reading is no step
            const Files before = test->places();
            const QString answer = cashier->ask("collect " + taxpayer + " 10");
            ++posts;
            if (answer.startsWith("written")) written << answer + " before " + call.file;
            if (answer.contains("restaurare")) refusedByTheRestore << answer;
            if (const Files after = test->places(); after != before)
                changed << call.file + ":" + QString::fromStdString(differing(before, after));
            platform::filecalls::setHook(this);
            return 0;
        }
    } steps;
    steps.test = this;
    steps.cashier = &open;
    steps.taxpayer = taxpayers[1];
    platform::filecalls::setHook(&steps);
    const admin::BackupOutcome r = service().restoreArchive(archive);
    platform::filecalls::setHook(nullptr);
    ASSERT_TRUE(r.ok) << r.messages.value(0).text.toStdString();
    EXPECT_GT(steps.posts, 10);
    EXPECT_TRUE(steps.written.isEmpty()) << steps.written.join('\n').toStdString();
    EXPECT_TRUE(steps.changed.isEmpty()) << steps.changed.join('\n').toStdString();
    // Refused at the gate, or earlier where a table it reads was moved out.
    EXPECT_GT(steps.refusedByTheRestore.size(), steps.posts / 2);

    // The receipt written before the restore is in DataBAK, none of the posts anywhere.
    EXPECT_EQ(receipts(bak()), QStringList("IDCHIT=" + idchit + "|TOTAL=100"));
    EXPECT_EQ(receipts(data), QStringList());

    const QString after = open.ask("collect " + taxpayers[1] + " 10");
    EXPECT_TRUE(after.startsWith("failed " + taxpayers[1]) && after.contains("au fost restaurate intre timp"))
        << after.toStdString();
    EXPECT_EQ(receipts(data), QStringList());
    const QString fresh = collectOnce("GHISEU2", taxpayers[1], "10");
    EXPECT_TRUE(fresh.startsWith("written " + taxpayers[1])) << fresh.toStdString();
}

// A restore killed at renames and syncs of its swap: a cashier's post is
// refused and changes no file until a start undoes the swap; after the
// start the folder is the old one and the cashier writes.
TEST_P(RestoreBesideACashier, AfterARestoreKilledInItsSwapAPostWaitsForTheStart)
{
    const QString cut = home.file("cut");
    QDir().mkpath(cut);
    const QSet<db::filecalls::Call> swapCalls = {db::filecalls::Call::Rename, db::filecalls::Call::Sync};
    const auto restore = [&] {
        if (!service().restoreArchive(archive).ok) throw std::runtime_error("the restore failed");
    };
    // Laid again before each kill: the folder as the archive holds it.
    const Files laid = testsupport::tree(data);
    const auto lay = [&] {
        for (const QString &f : {data, platform::RestoreSwap::workFolderOf(data), bak()}) QDir(f).removeRecursively();
        for (auto it = laid.cbegin(); it != laid.cend(); ++it)
            testsupport::writeFile(data + "/" + it.key(), it.value());
    };
    lay();
    QStringList log;
    const int calls = testsupport::RunCutAt(cut, 0, testsupport::CutFate::Keep, 0, restore, swapCalls, &log);
    const int listed = int(log.indexOf("rename mutari.lst"));
    ASSERT_GT(listed, 0);
    // Kills spread over the swap, from the list to the last call.
    QList<int> kills;
    for (int i = 0; i <= 5; ++i) kills << listed + 1 + (calls - listed - 1) * i / 5;
    // And at the count of the restore, every table in and the list still there.
    const int counted = int(log.indexOf(QRegularExpression(".*Birlova\\.poarta.*")));
    ASSERT_GT(counted, listed);
    kills << counted + 1;
    int refusedByTheRestore = 0;
    for (const int k : kills) {
        SCOPED_TRACE("killed before " + log.value(k - 1).toStdString());
        lay();
        testsupport::RunCutAt(cut, k, testsupport::CutFate::Keep, 0, restore, swapCalls);
        // Until the list goes the swap is not done: a post writes nothing
        // (refused at the gate, or where a table it reads was moved out).
        if (QFileInfo::exists(platform::RestoreSwap::listOf(data))) {
            const Files before = places();
            const QString post = collectOnce("GHISEU1", taxpayers[2], "10");
            EXPECT_TRUE(post.startsWith("failed " + taxpayers[2]) || post.startsWith("refused " + taxpayers[2]))
                << post.toStdString();
            refusedByTheRestore += post.contains("restaurare");
            EXPECT_EQ(places(), before) << differing(places(), before);
        }

        // The program started on its folder by a process of its own.
        QProcess start;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BIRLOVA_HOME", core::folders().program);
        start.setProcessEnvironment(env);
        start.start(BIRLOVA_BINARY_DIR "/tests/cashier_driver",
                    {"--data", data, "--cashier", "GHISEU1", "--program-start"});
        ASSERT_TRUE(start.waitForFinished(60000));
        EXPECT_EQ(start.readAllStandardOutput().toStdString(), "started\ndone\n");
        EXPECT_FALSE(QFileInfo::exists(platform::RestoreSwap::listOf(data)));
        const QString written = collectOnce("GHISEU1", taxpayers[2], "10");
        EXPECT_TRUE(written.startsWith("written " + taxpayers[2])) << written.toStdString();
    }
    EXPECT_GT(refusedByTheRestore, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, RestoreBesideACashier, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) {
                             return p.param ? std::string("Server") : std::string("OwnData");
                         });
