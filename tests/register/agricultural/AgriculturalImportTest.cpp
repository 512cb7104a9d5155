// The agricultural-register import: the conversions, a .pz3 authored by
// tests/register/data/make_ra.py imported into a small register and every
// written row checked by hand, and the checks that stop before any write.
#include "data/TableMaintenance.h"
#include "register/taxpayers/TGospodarii.h"
#include "../RegisterFixture.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "register/agricultural/AgriculturalImport.h"
#include "register/agricultural/AgriculturalImportAction.h"
#include "register/agricultural/AgriculturalRegister.h"
#include "register/agricultural/TRA2020Sel.h"
#include "support/Files.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

using namespace regtest;
using reg::AgriculturalImport;

namespace {

// Generates a small backup with a Python script, imports it into a scratch register and compares
// the written rows as text, one row per line. The importer is used in a fixed order: unpack into a
// working copy, prune it, check it, then transfer. That copy lies on disk under the program
// folder, so a second importer with the same options sees what the first one unpacked. Later tests
// damage the copy or the backup to show that nothing is left half written, and the last ones drive
// the menu action and its choice dialog.
std::string lines(const QStringList &l) { return l.join('\n').toStdString(); }

TEST(AgriculturalRegister, Conversions)
{
    // The raw value counts ten-thousandths of a hectare, which makes one raw unit one square
    // metre: 25000 square metres are 2.5 ha, raw 25000. Ties go to the even neighbour, so 12345.5
    // rises to 12346 while 2500.5 falls to 2500.
    struct {
        double m2;
        qint64 raw;
    } areas[] = {
        {25000, 25000},   // 2.5 ha
        {350, 350},       // 0.035 ha
        {12345.5, 12346}, // a half goes to the even square metre
        {2500.5, 2500},   {0.4, 0}, {-1000, -1000},
    };
    for (const auto &a : areas) EXPECT_EQ(reg::ra::hectares(a.m2).raw(), a.raw) << a.m2;
    // Square metres also keep four decimals, so 350.12345 becomes 350.1235.
    EXPECT_EQ(reg::ra::squareMetres(350.12345).raw(), 3501235);

    struct {
        // An empty code gives the same result as B1. The position of the digits matters: a 1 as
        // third character, in "A 1" and D11, goes with DA, while B1 has it second and gives NU.
        const char *code;
        int dest, mat;
        const char *util;
    } kinds[] = {
        {"B1", 1, 1, "NU"}, {"A 1", 1, 0, "DA"}, {"C", 2, 0, "NU"}, {"", 1, 1, "NU"}, {"D11", 2, 1, "DA"},
    };
    for (const auto &k : kinds) {
        const reg::ra::BuildingKind b = reg::ra::buildingKind(k.code);
        EXPECT_EQ(b.destinatie, k.dest) << k.code;
        EXPECT_EQ(b.codmat, k.mat) << k.code;
        EXPECT_EQ(b.cuutil, k.util) << k.code;
    }

    reg::ra::LandYear l;
    // The array counts from 0 and the names from 1, so E4 is extra[3] and L4 is out[3]. With these
    // figures L4 is 5000 - 2000 - 1000 = 2000 and L6 is 7000 - 3000 = 4000.
    l.extra = {0, 0, 0, 5000, 2000, 1000, 7000, 3000, 100, 0, 0, 0, 0, 0, 0, 400};
    const auto out = reg::ra::outsideColumns(l);
    EXPECT_EQ(out[0].raw(), 100);  // L1 = E1 + E9
    EXPECT_EQ(out[2].raw(), 2000); // L3 = E5
    EXPECT_EQ(out[3].raw(), 2000); // L4 = E4 - E5 - E6
    EXPECT_EQ(out[4].raw(), 3000); // L5 = E8
    EXPECT_EQ(out[5].raw(), 4000); // L6 = E7 - E8
    EXPECT_EQ(out[10].raw(), 400); // L11 = E16
}

class AgriculturalImportTest : public RegisterFixture {
protected:
    QString samples = home.file("samples");
    // The last two options are the fallback zone and rank for a locality missing from DefZone: the
    // building in Valea is written with zone A and rank 4. The year sets the dates on the building
    // rows. The member is built before SetUp runs, so the folders are read at that moment.
    AgriculturalImport import{{core::folders().data, core::folders().program, 2022, "A", 4}};

    void SetUp() override
    {
        QDir().mkpath(samples);
        const auto r = testsupport::run(testsupport::python3(),
                                        {testsupport::sourcePath("tests/register/data/make_ra.py"), "sample", samples});
        // A fatal failure here keeps the test body from running, so a script that did not work is
        // reported once with its own error output.
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Deleni gets zone B and rank III, which differ from the fallback values, so the rows show
        // which source was used. Valea is left out on purpose.
        exec("INSERT INTO " + path("DefZone.dbf")
             + " (ID, LOCALIT, ZONA, RANG) VALUES (1, \"Deleni\", \"B\", \"III\")");
        // The counters start well above the ids that addTaxpayer gives, so imported rows can be
        // told apart: new taxpayers begin at 50 and buildings at 70.
        core::Settings::SetCounterValue("SERVER", "IDGOS", "50");
        core::Settings::SetCounterValue("SERVER", "IDCLAD", "70");
    }
    // Gives an importer with the same options and no memory of earlier calls. It still works on
    // the same copy folder, so checks can run on files that another importer unpacked.
    AgriculturalImport fresh()
    {
        return AgriculturalImport({core::folders().data, core::folders().program, 2022, "A", 4});
    }
    // Lists the taxpayers by id, so a comparison does not depend on the order in which rows were
    // stored.
    QStringList gospodar()
    {
        return dump("Gospodar.dbf", "IDGOS,SATUL,ROL,NUMEP,CNP,STRADA,ADRESA,TIP,NOTAX", "", "IDGOS");
    }
};

TEST_F(AgriculturalImportTest, BackupIntoTheRegister)
{
    // ROL 12 of Deleni is also in the backup, so this row is updated in place and keeps its id.
    // ROL 99 is not, so ALTUL must come through unchanged.
    const qint64 old = addTaxpayer("NUME VECHI", "12", "Deleni");
    const qint64 other = addTaxpayer("ALTUL", "99", "Deleni");
    setPage("Pag1.dbf", old, {{"L1A", 9}});
    addBuilding(old, {});
    // Two fields with opposite fates: the import resets NOTAX to NU but leaves OBS alone.
    exec("UPDATE " + path("Gospodar.dbf") + " SET NOTAX=\"DA\", OBS=\"pastrat\" WHERE IDGOS=1");

    AgriculturalImport imp = fresh();
    ASSERT_EQ(imp.copyFolder(), core::folders().program + "/Temp/RA");
    // The steps return a message, and an empty one means success.
    ASSERT_EQ(imp.unpack(samples + "/sample.pz3"), "");
    imp.prune();
    // Pruning goes by whole table names: Cap1 is removed although the kept CAP11 begins with the
    // same letters.
    EXPECT_FALSE(QFile::exists(imp.copyFolder() + "/Cap1.dbf"));
    EXPECT_TRUE(QFile::exists(imp.copyFolder() + "/CAP11.dbf"));
    EXPECT_EQ(imp.countIdentifications(), 4);
    EXPECT_EQ(imp.checkDuplicates(), "");
    EXPECT_EQ(imp.checkHouseholds(true), "");
    imp.transfer(true, true);

    EXPECT_EQ(
        lines(gospodar()),
        lines({
            "IDGOS=1|SATUL=Deleni|ROL=12|NUMEP=POPESCU ION|CNP=1800101123456|STRADA=Morii|ADRESA=nr.5|TIP=FIZICA|NOTAX=NU",
            "IDGOS=2|SATUL=Deleni|ROL=99|NUMEP=ALTUL|CNP=1234567890123|STRADA=|ADRESA=|TIP=FIZICA|NOTAX=NU",
            "IDGOS=50|SATUL=Deleni|ROL=13|NUMEP=IONESCU ANA|CNP=2800101123456|STRADA=Morii|ADRESA=|TIP=FIZICA|NOTAX=NU",
            "IDGOS=51|SATUL=Deleni|ROL=14|NUMEP=AGRO SRL|CNP=RO999|STRADA=Garii|ADRESA=nr.2A|TIP=JURIDICA|NOTAX=NU",
            "IDGOS=52|SATUL=Valea|ROL=16|NUMEP=VASILE DAN|CNP=1700101123456|STRADA=|ADRESA=|TIP=FIZICA|NOTAX=NU",
        }));
    EXPECT_EQ(lines(dump("Gospodar.dbf", "OBS", "IDGOS=1", "IDGOS")), lines({"OBS=pastrat"}));
    // Zone B of Deleni: 2.5 ha arable, vineyard 0.5 - 0.2 - 0.1, fruit 0.2, water 0.3.
    EXPECT_EQ(lines(dump("Pag1.dbf", "L1A,L1B,L2B,L3B,L4B,L10B,L11B", "IDGOS=1", "IDGOS")),
              lines({"L1A=0|L1B=2.5|L2B=0|L3B=0.2|L4B=0.2|L10B=0|L11B=0.3"}));
    // The same courtyard area in both units: 350 square metres is 350 / 10000 = 0.035 ha.
    EXPECT_EQ(lines(dump("Pag4.dbf", "CCB,AL1B", "IDGOS=1", "IDGOS")), lines({"CCB=350|AL1B=0.035"}));
    EXPECT_EQ(lines(dump("Pag1.dbf", "L2B", "IDGOS=51", "IDGOS")), lines({"L2B=1.25"}));
    // Valea is not in DefZone: the default zone A.
    EXPECT_EQ(lines(dump("Pag1.dbf", "L1A", "IDGOS=52", "IDGOS")), lines({"L1A=1.2346"}));
    // Ids run on from 70 across taxpayers, and the manual id repeats them. DATAIN is the last day
    // before the import year 2022. The rank becomes a number, III giving 3.
    EXPECT_EQ(lines(dump("Pag2.dbf",
                         "IDGOS,IDCLAD,IDMANUAL,SUPRAFD,ANUL,DESTINATIE,CODMAT,CUUTIL,ZONA,RANG,TIPC,DATAIN,DATAOUT",
                         "SUPRAFD>0", "IDCLAD")),
              lines({"IDGOS=1|IDCLAD=70|IDMANUAL=70|SUPRAFD=120|ANUL=1980|DESTINATIE=1|CODMAT=1|CUUTIL=NU|ZONA=B|"
                     "RANG=3|TIPC=R|DATAIN=31.12.2021|DATAOUT=01.01.1900",
                     "IDGOS=1|IDCLAD=71|IDMANUAL=71|SUPRAFD=30|ANUL=2001|DESTINATIE=1|CODMAT=0|CUUTIL=DA|ZONA=B|"
                     "RANG=3|TIPC=R|DATAIN=31.12.2021|DATAOUT=01.01.1900",
                     "IDGOS=52|IDCLAD=72|IDMANUAL=72|SUPRAFD=50|ANUL=1970|DESTINATIE=2|CODMAT=0|CUUTIL=NU|ZONA=A|"
                     "RANG=4|TIPC=R|DATAIN=31.12.2021|DATAOUT=01.01.1900"}));
    // Taxpayers without buildings get one empty row dated 1 January of last year.
    EXPECT_EQ(lines(dump("Pag2.dbf", "IDGOS,DATAIN,DATAOUT", "SUPRAFD=0", "IDGOS")),
              lines({"IDGOS=2|DATAIN=01.01.2021|DATAOUT=01.01.2021", "IDGOS=50|DATAIN=01.01.2021|DATAOUT=01.01.2021",
                     "IDGOS=51|DATAIN=01.01.2021|DATAOUT=01.01.2021"}));
    // Two taxpayers existed and three were added, so each of these pages must hold one row for
    // each of the five.
    for (const char *page : {"Pag1.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf", "Pag7.dbf", "Pag8.dbf"})
        EXPECT_EQ(count(page), 5) << page;
    // Peeking shows the next free id without taking it: 50 + 3 new taxpayers and 70 + 3 buildings.
    // The empty building rows use up no building id.
    EXPECT_EQ(core::Settings::PeekCounterValue("SERVER", "IDGOS"), "53");
    EXPECT_EQ(core::Settings::PeekCounterValue("SERVER", "IDCLAD"), "73");
    Q_UNUSED(other);
}

TEST_F(AgriculturalImportTest, OnlyBuildingsKeepTheLand)
{
    const qint64 old = addTaxpayer("NUME VECHI", "12", "Deleni");
    setPage("Pag1.dbf", old, {{"L1A", 9}});
    ASSERT_EQ(import.unpack(samples + "/sample.pz3"), "");
    import.prune();
    import.transfer(false, true);
    // With the land flag off the old 9 stays and zone B is not filled, yet the name is still
    // replaced: the flags cover pages, not the taxpayer's own data.
    EXPECT_EQ(lines(dump("Pag1.dbf", "L1A,L1B", "IDGOS=1", "IDGOS")), lines({"L1A=9|L1B="}));
    EXPECT_EQ(lines(dump("Gospodar.dbf", "NUMEP", "IDGOS=1", "IDGOS")), lines({"NUMEP=POPESCU ION"}));
}

TEST_F(AgriculturalImportTest, FailedTransferLeavesTheRegisterAsItWas)
{
    addTaxpayer("NUME VECHI", "12", "Deleni");
    ASSERT_EQ(import.unpack(samples + "/sample.pz3"), "");
    import.prune();
    // 200 000 ha do not fit the page's column: the transfer fails part way.
    exec("UPDATE " + db::quote(reg::ra::table(import.copyFolder(), "Cap2A.dbf"))
         + " SET EXTRA1=999999999, EXTRA9=999999999 WHERE IDID=6");
    // Taken after unpacking and just before the transfer, so a difference can come from the
    // transfer alone.
    const QStringList before = gospodar();
    EXPECT_THROW(import.transfer(true, true), db::DbError);
    EXPECT_EQ(lines(gospodar()), lines(before));
    EXPECT_EQ(count("Pag2.dbf"), 0);
    EXPECT_EQ(count("Pag1.dbf"), 1);
    // The counters must return too, otherwise a failed import would leave a gap in the ids.
    EXPECT_EQ(core::Settings::PeekCounterValue("SERVER", "IDGOS"), "50");
    EXPECT_EQ(core::Settings::PeekCounterValue("SERVER", "IDCLAD"), "70");
}

TEST_F(AgriculturalImportTest, TheTransferWritesItsLogLineWithItsRowsAndOnlyThen)
{
    const auto logLines = [](const QString &log) {
        // A log that does not exist yet counts as having no lines, so the same comparison serves
        // both outcomes.
        if (!QFile::exists(log)) return QStringList();
        db::TQuery q;
        q.SQL.Add("SELECT ROL, ACTIUNE FROM " + db::quote(log));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString() + "|" + q.Fields(1).AsString();
        return out;
    };
    const QStringList logs{core::ActivityLog::dataLogPath(), core::ActivityLog::programLogPath()};
    ASSERT_EQ(import.unpack(samples + "/sample.pz3"), "");
    import.prune();
    // The first land column adds these two fields: 999999999 + 999999999 square metres is about
    // 200 000 ha, more than the column holds, so the transfer throws.
    exec("UPDATE " + db::quote(reg::ra::table(import.copyFolder(), "Cap2A.dbf"))
         + " SET EXTRA1=999999999, EXTRA9=999999999 WHERE IDID=6");
    EXPECT_THROW(import.transfer(true, true), db::DbError);
    for (const QString &log : logs) EXPECT_EQ(logLines(log), QStringList()) << log.toStdString();

    AgriculturalImport again = fresh();
    // Unpacking again replaces the altered Cap2A table; with the old copy this transfer would fail
    // as well.
    ASSERT_EQ(again.unpack(samples + "/sample.pz3"), "");
    again.prune();
    again.transfer(true, true);
    for (const QString &log : logs)
        EXPECT_EQ(logLines(log), QStringList({"X|Preluare date din salvare RA2020."})) << log.toStdString();
}

TEST_F(AgriculturalImportTest, ChecksStopBeforeAnyWrite)
{
    ASSERT_EQ(import.unpack(samples + "/sample.pz3"), "");
    import.prune();
    // The test alters the unpacked tables and leaves the backup file alone, so each check meets
    // one prepared fault at a time.
    const QString ident = db::quote(reg::ra::table(import.copyFolder(), "Identificare.dbf"));
    const QString volume = db::quote(reg::ra::table(import.copyFolder(), "Volume.dbf"));
    // A zone letter with no column on the land pages.
    exec("UPDATE " + path("DefZone.dbf") + " SET ZONA=\"F\"");
    // The zone matters just when land is imported. With the flag off the same data passes.
    EXPECT_EQ(fresh().checkHouseholds(true),
              "\rZona F nu are coloane pe paginile de terenuri: localitatea Deleni, ROL 12!");
    EXPECT_EQ(fresh().checkHouseholds(false), "");
    exec("UPDATE " + path("DefZone.dbf") + " SET ZONA=\"B\"");
    // A volume kind outside 1 to 4.
    exec("UPDATE " + volume + " SET TIPRA=5 WHERE IDVOL=3");
    // The volume kind is checked even without land, unlike the zone letter.
    EXPECT_EQ(fresh().checkHouseholds(false), "\rTipul de volum 5 nu este intre 1 si 4: localitatea Valea, ROL 16!");
    exec("UPDATE " + volume + " SET TIPRA=2 WHERE IDVOL=3");
    // Repeated rolls: every group counts, the example has a locality.
    exec("INSERT INTO " + volume + " (IDVOL, LOCALIT, TIPRA) VALUES (9, \"\", 1)");
    exec("INSERT INTO " + ident + " (IDID, IDVOL, ROL) VALUES (20, 9, \"30\")");
    exec("INSERT INTO " + ident + " (IDID, IDVOL, ROL) VALUES (21, 9, \"30\")");
    // ROL 13 already exists in volume 1, so this row makes a second repeated group beside ROL 30
    // of volume 9. The count is therefore 2, and the example is Deleni because volume 9 has an
    // empty locality.
    exec("INSERT INTO " + ident + " (IDID, IDVOL, ROL) VALUES (22, 1, \"13\")");
    EXPECT_EQ(import.checkDuplicates(),
              "Exista in baza RA 2 de ROL-uri dublate!!\rDe exemplu, localitatea Deleni ROL 13!\r"
              "Corectati in RA si mai reveniti!");
    EXPECT_EQ(count("Gospodar.dbf"), 0);
}

TEST_F(AgriculturalImportTest, DamagedBackup)
{
    QByteArray bytes = testsupport::readFile(samples + "/sample.pz3");
    // Cutting 300 bytes off the end leaves a file that starts well and breaks later. The unpacking
    // must then report an error and leave no working copy behind.
    testsupport::writeFile(samples + "/cut.pz3", bytes.left(bytes.size() - 300));
    EXPECT_FALSE(import.unpack(samples + "/cut.pz3").isEmpty());
    EXPECT_FALSE(QDir(import.copyFolder()).exists());
    testsupport::writeFile(samples + "/empty.pz3", "");
    EXPECT_FALSE(import.unpack(samples + "/empty.pz3").isEmpty());
    EXPECT_FALSE(import.unpack(samples + "/missing.pz3").isEmpty());
    // Bytes after the last entry belong to the other program: not an error.
    testsupport::writeFile(samples + "/tail.pz3", bytes + QByteArray(64, '\x5a'));
    EXPECT_TRUE(import.unpack(samples + "/tail.pz3").isEmpty());
    EXPECT_TRUE(QDir(import.copyFolder()).exists());
}

} // namespace

// As the main window runs it: the file, the messages, the choice dialog.

namespace {

TEST_F(AgriculturalImportTest, RunFromTheMenu)
{
    MessageBoxRecorder boxes;
    reg::AgriculturalImportRun run;
    QString file = samples + "/sample.PZ3";
    QFile::copy(samples + "/sample.pz3", file);
    // Both callbacks stand in for dialogs, so the run goes through without anyone at the screen.
    // The file is captured by reference, and changing the variable changes the next choice.
    run.chooseFile = [&](QWidget *) { return file; };
    int asked = 0;
    bool answer = false;
    run.choose = [&](int year, int count, bool &land, bool &buildings) {
        ++asked;
        EXPECT_EQ(year, 2022);
        EXPECT_EQ(count, 4);
        // Both flags are set even when the answer is false, so the cancel has to be recognised by
        // the return value alone.
        land = buildings = true;
        return answer;
    };
    // The extension is compared exactly.
    EXPECT_FALSE(run.run());
    EXPECT_EQ(boxes.last().text, "Fisierul sample.PZ3 nu este salvare a Registrului Agricol 2020-2024!");
    file = samples + "/sample.pz3";
    // Cancelled at the choice: nothing written, the copy gone.
    EXPECT_FALSE(run.run());
    // One call after two runs shows that the file with the wrong extension was turned away before
    // the choice was offered.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QDir(core::folders().program + "/Temp/RA").exists());
    EXPECT_EQ(count("Gospodar.dbf"), 0);
    answer = true;
    // The register window's list is closed during the import; its
    // localities then include those the import added.
    reg::TGospodarii &window = reg::TGospodarii::instance();
    // The list is emptied first, so the localities found at the end must have been read again
    // after the import.
    window.setLocalities({});
    window.Prepare();
    bool listOpen = true;
    run.choose = [&](int, int, bool &land, bool &buildings) {
        // Sampled in the middle of the run, since the window's state before or after it would not
        // show whether the list was closed. The variable starts as true, so the check also fails
        // if the choice is not reached.
        listOpen = window.Gx.isOpen();
        land = buildings = true;
        return true;
    };
    EXPECT_TRUE(run.run());
    EXPECT_FALSE(listOpen);
    window.Finish();
    EXPECT_FALSE(window.localities().isEmpty());
    EXPECT_EQ(window.localities(), data::villageList(core::folders().data));
    EXPECT_EQ(boxes.last().text, "Preluarea s-a incheiat cu succes !");
    EXPECT_EQ(count("Gospodar.dbf"), 4);
    EXPECT_FALSE(QDir(core::folders().program + "/Temp/RA").exists());
}

// The checks after the choice read the whole backup: the progress window
// shows while they run, and is gone when they refuse it.
TEST_F(AgriculturalImportTest, ProgressShowsWhileTheBackupIsChecked)
{
    exec("UPDATE " + path("DefZone.dbf") + " SET ZONA=\"F\""); // no land columns: refused
    MessageBoxRecorder boxes;
    reg::AgriculturalImportRun run;
    run.chooseFile = [&](QWidget *) { return samples + "/sample.pz3"; };
    bool chosen = false;
    run.choose = [&](int, int, bool &land, bool &buildings) {
        land = buildings = chosen = true;
        return true;
    };
    int shownAfterChoice = 0;
    QTimer timer;
    // The run blocks this thread, so a zero timer fires just when the run lets events through.
    // Counting starts after the choice, which leaves out any earlier display of the progress
    // window.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (chosen && TContor::instance().isVisible()) ++shownAfterChoice;
    });
    timer.start(0);
    EXPECT_FALSE(run.run());
    timer.stop();
    EXPECT_EQ(boxes.last().heading, "Problema in baza RA");
    EXPECT_GT(shownAfterChoice, 0);
    EXPECT_FALSE(TContor::instance().isVisible());
    EXPECT_EQ(count("Gospodar.dbf"), 0);
}

TEST_F(AgriculturalImportTest, ChoiceDialogNeedsSomething)
{
    ProblemRecorder problems;
    reg::TRA2020Sel dialog;
    // Execute blocks until the dialog closes, so the clicks are queued beforehand and run inside
    // its event loop.
    QTimer::singleShot(0, [&] {
        dialog.Terenuri->setChecked(false);
        dialog.Constructii->setChecked(false);
        // With nothing ticked the click must raise the problem and keep the dialog open, otherwise
        // the second click could not accept it.
        dialog.MemoBut->click();
        ASSERT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls().first().text, "Nu ati selectat nimic!");
        dialog.Constructii->setChecked(true);
        dialog.MemoBut->click();
    });
    EXPECT_TRUE(dialog.Execute(2022, 4));
    EXPECT_FALSE(dialog.land());
    // The choice stays for the next import.
    reg::TRA2020Sel again;
    // Cancelling returns false, but the boxes already show the choice accepted in the first
    // dialog.
    QTimer::singleShot(0, [&] { again.CloseBut->click(); });
    EXPECT_FALSE(again.Execute(2022, 4));
    EXPECT_FALSE(again.Terenuri->isChecked());
    EXPECT_TRUE(again.Constructii->isChecked());
    // The choice outlives the dialog, so accepting once more with both boxes ticked keeps the land
    // box from staying off for whatever opens it next.
    again.Terenuri->setChecked(true);
    QTimer::singleShot(0, [&] { again.MemoBut->click(); });
    again.Execute(2022, 4);
}

} // namespace
