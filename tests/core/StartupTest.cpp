// The start-up without its window: a first start on an empty program folder,
// a second start the same day, a pack day with deleted and orphan rows, a
// shared folder that is incomplete or busy, the work folders of copies that
// died or run side by side, the upgrade of older data folders, counter
// rebasing, the activity log, and tables another workstation makes at the
// same time.
#include "core/ActivityLog.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/Settings.h"
#include "core/StartupService.h"
#include "core/TempFiles.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/RestoreSwap.h"
#include "platform/db/Engine.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/files/FileCallHook.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TableMadeMeanwhile.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/datafolder/MoneyRows.h"
#include "support/datafolder/PlantedMoveLists.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace core;
using testsupport::countRows;
using testsupport::exec;
using testsupport::Write;

namespace {

QString d(const QString &name) { return folders().localData + "/" + name; }

class Startup : public ::testing::Test {
protected:
    void TearDown() override
    {
        db::Engine::global().closeAll();
        platform::Clock::setToday({});
    }
    // One start of the program, as a fresh process would run it.
    StartupService start()
    {
        db::Engine::global().closeAll();
        AdminSettings::instance().resetToDefaults();
        StartupService s([](const QString &, const QString &, int, int) {});
        s.run();
        EXPECT_EQ(s.deferredError(), "");
        db::Engine::global().closeAll();
        return s;
    }
    testsupport::ScratchHome home;
    platform::ScopedToday day{QDate(2022, 3, 10)};
};

TEST_F(Startup, FirstStartSecondStartAndPackDay)
{
    StartupService first = start();
    for (const QString &f : {folders().localData, folders().temp, folders().sqlPrivate})
        EXPECT_TRUE(QDir(f).exists()) << f.toStdString();
    ASSERT_EQ(data::dataFolderTables().size(), 27);
    EXPECT_EQ(QDir(folders().localData).entryList({"*.dbf"}, QDir::Files).size(), 27);
    for (const data::TableLayout &t : data::dataFolderTables()) {
        ASSERT_TRUE(QFile::exists(d(t.fileName))) << t.fileName.toStdString();
        db::TTable tt;
        tt.setTableName(d(t.fileName));
        tt.Open();
        ASSERT_EQ(tt.fieldDefs().size(), t.columns.size()) << t.fileName.toStdString();
        for (int i = 0; i < t.columns.size(); ++i) {
            EXPECT_EQ(tt.fieldDefs()[i].name.toUpper(), t.columns[i].name.toUpper());
            EXPECT_EQ(tt.fieldDefs()[i].width, t.columns[i].dbfWidth()) << t.columns[i].name.toStdString();
            EXPECT_EQ(tt.fieldDefs()[i].decimals, t.columns[i].dbfDecimals());
        }
    }
    EXPECT_EQ(countRows(d("Ini.dbf")), 273);
    EXPECT_EQ(countRows(d("Ini.dbf"), "FORMA=\"FORM4\" AND NUME=\"EC1ZA\" AND VALOARE=\"40\""), 1);
    EXPECT_EQ(countRows(d("Ini.dbf"), "NUME=\"TER5\" AND VALOARE=\"IV\""), 1);
    EXPECT_EQ(countRows(d("CODCL.dbf")), 12);
    EXPECT_EQ(countRows(d("CODCL.dbf"), "IDCOD=12 AND GRUPA=\"Vehicule neinmatriculate\" AND TIP=\"T\""), 1);
    ASSERT_EQ(EditableTemplates::list().size(), 18);
    EXPECT_EQ(first.templatesWritten().size(), 18);
    for (const EditableTemplate &t : EditableTemplates::list())
        EXPECT_TRUE(QFile::exists(d(t.file))) << t.file.toStdString();
    EXPECT_EQ(Settings::ReadSetting("CONST", "VER22"), "1.0021");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "LASTPACK"), "44630");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDCOD"), "13");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDGOS"), "1");
    EXPECT_EQ(Settings::ReadRegistryValue("VER"), "1.0021");
    EXPECT_EQ(Settings::ReadRegistryValue("CALE"), folders().program);
    EXPECT_TRUE(first.registerEmpty());
    EXPECT_EQ(first.progress(), 100);

    // The stored settings take effect from the next start.
    exec("UPDATE " + db::quote(d("Ini.dbf")) + " SET VALOARE=\"Birlova\" WHERE NUME=\"PrimariaLab\"");
    StartupService second = start();
    EXPECT_FALSE(second.packDay());
    EXPECT_FALSE(second.datoriiPacked());
    EXPECT_TRUE(second.packedTables().isEmpty());
    EXPECT_TRUE(second.templatesWritten().isEmpty());
    EXPECT_EQ(AdminSettings::instance().text("PrimariaLab"), "Birlova");

    // A pack day with deleted rows and rows of a village no longer known.
    exec("INSERT INTO " + db::quote(d("Gospodar.dbf")) + " (IDGOS, SATUL, ROL) VALUES (57, \"A\", \"1\")");
    for (int i = 1; i <= 3; ++i) {
        const QString sat = i == 3 ? "C" : "A";
        testsupport::appendRow<records::DebtRow>(d("Datorii.dbf"), 57, {}, {{"IDDAT", i}, {"SATUL", sat}, {"ROL", "1"}},
                                                 Write::NamedOnly);
        testsupport::appendRow<records::ReceiptLine>(
            d("Chitante.dbf"), 57, {}, {{"IDCHIT", i}, {"IDANUL", i}, {"SATUL", sat}, {"ROL", "1"}}, Write::NamedOnly);
        testsupport::appendRow<records::BalanceRow>(d("SoldCalc.dbf"), 57, {},
                                                    {{"IDRES", i}, {"SATUL", sat}, {"ROL", "1"}}, Write::NamedOnly);
    }
    {
        const testsupport::MoneyFixtureScope fixture;
        exec("DELETE FROM " + db::quote(d("Datorii.dbf")) + " WHERE IDDAT=1");
    }
    exec("DELETE FROM " + db::quote(d("Gospodar.dbf")) + " WHERE IDGOS=57");
    exec("INSERT INTO " + db::quote(d("Gospodar.dbf")) + " (IDGOS, SATUL, ROL) VALUES (5, \"A\", \"1\")");
    db::Engine::global().closeAll();
    EXPECT_EQ(testsupport::dbfRecordCount(d("Datorii.dbf")), 3);
    platform::ScopedToday next(QDate(2022, 3, 11));
    StartupService packing = start();
    EXPECT_TRUE(packing.packDay());
    EXPECT_TRUE(packing.datoriiPacked());
    EXPECT_FALSE(packing.registerEmpty());
    EXPECT_EQ(packing.packedTables().size(), 16);
    EXPECT_EQ(testsupport::dbfRecordCount(d("Datorii.dbf")), 2); // deleted row packed first
    EXPECT_EQ(countRows(d("Datorii.dbf")), 1);                   // then village C removed
    EXPECT_EQ(testsupport::dbfRecordCount(d("Gospodar.dbf")), 1);
    EXPECT_EQ(countRows(d("SoldCalc.dbf")), 2);
    EXPECT_EQ(countRows(d("Chitante.dbf")), 3); // receipts kept
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDGOS"), "6");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDANUL"), "4"); // over the receipts' IDANUL
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDDAT"), "3");

    // When the main window has closed the temporary folders go; the next
    // start makes them again.
    QFile(folders().temp + "/Rap0.xls").open(QIODevice::WriteOnly);
    packing.finish();
    EXPECT_FALSE(QDir(folders().temp).exists());
    EXPECT_FALSE(QDir(folders().sqlPrivate).exists());
    start();
    EXPECT_TRUE(QDir(folders().temp).exists());
    EXPECT_TRUE(QDir(folders().sqlPrivate).exists());
}

TEST_F(Startup, RebasingNeverLowersAndCoversEverySnapshotTable)
{
    start();
    exec("INSERT INTO " + db::quote(d("Gospodar.dbf")) + " (IDGOS) VALUES (57)");
    {
        const testsupport::MoneyFixtureScope fixture;
        exec("INSERT INTO " + db::quote(d("UndelDebit.dbf")) + " (IDANUL, IDGOS) VALUES (40, 57)");
        exec("INSERT INTO " + db::quote(d("UndelSold.dbf")) + " (IDANUL, IDGOS) VALUES (30, 57)");
    }
    Settings::SetCounterValue("SERVER", "IDGOS", "12");
    Settings::SetCounterValue("SERVER", "IDDAT", "100");
    start();
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDGOS"), "58");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDDAT"), "100");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDANUL"), "41");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDDETA"), "1");
}

TEST_F(Startup, SharedFolderIncompleteOrBusy)
{
    start();
    const QString shared = home.path() + "/share";
    QDir().mkpath(shared);
    for (const QString &t : StartupService::coreTables())
        if (t != "Pag7.dbf") QFile::copy(d(t), shared + "/" + t.toUpper());
    Settings::WriteRegistryValue("SERVER", shared);
    QStringList shown;
    db::Engine::global().closeAll();
    {
        StartupService s([&](const QString &h, const QString &t, int mask, int kind) {
            shown << QString("%1|%2|%3|%4").arg(h, t).arg(mask).arg(kind);
        });
        s.run();
        EXPECT_TRUE(folders().isLocal());
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Conectare server|Baza de date " + shared
                            + "\rNU este accesibila sau este incompleta!"
                              "\rVerificati conexiunea si baza si reporniti programul!|4|1");

    // Complete, but another workstation holds Datorii.dbf open on a pack day.
    QFile::copy(d("Pag7.dbf"), shared + "/pag7.dbf");
    exec("INSERT INTO " + db::quote(shared + "/GOSPODAR.DBF") + " (IDGOS, SATUL, ROL) VALUES (9, "
         + db::quote("SAT \"NOU\"") + ", \"1\")");
    db::Engine::global().closeAll();
    auto busy = db::DbfTable::open(shared + "/DATORII.DBF", db::OpenMode::Exclusive);
    platform::ScopedToday next(QDate(2022, 3, 12));
    StartupService s = start();
    EXPECT_FALSE(folders().isLocal());
    EXPECT_EQ(folders().data, shared);
    EXPECT_FALSE(s.datoriiPacked());
    EXPECT_TRUE(s.packedTables().isEmpty());
    EXPECT_EQ(Settings::ReadSetting("SERVER", "LASTPACK"), ""); // tried again at the next start
    EXPECT_TRUE(QFile::exists(shared + "/CODCL.dbf"));          // tables created on the shared folder
    EXPECT_EQ(s.templatesWritten().size(), 18);                 // templates written there too
    EXPECT_TRUE(QFile::exists(shared + "/Titlu.rtf"));
    EXPECT_EQ(s.villages(), QStringList({"SAT \"NOU\""}));   // from the shared tables
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDGOS"), ""); // no rebasing on a shared folder
    busy.reset();
    // Another workstation has its cash register open: the upgrade's look at
    // the column widths does not stop this start.
    auto cashRegister = db::DbfTable::open(shared + "/RegCasa.dbf");
    StartupService again = start();
    EXPECT_TRUE(again.datoriiPacked());
    EXPECT_EQ(Settings::ReadSetting("SERVER", "LASTPACK"), "44632");
    Settings::WriteRegistryValue("SERVER", "");
}

// A copy of the program in a child process on the program folder: it
// starts, writes a scratch table in each of its work folders, says which
// they are and ends when told.
class RunningCopy {
public:
    RunningCopy()
    {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            QString said;
            try {
                AdminSettings::instance().resetToDefaults();
                StartupService s;
                s.run();
                db::Engine::global().closeAll();
                testsupport::writeFile(folders().temp + "/Work.dbf", "rows");
                testsupport::writeFile(folders().sqlPrivate + "/Q0.dbf", "rows");
                tell(up[1], folders().temp + "\n" + folders().sqlPrivate + "\n");
                char go;
                if (::read(down[0], &go, 1) != 1) ::_exit(1);
                s.finish();
                said = s.messages().join(' ') + "\n";
            } catch (const std::exception &e) {
                said = QString::fromUtf8(e.what()) + "\n\n";
            }
            tell(up[1], said);
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        m_go = down[1];
        m_said = up[0];
        const QStringList folders = lines(2);
        temp = folders.value(0);
        sql = folders.value(1);
    }
    ~RunningCopy()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_go);
        ::close(m_said);
    }
    // Ends the copy; what its end said (empty: nothing).
    QString end()
    {
        m_ended = true;
        if (::write(m_go, "e", 1) != 1) return "not told";
        const QString said = lines(1).value(0);
        ::waitpid(m_pid, nullptr, 0);
        return said;
    }
    QStringList work() const { return {temp + "/Work.dbf", sql + "/Q0.dbf"}; }
    QString temp, sql;

private:
    static void tell(int fd, const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) ::_exit(1);
    }
    // The next n lines the copy says; a copy silent for a minute has hung.
    QStringList lines(int n)
    {
        while (m_buffer.count('\n') < n) {
            pollfd p = {m_said, POLLIN, 0};
            char block[4096];
            const ssize_t got = ::poll(&p, 1, 60000) == 1 ? ::read(m_said, block, sizeof block) : 0;
            if (got <= 0) break;
            m_buffer.append(block, got);
        }
        QStringList out;
        for (int i = 0; i < n && m_buffer.contains('\n'); ++i) {
            const qsizetype at = m_buffer.indexOf('\n');
            out << QString::fromUtf8(m_buffer.left(at));
            m_buffer.remove(0, at + 1);
        }
        return out;
    }
    pid_t m_pid = -1;
    int m_go = -1, m_said = -1;
    bool m_ended = false;
    QByteArray m_buffer;
};

// A copy of the program that died left scratch tables with their journals
// and a folder in Temp and TmpSQL: the next start removes them, unless
// another copy of the same program folder is still running. The fresh
// folders of copies that died while another ran are no copy's: the next
// start removes them in any case.
TEST_F(Startup, WhatADeadCopyLeftInTempGoesAtTheNextStart)
{
    initFolders();
    const QStringList left = {folders().temp + "/IncTi0.dbf", folders().temp + "/IncTi0.dbf-journal",
                              folders().temp + "/RA0/Gosp.dbf", folders().sqlPrivate + "/Q1.dbf-journal"};
    for (const QString &p : left) testsupport::writeFile(p, {});
    {
        // Another copy of this program folder is running: it holds its
        // shared lock on Temp.lock.
        QFile running(folders().program + "/Temp.lock");
        ASSERT_TRUE(running.open(QIODevice::ReadWrite));
        struct flock shared = {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(running.handle(), F_OFD_SETLK, &shared), 0);
        // A copy that started beside it, in fresh folders, and died.
        QStringList deadFresh;
        {
            RunningCopy dead;
            deadFresh = dead.work();
        }
        ASSERT_EQ(deadFresh.size(), 2);
        for (const QString &p : deadFresh) ASSERT_TRUE(QFile::exists(p)) << p.toStdString();
        start();
        for (const QString &p : left) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
        EXPECT_FALSE(HoldsWorkFolders());
        for (const QString &p : deadFresh) EXPECT_FALSE(QFileInfo::exists(QFileInfo(p).path())) << p.toStdString();
    }
    start();
    EXPECT_TRUE(HoldsWorkFolders());
    for (const QString &p : left) EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    EXPECT_TRUE(QDir(folders().temp).exists());
    // Nor is anything left of the first start's own fresh folders.
    EXPECT_EQ(QDir(folders().program).entryList({"Temp-*", "TmpSQL-*"}, QDir::AllEntries), QStringList());
}

// Folders of the office's that only look like a copy's fresh folders (by
// the shape of the name, a name that ends in a line break, a mark that is
// a link to a real one) stay with what they hold; a dead copy's folders go.
TEST_F(Startup, OnlyFoldersTheProgramMarkedAreSwept)
{
    start().finish();
    const QString program = folders().program;
    QStringList dead;
    {
        RunningCopy first;
        {
            RunningCopy killed;
            dead = {killed.temp, killed.sql};
        }
        EXPECT_EQ(first.end().toStdString(), "");
    }
    // The mark the dead copy wrote: the one entry it did not put there.
    const QStringList marks = QDir(dead[0]).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(marks.size(), 1) << marks.join(' ').toStdString();
    const QString markName = marks.value(0, ".mark"), mark = dead[0] + "/" + markName;
    const QStringList kept = {"Temp-backup", "TmpSQL-copie1", "Temp-vechi1", "Temp-Ab12Cd\n", "TmpSQL-Xy12zw"};
    for (const QString &k : kept) testsupport::writeFile(program + "/" + k + "/Registru.xls", "date");
    QFile::copy(mark, program + "/Temp-Ab12Cd\n/" + markName);
    ASSERT_TRUE(QFile::link(mark, program + "/TmpSQL-Xy12zw/" + markName));
    start().finish();
    for (const QString &k : kept)
        EXPECT_EQ(testsupport::readFile(program + "/" + k + "/Registru.xls").toStdString(), "date") << k.toStdString();
    for (const QString &f : dead) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString &k : kept) ASSERT_TRUE(DeleteFolder(program + "/" + k));
}

// A process renames folders in a loop while copies start: a dead copy's
// marked folder and a folder of the office's take each other's names, one
// of them the dead copy's. The sweep removes only the folder whose mark it
// read, however the names turn meanwhile: the office's file is never lost.
TEST_F(Startup, TheSweepRemovesOnlyTheFolderWhoseMarkItRead)
{
    start().finish();
    const QString program = folders().program;
    QString dead;
    {
        RunningCopy first;
        {
            RunningCopy killed;
            dead = killed.temp;
        }
        EXPECT_EQ(first.end().toStdString(), "");
    }
    const QStringList marks = QDir(dead).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System);
    ASSERT_EQ(marks.size(), 1) << marks.join(' ').toStdString();
    const QString markName = marks[0];
    const QByteArray mark = testsupport::readFile(dead + "/" + markName);
    const QString office = program + "/Dosar";
    testsupport::writeFile(office + "/Registru.xls", "date");
    const QByteArray a = QFile::encodeName(dead), b = QFile::encodeName(office);
    // Which name holds the office's file; the other gets a marked folder of
    // a dead copy again.
    auto officeAt = [&]() -> QString {
        for (const QString &at : {dead, office})
            if (testsupport::readFile(at + "/Registru.xls") == "date") return at;
        return {};
    };
    QElapsedTimer time;
    time.start();
    for (int n = 0; n < 300 && time.elapsed() < 20000; ++n) {
        const QString at = officeAt();
        ASSERT_FALSE(at.isEmpty()) << "the office's file was lost at start " << n;
        testsupport::writeFile((at == dead ? office : dead) + "/" + markName, mark);
        const pid_t renamer = ::fork();
        ASSERT_GE(renamer, 0);
        if (renamer == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;) ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
        }
        struct Stopped {
            pid_t pid;
            ~Stopped()
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        } stop{renamer};
        initFolders(); // a start, as StartupService::run makes it
        ClaimWorkFolders();
        ReleaseWorkFolders();
    }
    EXPECT_FALSE(officeAt().isEmpty());
    ASSERT_TRUE(DeleteFolder(office));
    ASSERT_TRUE(DeleteFolder(dead));
}

// Two copies of one program folder, ending in either order: the first works
// in Temp and TmpSQL, the second in fresh folders of its own; a third that
// starts and ends meanwhile, and the first to end, remove nothing of the
// other's work; the last to end leaves nothing of the work folders.
TEST_F(Startup, TwoCopiesOfOneProgramFolderKeepEachOthersWork)
{
    start().finish(); // the tables made and the day's pack done
    const QString program = folders().program;
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the first copy ends first" : "the second copy ends first");
        RunningCopy first;
        RunningCopy second;
        EXPECT_EQ(first.temp, program + "/Temp");
        EXPECT_EQ(first.sql, program + "/TmpSQL");
        EXPECT_TRUE(second.temp.startsWith(program + "/Temp-")) << second.temp.toStdString();
        EXPECT_TRUE(second.sql.startsWith(program + "/TmpSQL-")) << second.sql.toStdString();
        {
            RunningCopy third;
            EXPECT_EQ(third.end().toStdString(), "");
        }
        for (const QString &p : first.work() + second.work()) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
        RunningCopy &ends = firstEndsFirst ? first : second, &stays = firstEndsFirst ? second : first;
        EXPECT_EQ(ends.end().toStdString(), "");
        for (const QString &p : stays.work()) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
        EXPECT_EQ(stays.end().toStdString(), "");
        EXPECT_EQ(QDir(program).entryList({"Temp*", "TmpSQL*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
                  QStringList());
    }
}

// A clean-up of lock files removes Temp.lock while a copy runs: the next
// copy takes itself for the only one and still keeps off the first one's
// Temp and TmpSQL, and neither end, in either order, removes the other's
// work. What the first leaves goes at the next start.
TEST_F(Startup, TempLockRemovedWhileACopyRunsKeepsEachCopysWork)
{
    start().finish();
    const QString program = folders().program;
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the first copy ends first" : "the second copy ends first");
        RunningCopy first;
        EXPECT_EQ(first.temp, program + "/Temp");
        ASSERT_TRUE(QFile::remove(program + "/Temp.lock"));
        RunningCopy second;
        EXPECT_TRUE(second.temp.startsWith(program + "/Temp-")) << second.temp.toStdString();
        EXPECT_TRUE(second.sql.startsWith(program + "/TmpSQL-")) << second.sql.toStdString();
        for (const QString &p : first.work() + second.work()) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
        RunningCopy &ends = firstEndsFirst ? first : second, &stays = firstEndsFirst ? second : first;
        EXPECT_EQ(ends.end().toStdString(), "");
        for (const QString &p : stays.work()) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
        EXPECT_EQ(stays.end().toStdString(), "");
    }
    start().finish();
    EXPECT_EQ(QDir(program).entryList({"Temp*", "TmpSQL*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList());
}

// Temp or TmpSQL planted as a link to the data folder (as named, with a
// trailing slash, through "..", to a shared data folder named through a
// link), or as a folder that holds the shared data folder: the start and the
// end keep every table byte for byte, say so, and work in a fresh folder of
// their own.
TEST_F(Startup, AWorkFolderThatIsOrHoldsTheDataFolderIsNeverEmptied)
{
    start();
    const QString program = folders().program;
    const QString local = folders().localData;
    // A shared data folder, and a link that names it.
    const QString shared = home.path() + "/share", sharedLink = home.path() + "/shareLink";
    QDir().mkpath(shared);
    for (const QString &t : StartupService::coreTables()) QFile::copy(d(t), shared + "/" + t);
    ASSERT_TRUE(QFile::link(shared, sharedLink));
    const QString inTemp = program + "/TmpSQL/share";
    auto snapshot = [](const QString &folder) {
        QStringList out;
        for (const QFileInfo &f : QDir(folder).entryInfoList({"*.dbf"}, QDir::Files, QDir::Name))
            out << f.fileName() + ":" + QString::number(qHash(testsupport::readFile(f.filePath())));
        return out;
    };
    struct Case {
        const char *folder;
        QString target;     // the link's text, or empty: a plain folder
        QString server;     // the shared data folder named, or empty: the local one
        QString dataFolder; // whose tables must stay
    } cases[] = {
        {"Temp", local, "", local},
        {"TmpSQL", local + "/", "", local},
        {"Temp", "../home/Data", "", local},
        {"TmpSQL", shared, sharedLink, shared},
        {"Temp", sharedLink + "/", shared, shared},
        {"TmpSQL", "", inTemp, inTemp},
    };
    for (const Case &c : cases) {
        const QString folder = program + "/" + c.folder;
        const QString at = QString("%1 -> %2 (%3)").arg(c.folder, c.target, c.server);
        if (c.target.isEmpty()) {
            QDir().mkpath(inTemp);
            for (const QString &t : StartupService::coreTables()) QFile::copy(d(t), inTemp + "/" + t);
        }
        // A first start makes what the data folder lacks; then the link.
        Settings::WriteRegistryValue("SERVER", c.server);
        start().finish();
        if (!c.target.isEmpty()) {
            ASSERT_TRUE(DeleteFolder(folder));
            ASSERT_TRUE(QFile::link(c.target, folder)) << at.toStdString();
        }
        const QStringList before = snapshot(c.dataFolder), localBefore = snapshot(local);
        ASSERT_GE(before.size(), 10) << at.toStdString();
        StartupService s = start();
        EXPECT_EQ(QDir::cleanPath(folders().data), QDir::cleanPath(c.server.isEmpty() ? local : c.server));
        const QString used = QString(c.folder) == "Temp" ? folders().temp : folders().sqlPrivate;
        EXPECT_NE(used, folder) << at.toStdString();
        EXPECT_TRUE(QFileInfo(used).isDir() && !QFileInfo(used).isSymLink()) << at.toStdString();
        EXPECT_TRUE(s.messages().contains("Dosare de lucru: Dosarul de lucru " + folder
                                          + " nu este un dosar obisnuit al programului (este o legatura, un fisier, "
                                            "un punct de montare sau tine dosarul bazei de date): programul nu il "
                                            "goleste si nu il sterge.\rProgramul lucreaza acum in dosarul nou "
                                          + used + "."))
            << s.messages().join("\n").toStdString();
        s.finish();
        EXPECT_FALSE(QFileInfo::exists(used)) << at.toStdString(); // the fresh folder goes at the end
        EXPECT_EQ(snapshot(c.dataFolder), before) << at.toStdString();
        EXPECT_EQ(snapshot(local), localBefore) << at.toStdString();
        EXPECT_TRUE(c.target.isEmpty() ? QFileInfo(folder).isDir() : QFileInfo(folder).isSymLink()) << at.toStdString();
        ASSERT_TRUE(DeleteFolder(folder)); // the link, never what it names
        if (!c.target.isEmpty()) {
            EXPECT_EQ(snapshot(c.dataFolder), before) << at.toStdString();
        }
    }
    Settings::WriteRegistryValue("SERVER", "");
}

// The data folder on a mount whose options keep file locks on this machine:
// the start warns, naming them.
TEST_F(Startup, AMountThatKeepsLocksLocalIsNamed)
{
    initFolders();
    const QString mounts = home.file("mounts");
    QFile f(mounts);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("/dev/sda1 / ext4 rw 0 0\nsrv:/taxe " + QFileInfo(home.path()).canonicalFilePath().toUtf8()
            + " nfs rw,local_lock=all,nolock 0 0\n");
    f.close();
    qputenv("BIRLOVA_MOUNTS", mounts.toUtf8());
    QStringList shown;
    db::Engine::global().closeAll();
    StartupService s([&](const QString &h, const QString &t, int mask, int kind) {
        shown << QString("%1|%2|%3|%4").arg(h, t).arg(mask).arg(kind);
    });
    s.run();
    qunsetenv("BIRLOVA_MOUNTS");
    EXPECT_EQ(shown, QStringList("Baza de date partajata|Dosarul bazei de date " + folders().data
                                 + " este montat cu optiunea local_lock=all, nolock: blocarile de fisiere raman pe "
                                   "acest calculator, iar doua calculatoare pot scrie unul peste altul aceleasi date!"
                                   "\rMontati dosarul partajat fara aceasta optiune (NFS fara nolock si local_lock, "
                                   "SMB fara nobrl).|4|0"));
}

// A data folder no watch can be had of: the start warns once, naming it
// and the reason.
TEST_F(Startup, AFolderThatCannotBeWatchedIsNamedOnce)
{
    db::refuseFolderWatchesForTests(EMFILE);
    initFolders();
    QStringList shown;
    db::Engine::global().closeAll();
    StartupService s([&](const QString &h, const QString &t, int mask, int kind) {
        shown << QString("%1|%2|%3|%4").arg(h, t).arg(mask).arg(kind);
    });
    s.run();
    db::refuseFolderWatchesForTests(0);
    EXPECT_EQ(shown, QStringList("Urmarirea bazei de date|Programul nu poate urmari schimbarile din dosarul bazei de "
                                 "date "
                                 + folders().data
                                 + ": s-a atins numarul maxim de instante inotify ale utilizatorului "
                                   "(fs.inotify.max_user_instances).\rDosarul este citit din nou la fiecare acces la "
                                   "tabele, ceea ce poate incetini lucrul. Cereti administratorului sa mareasca "
                                   "limitele inotify ale sistemului si reporniti programul.|4|0"));
}

// An undo snapshot no document names (its operation died before the
// commit) goes on a pack day; the one of a document stays.
TEST_F(Startup, SnapshotsWithoutADocumentGoOnAPackDay)
{
    start();
    testsupport::appendRow<records::ReceiptLine>(d("Chitante.dbf"), 57, {}, {{"IDCHIT", 1}, {"IDANUL", 7}},
                                                 Write::NamedOnly);
    {
        const testsupport::MoneyFixtureScope fixture;
        for (const char *row : {"(7, 57, 1)", "(8, 57, 1)"})
            exec("INSERT INTO " + db::quote(d("UndelSold.dbf")) + " (IDANUL, IDGOS, IDRES) VALUES " + row);
        exec("INSERT INTO " + db::quote(d("UndelDat.dbf")) + " (IDANUL, IDGOS, IDDAT) VALUES (8, 57, 2)");
        exec("INSERT INTO " + db::quote(d("UndelDebit.dbf")) + " (IDANUL, IDGOS, IDDEB) VALUES (9, 57, 3)");
    }
    start(); // the same day: kept
    EXPECT_EQ(countRows(d("UndelSold.dbf")), 2);
    platform::ScopedToday next(QDate(2022, 3, 11));
    start();
    EXPECT_EQ(countRows(d("UndelSold.dbf")), 1);
    EXPECT_EQ(countRows(d("UndelSold.dbf"), "IDANUL=7"), 1);
    EXPECT_EQ(countRows(d("UndelDat.dbf")), 0);
    EXPECT_EQ(countRows(d("UndelDebit.dbf")), 0);
}

TEST_F(Startup, UpgradeOfAnOlderDataFolder)
{
    initFolders();
    // An older data folder: a version before 1.0003, an edited declaration
    // under another case, a narrow cash register and whole fee quantities.
    Settings::WriteSetting("CONST", "VER22", "1.0002");
    QFile f(d("declimppf.RTF"));
    f.open(QIODevice::WriteOnly);
    f.write("old");
    f.close();
    QFile t(d("Titlu.rtf"));
    t.open(QIODevice::WriteOnly);
    t.write("edited");
    t.close();
    exec("CREATE TABLE " + db::quote(d("RegCasa.dbf"))
         + " (IDRC DECIMAL(10,0), DATAI DATE, DOCJUS CHAR(50), NR DECIMAL(10,0), INCANUME CHAR(32),"
           " PLATIT DECIMAL(6,0), INCASAT DECIMAL(6,0))");
    exec("INSERT INTO " + db::quote(d("RegCasa.dbf")) + " (IDRC, PLATIT, INCASAT) VALUES (1, 999999, 5)");
    exec("CREATE TABLE " + db::quote(d("Pag7.dbf"))
         + " (IDGOS DECIMAL(10,0), LIN1 DECIMAL(6,0), LIN2 DECIMAL(6,0), LIN3 DECIMAL(6,0),"
           " LIN4 DECIMAL(6,0), LIN5 DECIMAL(6,0), LIN6 DECIMAL(6,0))");
    exec("INSERT INTO " + db::quote(d("Pag7.dbf")) + " (IDGOS, LIN1, LIN6) VALUES (3, 12, 4)");
    start();
    EXPECT_FALSE(QFile::exists(d("declimppf.RTF")));
    QFile fresh(d("DeclImpPF.rtf"));
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    EXPECT_NE(fresh.readAll(), "old");
    QFile kept(d("Titlu.rtf"));
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), "edited");
    EXPECT_EQ(Settings::ReadSetting("CONST", "VER22"), "1.0021");
    EXPECT_EQ(data::GetFieldDescriptor(d("RegCasa.dbf"), "PLATIT").width, 9);
    EXPECT_EQ(data::GetFieldDescriptor(d("RegCasa.dbf"), "INCASAT").width, 9);
    EXPECT_EQ(countRows(d("RegCasa.dbf"), "PLATIT=999999 AND INCASAT=5"), 1);
    for (int i = 1; i <= 6; ++i) {
        const db::FieldDef fd = data::GetFieldDescriptor(d("Pag7.dbf"), QString("LIN%1").arg(i));
        EXPECT_EQ(fd.width, 12);
        EXPECT_EQ(fd.decimals, 4);
    }
    exec("UPDATE " + db::quote(d("Pag7.dbf")) + " SET LIN2=2.5 WHERE IDGOS=3");
    EXPECT_EQ(countRows(d("Pag7.dbf"), "LIN1=12 AND LIN2=2.5 AND LIN6=4"), 1);
}

// Templates written when missing, with the older files they replace.
TEST_F(Startup, MissingTemplatesReplaceTheirOlderFiles)
{
    initFolders();
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // A certificate without its legal-person twin, old garnishment and
    // payment-note files, and an edited summons.
    write(d("CFISCAL4.RTF"), "edited");
    write(d("popangaj.rtf"), "old");
    write(d("PopBanca.rtf"), "old");
    write(d("Instiintare.rtf"), "old");
    write(d("Titlu.rtf"), "edited");
    const QStringList written = EditableTemplates::ExtractMissingTemplates(folders().localData);
    EXPECT_EQ(written.size(), 17);
    EXPECT_FALSE(written.contains("Titlu.rtf"));
    for (const char *gone : {"CFISCAL4.RTF", "popangaj.rtf", "PopBanca.rtf", "Instiintare.rtf"})
        EXPECT_FALSE(QFile::exists(d(gone))) << gone;
    for (const char *fresh : {"CFiscal4.rtf", "CFiscalPJ.rtf", "PopAngaj2.rtf", "PopBanca2.rtf", "NotaPlata.xls"}) {
        QFile f(d(fresh));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fresh;
        EXPECT_GT(f.size(), 1000) << fresh;
    }
    QFile kept(d("Titlu.rtf"));
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), "edited");
    EXPECT_TRUE(EditableTemplates::ExtractMissingTemplates(folders().localData).isEmpty());
}

TEST_F(Startup, ActivityLogInBothPlaces)
{
    start();
    setUserName("OPERATOR CU UN NUME FOARTE LUNG DE TOT");
    ActivityLog::LogAction("", "Pornire program.");
    ActivityLog::LogAction("12", "Anulat Chitanta C nr.5 / 10.03.2022 - POP \"ZIS\" ION");
    setUserName("ADMIN");
    for (const QString &log : {ActivityLog::dataLogPath(), ActivityLog::programLogPath()}) {
        EXPECT_EQ(countRows(log), 2) << log.toStdString();
        EXPECT_EQ(countRows(log, "ACTIUNE=\"Pornire program.\" AND DATAA=\"10.03.2022\""), 1);
        EXPECT_EQ(countRows(log, "ACTIUNE=" + db::quote("Anulat Chitanta C nr.5 / 10.03.2022 - POP \"ZIS\" ION")
                                     + " AND ROL=\"12\" AND UTILIZATOR=\"OPERATOR CU UN NUME \""),
                  1);
    }
    EXPECT_NE(ActivityLog::dataLogPath(), ActivityLog::programLogPath());
}

// Another workstation on the same fresh data folder makes a table between
// this one's look for it and its create, at the start or at the first
// logged action: its table is used, and what its maker fills is not filled
// again here.
TEST_F(Startup, TablesAnotherWorkstationMakesMeanwhileAreUsed)
{
    struct Case {
        const char *table;
        int rows;
    } cases[] = {{"Ini.dbf", 0}, {"CODCL.dbf", 0}, {"Log.dbf", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        testsupport::ScratchHome fresh;
        initFolders();
        QTemporaryDir other;
        data::createTable(*data::layout(c.table), other.filePath(c.table));
        {
            testsupport::TableMadeMeanwhile meanwhile(c.table, other.filePath(c.table));
            EXPECT_NO_THROW({
                start();
                ActivityLog::LogAction("", "Pornire program.");
            });
            EXPECT_GE(meanwhile.opens(), 2);
        }
        EXPECT_EQ(countRows(d(c.table)), c.rows);
        db::Engine::global().closeAll();
    }
}

// A workstation's file calls while it starts on a fresh shared folder: the
// one that makes Ini.dbf is held 500 ms between making the file and writing
// its header (and says so on a pipe); a file system without nameless files
// refuses them, as a share may.
class HeldMaker : public db::filecalls::Hook {
public:
    HeldMaker(bool holds, bool nameless, int told) : m_holds(holds), m_nameless(nameless), m_told(told)
    {
        db::filecalls::setHook(this);
    }
    ~HeldMaker() override { db::filecalls::setHook(nullptr); }
    int before(db::filecalls::Call call, const QString &file) override
    {
        using db::filecalls::Call;
        if (!m_nameless && call == Call::Open && QFileInfo(file).isDir()) return EOPNOTSUPP;
        if (m_holds && call == Call::Write && QFileInfo(file).fileName() == "Ini.dbf") {
            m_holds = false;
            if (::write(m_told, "h", 1) != 1) ::_exit(1);
            ::usleep(500 * 1000);
        }
        return 0;
    }

private:
    bool m_holds, m_nameless;
    int m_told;
};

// Four workstations start at one moment on a fresh shared folder, the first
// held between making Ini.dbf and writing its header: every start goes on,
// and the settings are written in the table once.
TEST_F(Startup, FourWorkstationsStartAtOneMomentOnAFreshFolder)
{
    start().finish();
    const int settingsRows = countRows(d("Ini.dbf"));
    ASSERT_GT(settingsRows, 0);
    for (const bool nameless : {true, false}) {
        SCOPED_TRACE(nameless ? "nameless files" : "a file system without nameless files");
        const QString shared = home.path() + (nameless ? "/share" : "/share2");
        QDir().mkpath(shared);
        for (const QString &t : StartupService::coreTables()) ASSERT_TRUE(QFile::copy(d(t), shared + "/" + t));
        Settings::WriteRegistryValue("SERVER", shared);
        int go[2], held[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(held), 0);
        QList<pid_t> workstations;
        for (int i = 0; i < 4; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                ::close(held[0]);
                char c;
                if (i > 0 && ::read(go[0], &c, 1) != 0) ::_exit(1);
                QString said;
                try {
                    HeldMaker hook(i == 0, nameless, held[1]);
                    AdminSettings::instance().resetToDefaults();
                    StartupService s;
                    s.run();
                    said = s.deferredError();
                    s.finish();
                } catch (const std::exception &e) {
                    said = QString::fromUtf8(e.what());
                }
                testsupport::writeFile(home.file(QString("said%1").arg(i)), said.toUtf8());
                ::_exit(0);
            }
            workstations << pid;
        }
        ::close(go[0]);
        ::close(held[1]);
        char c;
        EXPECT_EQ(::read(held[0], &c, 1), 1); // the first is held: the others start
        ::close(go[1]);
        ::close(held[0]);
        for (int i = 0; i < 4; ++i) {
            int status = 0;
            ::waitpid(workstations[i], &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << i;
            EXPECT_EQ(testsupport::readFile(home.file(QString("said%1").arg(i))).toStdString(), "") << i;
        }
        EXPECT_EQ(countRows(shared + "/Ini.dbf"), settingsRows);
        db::Engine::global().closeAll();
    }
    Settings::WriteRegistryValue("SERVER", "");
}

// A power cut just after a table is made, at each of the first file calls
// that follow its making (the process killed there, a file on disk as
// written so far): the next start goes on and the table is whole.
TEST_F(Startup, APowerCutJustAfterATableIsMadeStopsNoStart)
{
    for (const char *table : {"Ini.dbf", "Gospodar.dbf"}) {
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(QString("%1, the call %2 after its making").arg(table).arg(k).toStdString());
            testsupport::ScratchHome fresh;
            initFolders();
            struct Cut : db::filecalls::Hook {
                QString table;
                int k = 0, seen = 0;
                int before(db::filecalls::Call call, const QString &file) override
                {
                    if (seen == 0 && (call != db::filecalls::Call::Write || QFileInfo(file).fileName() != table))
                        return 0;
                    if (++seen == k) ::_exit(db::FaultInjector::kKilledExit);
                    return 0;
                }
            };
            const pid_t pid = ::fork();
            if (pid == 0) {
                Cut cut;
                cut.table = table;
                cut.k = k;
                db::filecalls::setHook(&cut);
                try {
                    AdminSettings::instance().resetToDefaults();
                    StartupService().run();
                } catch (...) {
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == db::FaultInjector::kKilledExit);
            EXPECT_NO_THROW(start());
            EXPECT_NO_THROW(countRows(d(table)));
            db::Engine::global().closeAll();
        }
    }
}

} // namespace

// A first session on a new data folder shows the receipt-preview box as its
// setting says (a missing key reads as unticked), not as the design's tick.
TEST_F(Startup, FirstSessionReadsThePreviewSetting)
{
    struct Case {
        const char *stored;
        bool ticked;
    };
    for (const Case c : {Case{nullptr, false}, Case{"NU", false}, Case{"DA", true}}) {
        testsupport::ScratchHome fresh;
        initFolders();
        if (c.stored) Settings::WriteSetting("SERVER", "PREVIEWL", c.stored);
        ASSERT_FALSE(QFile::exists(d("Ini.dbf")));
        start();
        EXPECT_EQ(AdminSettings::instance().checked("PreviewC"), c.ticked) << (c.stored ? c.stored : "(none)");
    }
}

// A restore the power stopped part way through its swap in the shared
// folder (a table gone out, another replaced) is undone before the folder
// is chosen, and a warning says so; one still running is left alone.
TEST_F(Startup, ARestoreCutPartWayIsUndoneBeforeTheFolderIsChosen)
{
    start();
    const QString shared = home.path() + "/share";
    QDir().mkpath(shared);
    for (const QString &t : StartupService::coreTables()) QFile::copy(d(t), shared + "/" + t);
    Settings::WriteRegistryValue("SERVER", shared);
    const auto before = testsupport::tree(shared);
    const QString work = platform::RestoreSwap::workFolderOf(shared);
    testsupport::writeFile(work + "/nou/Datorii.dbf", "the restored table");
    QDir().mkpath(work + "/vechi");
    const auto startShowing = [&](QStringList &shown) {
        db::Engine::global().closeAll();
        StartupService s([&](const QString &h, const QString &t, int mask, int kind) {
            shown << QString("%1|%2|%3|%4").arg(h, t).arg(mask).arg(kind);
        });
        s.run();
        db::Engine::global().closeAll();
    };
    {
        platform::RestoreSwap swap(work);
        QString why;
        ASSERT_TRUE(swap.list(
            {{shared + "/Pag7.dbf", work + "/vechi/Pag7.dbf"}, {shared + "/Datorii.dbf", work + "/vechi/Datorii.dbf"}},
            {{work + "/nou/Datorii.dbf", shared + "/Datorii.dbf"}}, &why))
            << why.toStdString();
        ASSERT_TRUE(swap.run(&why)) << why.toStdString();
        QStringList shown;
        startShowing(shown);
        EXPECT_TRUE(folders().isLocal()) << "a swap under way is left alone";
        EXPECT_FALSE(QFile::exists(shared + "/Pag7.dbf"));
    } // the restore dies here, its swap not done
    QStringList shown;
    startShowing(shown);
    EXPECT_EQ(folders().data, shared);
    for (const QString t : {"Pag7.dbf", "Datorii.dbf"})
        EXPECT_TRUE(testsupport::readFile(shared + "/" + t) == before[t]) << t.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work));
    // What the undo moved out of the folder is kept beside it, named.
    const QStringList kept = QDir(QFileInfo(work).absolutePath()).entryList({QFileInfo(work).fileName() + "-*"});
    ASSERT_EQ(kept.size(), 1);
    const QString keptFolder = QFileInfo(work).absolutePath() + "/" + kept[0];
    EXPECT_EQ(testsupport::readFile(keptFolder + "/nou/Datorii.dbf"), "the restored table");
    EXPECT_EQ(shown, QStringList("Restaurare intrerupta|O restaurare intrerupta a fost anulata: datele din " + shared
                                 + " sunt cele dinaintea ei.\rFisierele restaurarii scoase din dosarul de date sunt "
                                   "pastrate in "
                                 + keptFolder + "; stergeti-le cand nu mai sunt de folos.|4|0"));
}

// A list of moves planted beside the shared folder, naming a place outside
// the program's own or reaching one through ".." or a link, naming a folder
// itself through a NUL, or moving a live table no restore moved, is not
// followed: the start moves nothing, keeps the list, says what the data
// folder holds as far as the list tells it and what to do, and stops.
TEST_F(Startup, AListOfMovesNamingOtherPlacesIsRefused)
{
    for (const testsupport::PlantedMoveList &c : testsupport::plantedMoveLists()) {
        SCOPED_TRACE(c.label);
        testsupport::ScratchHome fresh;
        QTemporaryDir outside;
        start();
        const testsupport::RestorePlaces places{fresh.path() + "/share", folders().program + "/DataBAK",
                                                outside.path()};
        QDir().mkpath(places.data);
        for (const QString &t : StartupService::coreTables()) QFile::copy(d(t), places.data + "/" + t);
        Settings::WriteRegistryValue("SERVER", places.data);
        c.plant(places);
        const auto before = places.files();
        QStringList shown;
        {
            db::Engine::global().closeAll();
            StartupService s([&](const QString &h, const QString &t, int mask, int kind) {
                shown << QString("%1|%2|%3|%4").arg(h, t).arg(mask).arg(kind);
            });
            s.run();
            db::Engine::global().closeAll();
        }
        EXPECT_EQ(places.files(), before);
        const QFileInfo bak(places.bak);
        const QString kept = bak.isDir() && !bak.isSymLink()
                                 ? " O copie a datelor dinaintea ultimei restaurari este in " + places.bak + "."
                                 : "";
        EXPECT_EQ(shown.join('\n').toStdString(),
                  ("Restaurare intrerupta|Lista de mutari " + places.list()
                   + " a unei restaurari nu a fost urmata: " + c.reason(places)
                   + ".\rNu s-a mutat nimic"
                   // What the folder holds as the list tells it: a list whose
                   // moves all stand made says restored; a damaged one, maybe mixed.
                   + (c.stranger ? ": dupa lista, toate mutarile restaurarii au fost facute, iar dosarul de date "
                                       + places.data + " are tabelele restaurate."
                                 : ". Dosarul de date " + places.data
                                       + " poate avea amestecate tabele vechi si tabele restaurate: nu lucrati in el.")
                   + kept + "\rVerificati datele din " + places.data + "; daca sunt cele bune, stergeti fisierul "
                   + places.list() + " si porniti din nou programul.\rProgramul se opreste.|4|1")
                      .toStdString());
    }
}
