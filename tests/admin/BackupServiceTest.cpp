// Backup and restore of a data folder: the round trip, failed restores that
// change nothing, the refused targets and the automatic backup's names.
#include "AdminTestSupport.h"
#include "platform/FileMoves.h"
#include "platform/archive/BackupArchive.h"
#include "admin/BackupService.h"
#include "platform/db/storage/files/FileCallHook.h"
#include "platform/db/storage/commit/Journal.h"
#include "support/Files.h"
#include "support/datafolder/FullFolder.h"
#include "support/datafolder/PlantedMoveLists.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QDirIterator>
#include <QTranslator>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace admintest;
using admin::BackupFolders;
using admin::BackupOutcome;
using admin::BackupService;
using testsupport::readFile;
using testsupport::rowBytes;
using testsupport::tree;
using testsupport::writeFile;

namespace {

using Files = QMap<QString, QByteArray>;

QString unchangedIn(const QString &folder)
{
    return "Datele existente au ramas neschimbate in " + QDir::toNativeSeparators(folder) + ".";
}

// A program folder with its Data folder holding the given files.
struct Install {
    QTemporaryDir dir;
    BackupFolders folders;
    explicit Install(const Files &data = {})
    {
        QDir(dir.path()).mkpath("Data");
        folders = {dir.filePath("Data"), dir.filePath("Data"), dir.path()};
        for (auto it = data.begin(); it != data.end(); ++it) writeFile(dir.filePath("Data/" + it.key()), it.value());
    }
    Files data() const { return tree(folders.dataFolder); }
    Files bak() const { return tree(dir.filePath("DataBAK")); }
    Files temp() const { return tree(dir.filePath("Temp")); }
};

const QByteArray Settings = "[CONST]\r\nVER22=1\r\n";

Files coreData()
{
    return {
        {"Gospodar.dbf", dbf({"POPESCU ION", "IONESCU ANA"}, 1)},
        {"Gospodar.mdx", QByteArray(2048, 'i')},
        {"Datorii.dbf", dbf({"D1", "D2", "D3"})},
        {"Pag1.dbf", dbf({"L1"})},
        {"Birlova.set", Settings},
        {"Gol.txt", {}},
        {"Mare.bin", rowBytes(70 * 1024, 7)},
        {"Datorii.dbf-journal", "half a statement"},
        {"Datorii.dbf-IDGOS-index", "stored index"},
    };
}

TEST(BackupService, RoundTripIntoAnotherDataFolder)
{
    Install source(coreData());
    QTemporaryDir out;
    BackupService backup(source.folders);
    const auto saved = backup.backupDataFolder(out.filePath("copie.b22"));
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(saved.messages.isEmpty());
    EXPECT_EQ(source.data(), coreData()) << "the live folder is not touched";

    Install target({{"Gospodar.dbf", dbf({"VECHI"})},
                    {"Vechi.dbf", dbf({"X"})},
                    {"GOL.TXT", {}},
                    {"PAG1.DBF", {}},
                    {"Vechi.dbf-journal", {}},
                    {"Gospodar.dbf-journal", "torn"},
                    {"Gospodar.dbf-IDGOS-index", "stale"}});
    writeFile(target.dir.filePath("DataBAK/earlier.dbf"), "earlier");
    BackupService restore(target.folders);
    const auto restored = restore.restoreArchive(out.filePath("copie.b22"));
    ASSERT_TRUE(restored.ok);
    ASSERT_EQ(restored.messages.size(), 1);
    EXPECT_EQ(restored.messages[0].text, "Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !");

    Files expected = coreData();
    expected.remove("Gospodar.mdx");            // index files are not archived
    expected.remove("Datorii.dbf-journal");     // nor the engine's journals
    expected.remove("Datorii.dbf-IDGOS-index"); // nor its stored indexes
    expected.remove("Pag1.dbf");
    expected.insert("PAG1.DBF", coreData()["Pag1.dbf"]); // replaces the empty file of its name
    expected.remove("Gol.txt");
    expected.insert("GOL.TXT", {});   // empty files stay; the empty source was not stored
    expected["Gospodar.dbf"][28] = 0; // production-index flag cleared
    EXPECT_EQ(target.data(), expected);
    EXPECT_EQ(target.bak(), (Files{{"Gospodar.dbf", dbf({"VECHI"})},
                                   {"Vechi.dbf", dbf({"X"})},
                                   {"Gospodar.dbf-journal", "torn"},
                                   {"Gospodar.dbf-IDGOS-index", "stale"}}))
        << "a journal or a stored index never stays beside a restored table";
    EXPECT_TRUE(target.temp().isEmpty());
    EXPECT_TRUE(QDir(target.dir.filePath("Temp")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(BackupService, BacksUpATableAsItWasBeforeAWriterDied)
{
    const QByteArray before = dbf({"INAINTE", "DE", "SCRIERE"});
    Install install({{"Datorii.dbf", before}});
    const QString table = install.folders.dataFolder + "/Datorii.dbf";
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        db::Journal journal(table, f.size());
        journal.save(f.handle(), 66, 21);
        f.seek(66);
        f.write(" TAIAT LA JUMATATE  "); // the writer dies here: the journal stays
    }
    ASSERT_TRUE(db::Journal::exists(table));
    QTemporaryDir out;
    ASSERT_TRUE(BackupService(install.folders).backupDataFolder(out.filePath("a.b22")).ok);
    QTemporaryDir check;
    ASSERT_FALSE(archive::BackupArchive::unpack(out.filePath("a.b22"), check.path()).failed);
    EXPECT_EQ(tree(check.path()), (Files{{"Datorii.dbf", before}}));
}

TEST(BackupService, FailedRestoresChangeNothing)
{
    Install source(coreData());
    QTemporaryDir out;
    ASSERT_TRUE(BackupService(source.folders).backupDataFolder(out.filePath("good.b22")).ok);
    const QByteArray good = readFile(out.filePath("good.b22"));
    writeFile(out.filePath("cut.b22"), good.left(good.size() - 300));
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
    writeFile(out.filePath("flipped.b22"), flipped);
    writeFile(out.filePath("zero.b22"), QByteArray(4, '\0'));
    QByteArray lowered = good;
    lowered[0] = char(lowered[0] - 1); // the count of files, one less: the last file would be lost
    writeFile(out.filePath("lowered.b22"), lowered);

    struct Case {
        const char *label;
        QString archive;
        bool blockedName;
    };
    const QList<Case> cases = {
        {"truncated archive", out.filePath("cut.b22"), false},
        {"corrupt archive", out.filePath("flipped.b22"), false},
        {"archive of no files", out.filePath("zero.b22"), false},
        {"archive with its count lowered", out.filePath("lowered.b22"), false},
        {"missing archive", out.filePath("missing.b22"), false},
        {"a copy into the data folder fails", out.filePath("good.b22"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Install target({{"Gospodar.dbf", dbf({"VECHI"})}, {"Vechi.dbf", "v"}, {"Gol.txt", {}}});
        if (c.blockedName) QDir(target.folders.dataFolder).mkdir("Pag1.dbf"); // cannot be replaced
        writeFile(target.dir.filePath("DataBAK/earlier.dbf"), "earlier");
        const Files before = target.data(), bakBefore = target.bak();
        const auto r = BackupService(target.folders).restoreArchive(c.archive);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_EQ(r.messages[0].heading, "Restaurare date");
        EXPECT_TRUE(r.messages[0].text.startsWith("Restaurare esuata!\r\n"));
        EXPECT_TRUE(r.messages[0].text.endsWith("\r\n" + unchangedIn(target.folders.dataFolder)));
        EXPECT_EQ(target.data(), before);
        EXPECT_EQ(target.bak(), bakBefore);
        EXPECT_TRUE(target.temp().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(target.dir.filePath("Data.restaurare")));
    }
}

// A list of moves left beside the data folder is undone before the old
// files are copied to DataBAK when it names only the restore's own places
// (whether this program wrote it or a copy from before); one planted naming
// another place, reaching one through ".." or a link, naming a folder
// through a NUL or moving a live table no restore moved stops the restore
// before anything moves, the list kept and named, the words saying that the
// data folder stands as it was and what to do.
TEST(BackupService, ARestoreFollowsOnlyAListOfItsOwnPlaces)
{
    Install source(coreData());
    QTemporaryDir out;
    ASSERT_TRUE(BackupService(source.folders).backupDataFolder(out.filePath("good.b22")).ok);
    const auto placesOf = [](const Install &target, const QTemporaryDir &outside) {
        return testsupport::RestorePlaces{target.folders.dataFolder, target.dir.filePath("DataBAK"), outside.path()};
    };
    // Its list as this program writes it, undone; as a copy from before wrote
    // it, followed by no one.
    for (const int head : {3, 2, 1}) {
        SCOPED_TRACE("a restore cut part way, a list of head " + std::to_string(head));
        Install target(coreData());
        QTemporaryDir outside;
        const testsupport::RestorePlaces places = placesOf(target, outside);
        const QString data = places.data, vechi = places.work() + "/vechi";
        writeFile(places.work() + "/nou/Datorii.dbf", "the restored table");
        QDir().mkpath(vechi);
        QDir(data).rename("Pag1.dbf", vechi + "/Pag1.dbf");
        QDir(data).rename("Datorii.dbf", vechi + "/Datorii.dbf");
        QDir(data).rename(places.work() + "/nou/Datorii.dbf", data + "/Datorii.dbf");
        testsupport::writeMoveList(
            places, {{data + "/Pag1.dbf", vechi + "/Pag1.dbf"}, {data + "/Datorii.dbf", vechi + "/Datorii.dbf"}},
            {{places.work() + "/nou/Datorii.dbf", data + "/Datorii.dbf"}}, head);
        const auto before = places.files();
        const auto r = BackupService(target.folders).restoreArchive(out.filePath("good.b22"));
        if (head == 3) {
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(target.bak().value("Datorii.dbf"), coreData()["Datorii.dbf"]);
            EXPECT_EQ(target.bak().value("Pag1.dbf"), coreData()["Pag1.dbf"]);
            continue;
        }
        // A copy from before names no identities, or a device and an inode
        // another machine sees otherwise: nothing moves, the list stays,
        // and the box says the folder may be mixed.
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(places.files(), before);
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_EQ(r.messages[0].text.toStdString(),
                  ("\r" + QDir::toNativeSeparators(places.list())
                   + ": lista a fost scrisa de o versiune anterioara a programului si nu arata care fisiere au fost "
                     "mutate de restaurare\rNu s-a mutat nimic. Dosarul de date "
                   + data
                   + " poate avea amestecate tabele vechi si tabele restaurate: nu lucrati in el. Tabelele "
                     "vechi mutate deoparte de restaurare sunt in "
                   + vechi + ".\rPuneti datele din " + data + " in ordine, apoi stergeti fisierul "
                   + QDir::toNativeSeparators(places.list()) + " si incercati din nou restaurarea.")
                      .toStdString());
    }
    for (const testsupport::PlantedMoveList &c : testsupport::plantedMoveLists()) {
        SCOPED_TRACE(c.label);
        Install target(coreData());
        QTemporaryDir outside;
        const testsupport::RestorePlaces places = placesOf(target, outside);
        c.plant(places);
        const auto before = places.files();
        const auto r = BackupService(target.folders).restoreArchive(out.filePath("good.b22"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(places.files(), before);
        EXPECT_EQ(target.data(), coreData());
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_EQ(r.messages[0].heading, "Incarcare date");
        // Nothing moved; the folder said to stand as it was only where the
        // list tells so, never for a list it cannot follow.
        EXPECT_TRUE(r.messages[0].text.startsWith("\r" + QDir::toNativeSeparators(places.list()) + ": "
                                                  + c.reason(places) + "\rNu s-a mutat nimic"))
            << r.messages[0].text.toStdString();
        EXPECT_FALSE(r.messages[0].text.contains("a ramas asa cum era")) << r.messages[0].text.toStdString();
        EXPECT_TRUE(r.messages[0].text.endsWith(" si incercati din nou restaurarea."))
            << r.messages[0].text.toStdString();
    }
}

// The data folder on a disk of its own: renames between the two disks fail
// as the system's do, a disk refuses a write that would go past its size,
// and renames on the data disk can be made to fail from the k-th one on.
class TwoDisks : public platform::filemoves::Hook {
public:
    TwoDisks(QString programDisk, qint64 programSize, QString dataDisk, qint64 dataSize, int failRenamesFrom)
        : m_roots{programDisk, dataDisk}, m_sizes{programSize, dataSize}, m_failFrom(failRenamesFrom)
    {
        platform::filemoves::setHook(this);
    }
    ~TwoDisks() override { platform::filemoves::setHook(nullptr); }

    int beforeRename(const QString &from, const QString &to) override
    {
        if (diskOf(from) != diskOf(to)) return EXDEV;
        if (diskOf(from) == 1 && m_failFrom > 0 && ++m_renames >= m_failFrom) return EIO;
        return 0;
    }
    int beforeWrite(const QString &file, qint64 size) override
    {
        const int d = diskOf(file);
        if (d < 0) return 0;
        qint64 used = 0;
        QDirIterator it(m_roots[d], QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) used += it.nextFileInfo().size();
        return used + size > m_sizes[d] ? ENOSPC : 0;
    }

private:
    int diskOf(const QString &path) const
    {
        for (int d = 0; d < 2; ++d)
            if (QDir::cleanPath(path).startsWith(m_roots[d] + "/")) return d;
        return -1;
    }
    QString m_roots[2];
    qint64 m_sizes[2];
    int m_failFrom, m_renames = 0;
};

TEST(BackupService, RestoreThatFailsPartWayKeepsEveryOldTable)
{
    auto table = [](int size, int seed) {
        QByteArray t = rowBytes(size, seed);
        t[28] = 0; // no production index, as a backup stores it
        return t;
    };
    const Files old = {{"Big.dbf", table(40 * 1024, 3)}, {"Mic.dbf", dbf({"VECHI"})}, {"Birlova.set", Settings}};
    const Files incoming = {
        {"Big.dbf", table(30 * 1024, 4)}, {"Mic.dbf", dbf({"NOU"})}, {"Nou.dbf", table(150 * 1024, 5)}};
    QTemporaryDir out;
    {
        Install source(incoming);
        ASSERT_TRUE(BackupService(source.folders).backupDataFolder(out.filePath("nou.b22")).ok);
    }
    const qint64 K = 1024, Ample = 1024 * K;
    struct Case {
        const char *label;
        qint64 programSize, dataSize;
        int failRenamesFrom;
        bool ok;
        bool oldInData; // else in DataBAK
    } cases[] = {
        {"room on both disks", Ample, 256 * K, 0, true, false},
        // 41 K of old files and 180 K of new ones beside them on 100 K
        {"no room for the new files on the data disk", Ample, 100 * K, 0, false, true},
        {"no room for the copies in DataBAK", 24 * K, Ample, 0, false, true},
        {"a rename on the data disk fails, and every one after", Ample, Ample, 3, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir root;
        const QString program = root.filePath("program"), disk = root.filePath("disc");
        const QString data = disk + "/Data";
        QDir().mkpath(program);
        QDir().mkpath(data);
        for (auto it = old.begin(); it != old.end(); ++it) writeFile(data + "/" + it.key(), it.value());
        writeFile(data + "/Gol.txt", {});
        writeFile(program + "/DataBAK/earlier.dbf", "earlier");
        BackupOutcome r;
        {
            TwoDisks disks(program, c.programSize, disk, c.dataSize, c.failRenamesFrom);
            r = BackupService({data, data, program}).restoreArchive(out.filePath("nou.b22"));
        }
        const Files inData = tree(data), inBak = tree(program + "/DataBAK");
        ASSERT_EQ(r.ok, c.ok);
        ASSERT_EQ(r.messages.size(), 1);
        if (c.ok) {
            Files expected = incoming;
            expected.insert("Gol.txt", {});
            EXPECT_EQ(inData, expected);
            EXPECT_EQ(inBak, old);
        } else {
            EXPECT_EQ(r.messages[0].heading, "Restaurare date");
            EXPECT_TRUE(r.messages[0].text.startsWith("Restaurare esuata!\r\n")) << r.messages[0].text.toStdString();
            const QString where = QDir::toNativeSeparators(c.oldInData ? data : program + "/DataBAK");
            EXPECT_TRUE(r.messages[0].text.endsWith(where + ".")) << r.messages[0].text.toStdString();
            const Files &kept = c.oldInData ? inData : inBak;
            for (auto it = old.begin(); it != old.end(); ++it)
                EXPECT_EQ(kept.value(it.key()), it.value()) << it.key().toStdString();
            if (c.oldInData) {
                EXPECT_EQ(inBak, (Files{{"earlier.dbf", "earlier"}}));
                EXPECT_FALSE(QFileInfo::exists(disk + "/Data.restaurare")) << "nothing of the new files is left";
            }
        }
        EXPECT_TRUE(tree(program + "/Temp").isEmpty());
    }
}

TEST(BackupService, BackupFailuresAreReported)
{
    Install empty;
    QTemporaryDir out;
    auto r = BackupService(empty.folders).backupDataFolder(out.filePath("a.b22"));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_EQ(r.messages[0].text, "Nu pot scrie pe harddisk!!");

    Install big({{"Gospodar.dbf", dbf({"A"})}});
    QFile huge(big.dir.filePath("Data/Mare.dbf"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 31)); // sparse
    huge.close();
    r = BackupService(big.folders).backupToFile(out.filePath("b.b22"));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].text.contains("Mare.dbf")) << qPrintable(r.messages[0].text);
    EXPECT_FALSE(QFileInfo::exists(out.filePath("b.b22")));
    EXPECT_TRUE(big.temp().isEmpty());
}

// The copy's index flag cleared by the engine: a write that fails there
// fails the backup, naming the table and the reason, and leaves nothing.
class FailingCopyWrites : public db::filecalls::Hook {
public:
    FailingCopyWrites() { db::filecalls::setHook(this); }
    ~FailingCopyWrites() override { db::filecalls::setHook(nullptr); }
    int before(db::filecalls::Call call, const QString &file) override
    {
        return call == db::filecalls::Call::Write && file.contains("/SaveRA") ? EIO : 0;
    }
};

TEST(BackupService, AnIndexFlagNotClearedInTheCopyFailsTheBackup)
{
    Install install({{"Gospodar.dbf", dbf({"A"}, 1)}});
    QTemporaryDir out;
    BackupOutcome r;
    {
        FailingCopyWrites failing;
        r = BackupService(install.folders).backupToFile(out.filePath("a.b22"));
    }
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].text.contains("Gospodar.dbf") && r.messages[0].text.contains(strerror(EIO)))
        << qPrintable(r.messages[0].text);
    EXPECT_FALSE(QFileInfo::exists(out.filePath("a.b22")));
    EXPECT_TRUE(install.temp().isEmpty());
}

// A backup into a folder whose disk is full: the message names the archive
// and the system's reason in Romanian, and no part of an archive is left.
TEST(BackupService, ABackupIntoAFullFolderSaysWhy)
{
    QTranslator romanian;
    ASSERT_TRUE(romanian.load(":/translations/birlova_ro.qm"));
    QCoreApplication::installTranslator(&romanian);
    Install install({{"Gospodar.dbf", dbf({"A"})}});
    QTemporaryDir full;
    const QString archive = full.filePath("x.b22"), folder = full.filePath("Salvari");
    BackupOutcome manual, automatic;
    {
        TwoDisks disks(install.dir.path(), qint64(1) << 30, full.path(), 0, 0);
        manual = BackupService(install.folders).backupToFile(archive);
        automatic = BackupService(install.folders).automaticBackup(folder, QDate(2022, 3, 9));
    }
    const QString reason = platform::systemReason(ENOSPC);
    QCoreApplication::removeTranslator(&romanian);
    EXPECT_FALSE(manual.ok);
    ASSERT_EQ(manual.messages.size(), 1);
    EXPECT_EQ(manual.messages[0].text, "\rNu pot scrie arhiva " + QDir::toNativeSeparators(archive) + ": " + reason);
    EXPECT_FALSE(automatic.ok);
    ASSERT_EQ(automatic.messages.size(), 1);
    EXPECT_EQ(automatic.messages[0].heading, "Salvare automata");
    EXPECT_EQ(automatic.messages[0].text, "Eroare la salvare!\rNu pot scrie arhiva "
                                              + QDir::toNativeSeparators(folder + "/09032022_0.b22") + ": " + reason);
    EXPECT_TRUE(tree(full.path()).isEmpty());
    EXPECT_TRUE(install.temp().isEmpty());
}

// A backup whose copies or archive go onto a full disk, or whose scratch
// folder cannot be made: the message names the file or folder and the
// system's reason, and nothing of the backup is left behind.
TEST(BackupService, ABackupOntoAFullDiskNamesTheFileAndTheReason)
{
    enum Where { ProgramFull, ArchiveFull, TempIsAFile };
    struct Case {
        const char *label;
        Files data;
        Where where;
        const char *named; // under the data folder, the archive's folder or the program folder
    };
    const Case cases[] = {
        {"a data file's copy", {{"Birlova.set", Settings}, {"Gospodar.dbf", dbf({"A"})}}, ProgramFull, "Birlova.set"},
        {"a table's copy", {{"Gospodar.dbf", dbf({"A"})}}, ProgramFull, "Gospodar.dbf"},
        {"the archive", {{"Gospodar.dbf", dbf({"A"})}}, ArchiveFull, "x.b22"},
        {"the scratch folder", {{"Gospodar.dbf", dbf({"A"})}}, TempIsAFile, "Temp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Install install(c.data);
        testsupport::FullFolder full(false);
        QString program = install.dir.path(), archive = install.dir.filePath("out/x.b22"), named;
        if (c.where == ProgramFull) program = full.path();
        if (c.where == ArchiveFull) archive = full.path() + "/x.b22";
        if (c.where == TempIsAFile) writeFile(program + "/Temp", "a file");
        QDir().mkpath(QFileInfo(archive).path());
        full.fill();
        const BackupOutcome r =
            BackupService({install.folders.dataFolder, install.folders.dataFolder, program}).backupDataFolder(archive);
        const QString reason = c.where == TempIsAFile ? QString() : platform::systemReason(ENOSPC);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.messages.size(), 1);
        const QString folder = c.where == ProgramFull   ? install.folders.dataFolder
                               : c.where == ArchiveFull ? full.path()
                                                        : program;
        EXPECT_TRUE(r.messages[0].text.contains(QDir::toNativeSeparators(folder + "/" + c.named))
                    && r.messages[0].text.contains(reason) && r.messages[0].text.contains(": "))
            << r.messages[0].text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(archive));
        Files left = tree(full.path());
        left.remove("ballast");
        EXPECT_TRUE(left.isEmpty()) << left.keys().join(", ").toStdString();
        EXPECT_TRUE(install.temp().isEmpty());
    }
}

TEST(BackupService, ManualBackupTargets)
{
    Install install({{"Gospodar.dbf", dbf({"A"})}});
    QTemporaryDir elsewhere;
    QFile::link(install.folders.dataFolder, elsewhere.filePath("link"));
    writeFile(elsewhere.filePath("old.b22"), "old");
    install.folders.dataFolder = elsewhere.filePath("shared");
    QDir().mkpath(install.folders.dataFolder);
    writeFile(install.folders.dataFolder + "/Gospodar.dbf", dbf({"A"}));
    BackupService service(install.folders);
    using T = BackupService::TargetCheck;
    const QList<QPair<QString, T>> cases = {
        {install.dir.filePath("Data/x.b22"), T::Refused},
        {install.dir.filePath("DATA/x.b22"), T::Refused},
        {install.dir.filePath("Temp/../Data/x.b22"), T::Refused},
        {elsewhere.filePath("link/x.b22"), T::Refused},
        {elsewhere.filePath("SHARED/x.b22"), T::Refused},
        {elsewhere.filePath("x.b22"), T::Ok},
        {elsewhere.filePath("old.b22"), T::Exists},
    };
    for (const auto &c : cases) {
        admin::BackupMessage m;
        EXPECT_EQ(service.checkTarget(c.first, &m), c.second) << qPrintable(c.first);
        if (c.second == T::Refused) {
            EXPECT_EQ(m.text, "\rNu puteti salva aici!");
        }
    }
    const auto r = service.backupToFile(elsewhere.filePath("old.b22"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.messages.last().text, "\rSalvare incheiata cu succes !");
    QTemporaryDir check;
    EXPECT_FALSE(archive::BackupArchive::unpack(elsewhere.filePath("old.b22"), check.path()).failed);
    EXPECT_EQ(tree(check.path()), (Files{{"Gospodar.dbf", dbf({"A"})}}));
}

// A link left where a backup makes its copy or a restore its work folder
// goes itself: what it points to is never emptied.
TEST(BackupService, ALinkInPlaceOfAScratchFolderGoesItself)
{
    struct Case {
        const char *link; // under the program folder
        bool restore;
    };
    for (const Case c : {Case{"Temp/SaveRA0", false}, Case{"Data.restaurare", true}}) {
        Install install({{"Gospodar.dbf", dbf({"A"})}});
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath("kept/Chitante.dbf"), dbf({"PASTRAT"}));
        QDir().mkpath(install.dir.filePath("Temp"));
        ASSERT_TRUE(QFile::link(elsewhere.filePath("kept"), install.dir.filePath(c.link)));
        BackupService service(install.folders);
        const QString archive = elsewhere.filePath("a.b22");
        EXPECT_TRUE(service.backupDataFolder(archive).ok) << c.link;
        if (c.restore) {
            EXPECT_TRUE(service.restoreArchive(archive).ok) << c.link;
        }
        EXPECT_EQ(tree(elsewhere.filePath("kept")), (Files{{"Chitante.dbf", dbf({"PASTRAT"})}})) << c.link;
        EXPECT_FALSE(QFileInfo(install.dir.filePath(c.link)).isSymLink()) << c.link;
    }
}

TEST(BackupService, AutomaticBackupTakesTheFirstFreeDatedName)
{
    Install install({{"Gospodar.dbf", dbf({"A"})}});
    QTemporaryDir folder;
    const QDate day(2026, 12, 3);
    EXPECT_EQ(BackupService::automaticBackupName(folder.path(), day), folder.filePath("03122026_0.b22"));
    writeFile(folder.filePath("03122026_0.b22"), "x");
    writeFile(folder.filePath("03122026_1.B22"), "x");
    writeFile(folder.filePath("03122026_3.b22"), "x");
    const auto r = BackupService(install.folders).automaticBackup(folder.path(), day);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.archive, folder.filePath("03122026_2.b22"));
    EXPECT_TRUE(QFileInfo(r.archive).size() > 0);
    EXPECT_TRUE(install.temp().isEmpty());
}

} // namespace
