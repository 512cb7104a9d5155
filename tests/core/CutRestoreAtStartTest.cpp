// The start of a program folder whose own data folder holds a restore's swap
// cut part way, as a fresh process finds it (the engine never told of the
// folder): the swap undone before the engine knows the folder; an undo that
// cannot be made, or a list whose file is no longer the one moved, stops the
// start with a box saying where the data stand and what to do, nothing made
// in the folder, and so does a swap still under way there; a folder of the
// way swapped for a link after its check moves nothing outside.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/StartupService.h"
#include "platform/FileCalls.h"
#include "platform/RestoreSwap.h"
#include "platform/SystemReason.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace core;
using platform::filecalls::Call;
using testsupport::readFile;
using testsupport::tree;
using testsupport::writeFile;

namespace {

using Files = QMap<QString, QByteArray>;

// One start as the program makes it; true when it stopped.
bool startShowing(QStringList &shown)
{
    db::Engine::global().closeAll();
    AdminSettings::instance().resetToDefaults();
    StartupService s([&](const QString &h, const QString &t, int mask, int kind) {
        shown << QString("%1|%2|%3|%4").arg(h, t).arg(mask).arg(kind);
    });
    s.run();
    db::Engine::global().closeAll();
    return s.stopped();
}

// The core tables and the settings of a started data folder.
Files startedTables()
{
    testsupport::ScratchHome maker;
    QStringList ignored;
    startShowing(ignored);
    Files tables;
    for (const QString &t : StartupService::coreTables() + QStringList{"Ini.dbf"})
        tables.insert(t, readFile(folders().localData + "/" + t));
    return tables;
}

// A program folder of its own whose data folder holds the started tables,
// and a restore's swap there of Gospodar and Datorii, its moves made, the
// restore dead before it was done.
struct CutSwap {
    testsupport::ScratchHome home;
    Files tables;
    QString data, work, list;

    // `prepare` runs on the program folder before anything is written there.
    explicit CutSwap(const Files &started, const std::function<void(const QString &)> &prepare = {}) : tables(started)
    {
        if (prepare) prepare(home.file("home"));
        initFolderPaths();
        data = folders().localData;
        work = platform::RestoreSwap::workFolderOf(data);
        list = work + "/mutari.lst";
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) writeFile(data + "/" + it.key(), it.value());
        writeFile(work + "/nou/Datorii.dbf", "the restored table");
        QDir().mkpath(work + "/vechi");
        platform::RestoreSwap swap(work);
        QString why;
        if (!swap.list({{data + "/Gospodar.dbf", work + "/vechi/Gospodar.dbf"},
                        {data + "/Datorii.dbf", work + "/vechi/Datorii.dbf"}},
                       {{work + "/nou/Datorii.dbf", data + "/Datorii.dbf"}}, &why)
            || !swap.run(&why))
            throw std::runtime_error(why.toStdString());
    }
    // The swapped tables stand in the data folder as before the restore.
    void expectOld() const
    {
        for (const QString t : {"Gospodar.dbf", "Datorii.dbf"})
            EXPECT_TRUE(readFile(data + "/" + t) == tables[t]) << t.toStdString();
    }
    // The work folder kept after the undo, beside the data folder under
    // the day and time, holding the restored file the undo moved out.
    QString kept() const
    {
        const QStringList found =
            QDir(QFileInfo(work).absolutePath()).entryList({QFileInfo(work).fileName() + "-*"}, QDir::Dirs);
        return found.size() == 1 ? QFileInfo(work).absolutePath() + "/" + found[0] : QString();
    }
    QString undone() const
    {
        return "Restaurare intrerupta|O restaurare intrerupta a fost anulata: datele din " + data
               + " sunt cele dinaintea ei.\rFisierele restaurarii scoase din dosarul de date sunt pastrate in " + kept()
               + "; stergeti-le cand nu mai sunt de folos.|4|0";
    }
};

class CutRestoreAtStart : public ::testing::Test {
protected:
    void TearDown() override
    {
        platform::filecalls::setHook(nullptr);
        db::Engine::global().closeAll();
    }
    platform::ScopedToday day{QDate(2022, 3, 10)};
    Files started = startedTables();
};

} // namespace

// The move back of a money table refused: the start says that the folder
// may be mixed, where the old tables are and that the list waits, and
// stops with nothing made; the next start undoes the swap.
TEST_F(CutRestoreAtStart, AnUndoThatCannotBeMadeStopsTheStartAndTheNextOneMakesIt)
{
    CutSwap cut(started);
    struct RefusedRenames : platform::filecalls::Hook {
        int before(Call call, const QString &) override { return call == Call::Rename ? EIO : 0; }
    } refused;
    platform::filecalls::setHook(&refused);
    QStringList shown;
    const bool stopped = startShowing(shown);
    platform::filecalls::setHook(nullptr);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(shown.join('\n').toStdString(),
              ("Restaurare intrerupta|O restaurare intrerupta nu a putut fi anulata: Nu pot muta " + cut.data
               + "/Datorii.dbf: " + platform::systemReason(EIO) + ".\rDosarul de date " + cut.data
               + " poate avea amestecate tabele vechi si tabele restaurate: nu lucrati in el. Tabelele vechi mutate "
                 "deoparte de restaurare sunt in "
               + cut.work + "/vechi.\rLista mutarilor " + cut.list
               + " a fost pastrata: dupa ce inlaturati cauza, porniti din nou programul, iar anularea va fi incercata "
                 "din nou.\rProgramul se opreste.|4|1")
                  .toStdString());
    QStringList left = QDir(cut.data).entryList(QDir::Files);
    QStringList expected = started.keys();
    expected.removeOne("Gospodar.dbf");
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected) << "nothing is made in a folder left mixed";
    EXPECT_TRUE(QFile::exists(cut.list));

    shown.clear();
    EXPECT_FALSE(startShowing(shown));
    EXPECT_EQ(shown, QStringList(cut.undone()));
    cut.expectOld();
    EXPECT_FALSE(QFileInfo::exists(cut.work));
    EXPECT_EQ(readFile(cut.kept() + "/nou/Datorii.dbf"), "the restored table") << "what the undo moved out stays";
}

// The restored Datorii taken out by hand and the old one copied back and
// written on: the list's move in names a file it did not move. Nothing
// moves, the list stays, and the box says what the list tells of the
// folder: Gospodar back, Datorii not, so a mix.
TEST_F(CutRestoreAtStart, AListWhoseFileIsNoLongerTheOneMovedMovesNothing)
{
    CutSwap cut(started);
    QDir().rename(cut.work + "/vechi/Gospodar.dbf", cut.data + "/Gospodar.dbf");
    QFile::remove(cut.data + "/Datorii.dbf");
    QByteArray live = started["Datorii.dbf"];
    live[1] = char(122); // written on since
    writeFile(cut.data + "/Datorii.dbf", live);
    QStringList shown;
    EXPECT_TRUE(startShowing(shown));
    EXPECT_EQ(shown.join('\n').toStdString(),
              ("Restaurare intrerupta|Lista de mutari " + cut.list + " a unei restaurari nu a fost urmata: fisierul "
               + cut.data + "/Datorii.dbf nu este cel mutat de restaurare.\rNu s-a mutat nimic. Dosarul de date "
               + cut.data
               + " poate avea amestecate tabele vechi si tabele restaurate: nu lucrati in el. Tabelele vechi mutate "
                 "deoparte de restaurare sunt in "
               + cut.work + "/vechi.\rVerificati datele din " + cut.data + "; daca sunt cele bune, stergeti fisierul "
               + cut.list + " si porniti din nou programul.\rProgramul se opreste.|4|1")
                  .toStdString());
    EXPECT_TRUE(readFile(cut.data + "/Datorii.dbf") == live);
    EXPECT_TRUE(QFile::exists(cut.list));
}

// A list as a copy of the program from before writes it (no identities), in
// its own places, its move in naming the live Datorii and its move out the
// live Gospodar with a file planted in vechi: followed, the live tables would
// go to nou and be removed with the work folder. Nothing moves, the list
// stays, and the box says the folder may be mixed and what to do.
TEST_F(CutRestoreAtStart, AListOfACopyFromBeforeMovesNothing)
{
    testsupport::ScratchHome home;
    initFolderPaths();
    const QString data = folders().localData, work = platform::RestoreSwap::workFolderOf(data);
    for (auto it = started.cbegin(); it != started.cend(); ++it) writeFile(data + "/" + it.key(), it.value());
    writeFile(work + "/vechi/Gospodar.dbf", "planted");
    QDir().mkpath(work + "/nou");
    const auto enc = [](const QString &p) { return QFile::encodeName(p).toPercentEncoding(); };
    writeFile(work + "/mutari.lst", "birlova restaurare 1\nout " + enc(data + "/Gospodar.dbf") + " "
                                        + enc(work + "/vechi/Gospodar.dbf") + "\nin " + enc(work + "/nou/Datorii.dbf")
                                        + " " + enc(data + "/Datorii.dbf") + "\nsfarsit\n");
    const Files data0 = tree(data), work0 = tree(work);
    QStringList shown;
    EXPECT_TRUE(startShowing(shown));
    EXPECT_EQ(
        shown.join('\n').toStdString(),
        ("Restaurare intrerupta|Lista de mutari " + work
         + "/mutari.lst a unei restaurari nu a fost urmata: "
           "lista a fost scrisa de o versiune anterioara a programului si nu arata care fisiere au fost mutate de "
           "restaurare.\rNu s-a mutat nimic. Dosarul de date "
         + data
         + " poate avea amestecate tabele vechi si "
           "tabele restaurate: nu lucrati in el. Tabelele vechi mutate deoparte de restaurare sunt in "
         + work + "/vechi.\rPuneti datele din " + data + " in ordine, apoi stergeti fisierul " + work
         + "/mutari.lst si porniti din nou programul.\rProgramul se opreste.|4|1")
            .toStdString());
    EXPECT_EQ(tree(data), data0);
    EXPECT_EQ(tree(work), work0);
}

// The work folder's nou and vechi swapped for links to an outside folder
// holding files of the same names once the undo has looked at them: the
// moves are made in the folders it looked at, nothing outside moves.
TEST_F(CutRestoreAtStart, AFolderSwappedForALinkAfterItsCheckMovesNothingOutside)
{
    CutSwap cut(started);
    QTemporaryDir outside;
    QDir().mkpath(outside.filePath("nou"));
    writeFile(outside.filePath("vechi/Gospodar.dbf"), "strain");
    writeFile(outside.filePath("vechi/Datorii.dbf"), "strain");
    const Files before = tree(outside.path());
    struct SwapForLinks : platform::filecalls::Hook {
        QString work, outside;
        bool swapped = false;
        int before(Call, const QString &) override { return 0; }
        int beforeCall(const platform::filecalls::CallInfo &call) override
        {
            // At the undo's first move, once it has looked.
            if (call.call != Call::Rename || swapped
                || !(call.file.startsWith(work + "/") || call.from->startsWith(work + "/")))
                return 0;
            swapped = true;
            for (const QString f : {"nou", "vechi"}) {
                QDir().rename(work + "/" + f, work + "/" + f + ".deoparte");
                QFile::link(outside + "/" + f, work + "/" + f);
            }
            return 0;
        }
    } swap;
    swap.work = cut.work;
    swap.outside = outside.path();
    platform::filecalls::setHook(&swap);
    QStringList shown;
    EXPECT_FALSE(startShowing(shown));
    platform::filecalls::setHook(nullptr);
    EXPECT_TRUE(swap.swapped);
    EXPECT_EQ(shown.join('\n').toStdString(), cut.undone().toStdString());
    EXPECT_EQ(tree(outside.path()), before);
    cut.expectOld();
}

// A swap under way in the program's own data folder (its list held by the
// restore running): the start leaves it alone and stops, saying so.
TEST_F(CutRestoreAtStart, ASwapUnderWayInTheOwnDataFolderStopsTheStart)
{
    testsupport::ScratchHome home;
    initFolderPaths();
    const QString data = folders().localData, work = platform::RestoreSwap::workFolderOf(data);
    for (auto it = started.cbegin(); it != started.cend(); ++it) writeFile(data + "/" + it.key(), it.value());
    QDir().mkpath(work + "/vechi");
    platform::RestoreSwap swap(work);
    QString why;
    ASSERT_TRUE(swap.list({{data + "/Gospodar.dbf", work + "/vechi/Gospodar.dbf"}}, {}, &why)) << why.toStdString();
    ASSERT_TRUE(swap.run(&why)) << why.toStdString();
    QStringList shown;
    EXPECT_TRUE(startShowing(shown));
    EXPECT_EQ(
        shown.join('\n').toStdString(),
        ("Restaurare in curs|O restaurare a datelor din " + data + " este in curs (lista " + work
         + "/mutari.lst este folosita).\rPorniti din nou programul dupa ce se incheie.\rProgramul se opreste.|4|1")
            .toStdString());
    EXPECT_FALSE(QFile::exists(data + "/Gospodar.dbf")) << "nothing is made in a folder under a swap";
    EXPECT_TRUE(QFile::exists(work + "/vechi/Gospodar.dbf"));
}

namespace {

// A tmpfs mounted on a folder while it lives; false where mounting is refused.
struct Tmpfs {
    QString at;
    bool mounted = false;
    explicit Tmpfs(const QString &folder) : at(folder)
    {
        QDir().mkpath(at);
        mounted = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=64m") == 0;
    }
    ~Tmpfs()
    {
        if (mounted) ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
    }
};

dev_t deviceOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_dev;
}

// Every entry under the folder, folders too, by path.
QStringList entriesUnder(const QString &root)
{
    QStringList all;
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        all << it.next();
    all.sort();
    return all;
}

} // namespace

// The program folder seen as another workstation or the next mount sees it:
// the same files under the same names on a file system mounted anew, every
// device number and inode another. The swap is undone all the same.
TEST_F(CutRestoreAtStart, AListIsFollowedWhereTheFolderIsMountedAnew)
{
    std::unique_ptr<Tmpfs> disk;
    CutSwap cut(started, [&](const QString &program) { disk = std::make_unique<Tmpfs>(program); });
    if (!disk->mounted) GTEST_SKIP() << "mounting a tmpfs is refused here";
    const QString program = disk->at;
    const Files files = tree(program);
    const dev_t before = deviceOf(cut.data);
    // Mounted over the first, so that its device number is another.
    Tmpfs again(program);
    ASSERT_TRUE(again.mounted);
    for (auto it = files.cbegin(); it != files.cend(); ++it) writeFile(program + "/" + it.key(), it.value());
    ASSERT_NE(deviceOf(cut.data), before);
    QStringList shown;
    EXPECT_FALSE(startShowing(shown));
    EXPECT_EQ(shown.join('\n').toStdString(), cut.undone().toStdString());
    cut.expectOld();
}

// The restored Datorii removed by hand and a file of the same size put back
// at once (on ext4 it gets the removed file's inode): not the file the swap
// moved, so nothing moves and the list stays.
TEST_F(CutRestoreAtStart, AFileOfTheSameSizeOnAReusedInodeIsNotTheOneMoved)
{
    CutSwap cut(started);
    QFile::remove(cut.data + "/Datorii.dbf");
    writeFile(cut.data + "/Datorii.dbf", "the restorex table");
    QStringList shown;
    EXPECT_TRUE(startShowing(shown));
    EXPECT_TRUE(shown.join('\n').contains(cut.data + "/Datorii.dbf nu este cel mutat de restaurare"))
        << shown.join('\n').toStdString();
    EXPECT_EQ(readFile(cut.data + "/Datorii.dbf"), "the restorex table");
    EXPECT_TRUE(QFile::exists(cut.list));
}

// A list planted with the live Datorii's own size and digest on a move in
// (anyone who reads the folder can write it): the undo moves it out of the
// data folder, but nothing is lost: the work folder stays, named in the box,
// with the live table's bytes.
TEST_F(CutRestoreAtStart, ALiveTableNamedByItsOwnNumbersIsKeptWhereTheBoxSays)
{
    testsupport::ScratchHome home;
    initFolderPaths();
    const QString data = folders().localData, work = platform::RestoreSwap::workFolderOf(data);
    for (auto it = started.cbegin(); it != started.cend(); ++it) writeFile(data + "/" + it.key(), it.value());
    QDir().mkpath(work + "/nou");
    const auto enc = [](const QString &p) { return QFile::encodeName(p).toPercentEncoding(); };
    const QByteArray live = started["Datorii.dbf"];
    writeFile(work + "/mutari.lst", "birlova restaurare 3\nin " + enc(work + "/nou/Datorii.dbf") + " "
                                        + enc(data + "/Datorii.dbf") + " " + QByteArray::number(live.size()) + " "
                                        + QCryptographicHash::hash(live, QCryptographicHash::Sha256).toHex()
                                        + "\nsfarsit\n");
    QStringList shown;
    EXPECT_FALSE(startShowing(shown));
    const QStringList kept = QDir(QFileInfo(work).absolutePath()).entryList({QFileInfo(work).fileName() + "-*"});
    ASSERT_EQ(kept.size(), 1);
    const QString keptFolder = QFileInfo(work).absolutePath() + "/" + kept[0];
    EXPECT_EQ(readFile(keptFolder + "/nou/Datorii.dbf"), live);
    EXPECT_TRUE(shown.join('\n').contains("pastrate in " + keptFolder)) << shown.join('\n').toStdString();
}

// A start stopped by a list it cannot follow makes no folder and no file:
// no Temp, TmpSQL or registry store.
TEST_F(CutRestoreAtStart, AStartThatStopsMakesNothing)
{
    testsupport::ScratchHome home;
    initFolderPaths();
    const QString data = folders().localData, work = platform::RestoreSwap::workFolderOf(data);
    for (auto it = started.cbegin(); it != started.cend(); ++it) writeFile(data + "/" + it.key(), it.value());
    writeFile(work + "/mutari.lst", "birlova restaurare 3\nrupt");
    const QStringList before = entriesUnder(home.path());
    QStringList shown;
    EXPECT_TRUE(startShowing(shown));
    EXPECT_EQ(entriesUnder(home.path()), before);
}
