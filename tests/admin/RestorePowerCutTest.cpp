// A restore cut by a power cut at any moment: before each of its syncs with
// every fate (the tear drawn from several seeds), and before each other
// call that changes a file or a name, torn. Opened again as the program's
// start opens it (a swap left part way undone), the data folder holds its
// old files or the restored ones, each whole, never a mix; once the restore
// has returned, the restored ones. The undoing of a swap left part way is
// cut the same way, and leaves the old files. A restore killed in its swap
// and the program then started whole, in its own data folder or a SERVER
// one, finds the same.
#include "admin/BackupService.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/StartupService.h"
#include "platform/Clock.h"
#include "platform/FileCalls.h"
#include "platform/RestoreSwap.h"
#include "platform/db/Engine.h"
#include "support/TestSupport.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using admin::BackupService;
using testsupport::CutFate;
using testsupport::FolderState;
using testsupport::readFile;
using testsupport::rowBytes;
using testsupport::tree;
using testsupport::writeFile;

namespace {

// A table of several sectors, as a backup stores it (no production index).
QByteArray table(int size, int seed)
{
    QByteArray t = rowBytes(size, seed);
    t[28] = 0;
    return t;
}

} // namespace

TEST(RestorePowerCut, TheDataFolderIsOldOrRestoredWholeAfterACutAnywhere)
{
    QTemporaryDir root;
    const QString program = root.filePath("program"), data = root.filePath("Data"), scratch = root.filePath("cut");
    const QMap<QString, QByteArray> old = {{"Gospodar.dbf", table(3000, 1)},
                                           {"Datorii.dbf", table(5000, 2)},
                                           {"Vechi.dbf", table(1200, 3)},
                                           {"GOL.TXT", {}}};
    const QMap<QString, QByteArray> incoming = {{"Gospodar.dbf", table(2600, 4)},
                                                {"Datorii.dbf", table(7000, 5)},
                                                {"Nou.dbf", table(900, 6)},
                                                {"Gol.txt", "[CONST]\r\n"}};
    const QString archive = root.filePath("nou.b22");
    {
        const QString source = root.filePath("sursa");
        for (auto it = incoming.begin(); it != incoming.end(); ++it) writeFile(source + "/" + it.key(), it.value());
        ASSERT_TRUE(BackupService({source, source, root.filePath("sursa-program")}).backupDataFolder(archive).ok);
    }
    // The data folder with its old files, and a DataBAK of an earlier restore.
    const auto start = [&] {
        for (const QString &f : {program, data, data + ".restaurare"}) QDir(f).removeRecursively();
        QDir().mkpath(data);
        for (auto it = old.begin(); it != old.end(); ++it) writeFile(data + "/" + it.key(), it.value());
        writeFile(program + "/DataBAK/earlier.dbf", "earlier");
    };
    const auto restore = [&] {
        if (!BackupService({data, data, program}).restoreArchive(archive).ok)
            throw std::runtime_error("the restore failed");
    };
    // The data folder as the next start finds it.
    const auto now = [&] {
        core::StartupService().undoCutRestore(data);
        return FolderState(tree(data));
    };
    start();
    const FolderState before = now();
    ASSERT_EQ(before.value("Datorii.dbf"), old["Datorii.dbf"]);

    // The cuts follow what the restore does through the file calls: every
    // file of the restored folder was moved there through them.
    struct Moves : platform::filecalls::Hook {
        QString data;
        QStringList into;
        QList<int> swapped; // the number of each rename into or out of the data folder, from 1
        int before(platform::filecalls::Call, const QString &) override { return 0; }
        void afterCall(const platform::filecalls::CallInfo &call, qint64 result) override
        {
            if (call.call != platform::filecalls::Call::Rename || result != 0) return;
            into << call.file;
            if (call.file.startsWith(data + "/") || call.from->startsWith(data + "/")) swapped << into.size();
        }
    } moves;
    moves.data = data;
    start();
    platform::filecalls::setHook(&moves);
    restore();
    platform::filecalls::setHook(nullptr);
    const FolderState restored = now();
    for (auto it = restored.begin(); it != restored.end(); ++it)
        EXPECT_TRUE(moves.into.contains(data + "/" + it.key())) << it.key().toStdString() << " moved in unseen";
    FolderState expected = incoming;
    expected["GOL.TXT"] = expected.take("Gol.txt"); // takes the name of the empty file it replaces
    EXPECT_EQ(restored, expected);

    const testsupport::CutCount count =
        testsupport::CutAtEveryPoint(scratch, start, {restore}, now, testsupport::CutPoints::EveryChange);
    EXPECT_GT(count.before, 0);
    EXPECT_GT(count.after, 0);

    // The power goes once the restore has returned: what it said is done lasts.
    for (const CutFate fate : {CutFate::Drop, CutFate::Tear})
        for (quint64 seed = 1; seed <= (fate == CutFate::Tear ? 5u : 1u); ++seed) {
            start();
            testsupport::RunCutAt(scratch, 0, fate, seed, restore, {});
            EXPECT_TRUE(now() == restored) << db::PowerCut::fateName(fate) << " seed " << seed;
        }

    // Undoing a swap left part way is cut as well, at each of its calls: the
    // next start finds the old folder all the same. The swap left after its
    // second move out, and after its second move in.
    ASSERT_EQ(moves.swapped.size(), 8);
    for (const int k : {moves.swapped[1], moves.swapped[5]}) {
        const auto cutSwap = [&] {
            start();
            testsupport::RunCutAt(scratch, k, CutFate::Drop, 0, restore, {db::filecalls::Call::Rename});
        };
        cutSwap();
        ASSERT_EQ(now(), before) << "cut before rename " << k;
        const testsupport::CutCount undo = testsupport::CutAnUndoAtEveryPoint(
            scratch, cutSwap, [&] { core::StartupService().undoCutRestore(data); }, now,
            testsupport::CutPoints::EveryChange);
        EXPECT_GT(undo.points, 4) << "cut before rename " << k;
    }
}

// A restore killed at each rename and each sync of its swap, then the
// program started as it starts, in a process of its own (its engine told
// the data folder only by the start): in the program's own data folder
// and in a SERVER one, the start finds the old folder or the restored one,
// never a mix, and no list left.
TEST(RestorePowerCut, TheStartFindsTheOldOrTheRestoredFolderAfterAKillInTheSwap)
{
    // The names whose bytes differ between two states.
    const auto differing = [](const FolderState &a, const FolderState &b) {
        std::string names;
        QStringList keys = a.keys() + b.keys();
        keys.removeDuplicates();
        for (const QString &k : keys)
            if (a.value(k) != b.value(k) || a.contains(k) != b.contains(k)) names += " " + k.toStdString();
        return names;
    };
    platform::ScopedToday day{QDate(2022, 3, 10)};
    // The core tables and settings of a started folder, dated in their
    // heads for the folder they belong to.
    QMap<QString, QByteArray> made;
    {
        testsupport::ScratchHome maker;
        core::AdminSettings::instance().resetToDefaults();
        core::StartupService().run();
        db::Engine::global().closeAll();
        for (const QString &t : core::StartupService::coreTables() + QStringList{"Ini.dbf"})
            made.insert(t, readFile(core::folders().localData + "/" + t));
    }
    const auto dated = [&](int year) {
        QMap<QString, QByteArray> tables = made;
        for (auto it = tables.begin(); it != tables.end(); ++it)
            if (it.key() != "Ini.dbf") it.value()[1] = char(year);
        return tables;
    };
    const QMap<QString, QByteArray> old = dated(121), incoming = dated(120);

    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "a SERVER folder" : "the program's own data folder");
        testsupport::ScratchHome home;
        core::initFolderPaths();
        const QString program = core::folders().program, localData = core::folders().localData;
        const QString data = server ? home.file("share") : localData, scratch = home.file("cut");
        QDir().mkpath(scratch);
        if (server) core::Settings::WriteRegistryValue("SERVER", data);
        const QString archive = home.file("nou.b22");
        for (auto it = incoming.begin(); it != incoming.end(); ++it)
            writeFile(home.file("sursa/" + it.key()), it.value());
        ASSERT_TRUE(BackupService({home.file("sursa"), home.file("sursa"), home.file("sursa-program")})
                        .backupDataFolder(archive)
                        .ok);
        const auto lay = [&] {
            for (const QString &f : {data, platform::RestoreSwap::workFolderOf(data), program + "/DataBAK"})
                QDir(f).removeRecursively();
            for (auto it = old.begin(); it != old.end(); ++it) writeFile(data + "/" + it.key(), it.value());
        };
        const auto restore = [&] {
            if (!BackupService({data, localData, program}).restoreArchive(archive).ok)
                throw std::runtime_error("the restore failed");
        };
        // The tables swapped (the settings aside), once the program has
        // started on the folder; the list if one is left.
        const auto started = [&] {
            const testsupport::ChildResult r = testsupport::inChild(
                [] {
                    core::AdminSettings::instance().resetToDefaults();
                    core::StartupService start;
                    start.run();
                    db::Engine::global().closeAll();
                    return QString(start.stopped() ? "stopped" : "");
                },
                60000);
            FolderState state;
            const FolderState found = tree(data);
            for (const QString &t : core::StartupService::coreTables())
                if (found.contains(t)) state.insert(t, found[t]);
            if (!r.text.isEmpty() || r.signal || r.timedOut) state["(start)"] = r.text.toUtf8();
            if (QFileInfo::exists(platform::RestoreSwap::listOf(data))) state["(list)"] = {};
            return state;
        };
        lay();
        const FolderState before = started();
        lay();
        restore();
        const FolderState restored = started();
        ASSERT_NE(before, restored);
        ASSERT_EQ(restored.value("Gospodar.dbf").at(1), char(120));

        const QSet<db::filecalls::Call> swapCalls = {db::filecalls::Call::Rename, db::filecalls::Call::Sync};
        lay();
        QStringList log;
        const int calls = testsupport::RunCutAt(scratch, 0, CutFate::Keep, 0, restore, swapCalls, &log);
        // From the sync of the list written beside the data folder.
        const int listed = int(log.indexOf("rename mutari.lst"));
        ASSERT_GT(listed, 0);
        int foundOld = 0, foundRestored = 0;
        for (int k = listed; k <= calls; ++k) {
            lay();
            testsupport::RunCutAt(scratch, k, CutFate::Keep, 0, restore, swapCalls);
            const FolderState after = started();
            EXPECT_TRUE(after == before || after == restored)
                << "killed before " << log[k - 1].toStdString() << ":" << differing(after, before) << " /"
                << differing(after, restored);
            foundOld += after == before;
            foundRestored += after == restored;
        }
        EXPECT_GT(foundOld, 0);
        EXPECT_GT(foundRestored, 0);
    }
}
