// A restore cut by a power cut at any moment: before each of its syncs with
// every fate (the tear drawn from several seeds), and before each other
// call that changes a file or a name, torn. Opened again as the program's
// start opens it (a swap left part way undone), the data folder holds its
// old files or the restored ones, each whole, never a mix; once the restore
// has returned, the restored ones. The undoing of a swap left part way is
// cut the same way, and leaves the old files.
#include "admin/BackupService.h"
#include "core/StartupService.h"
#include "platform/FileCalls.h"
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
