// The power cut the tests simulate leaves what a disk could hold: a file's
// bytes and size as last synced, or as written, or each sector torn between
// its versions; a folder's names as last synced (a file made since gone, a
// removal or rename undone) or as changed.
#include "platform/db/storage/files/FileCalls.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

namespace fc = db::filecalls;
using testsupport::CutFate;
using testsupport::FolderState;

namespace {

const QByteArray kOld(2048, 'o');
const QByteArray kNew(2048, 'n');

int openFile(const QString &path, int flags = O_RDWR)
{
    const int fd = fc::open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path.toStdString());
    return fd;
}

void writeAt(const QString &path, const QByteArray &bytes, qint64 at, bool sync)
{
    const int fd = openFile(path);
    if (fc::pwrite(fd, bytes.constData(), size_t(bytes.size()), at, path) != bytes.size())
        throw std::runtime_error("write");
    if (sync) fc::fdatasync(fd, path);
    ::close(fd);
}

// A file made (written and synced), its name synced with its folder or not.
void make(const QString &path, const QByteArray &bytes, bool nameSynced)
{
    const int fd = openFile(path, O_RDWR | O_CREAT | O_EXCL);
    fc::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0, path);
    fc::fdatasync(fd, path);
    ::close(fd);
    if (nameSynced) fc::syncFolderOf(path);
}

struct Case {
    const char *what;
    std::function<void(const QString &folder)> operation;
    FolderState dropped; // the folder after a cut that drops what was not synced
    FolderState kept;    // and after one that keeps it
};

} // namespace

TEST(PowerCutFates, DropUndoesWhatWasNotSyncedAndKeepLeavesIt)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("folder");
    const QByteArray head = kNew.left(100) + kOld.mid(100);
    const Case cases[] = {
        {"a write",
         [](const QString &f) { writeAt(f + "/a", kNew.left(100), 0, false); },
         {{"a", kOld}},
         {{"a", head}}},
        {"a write synced",
         [](const QString &f) { writeAt(f + "/a", kNew.left(100), 0, true); },
         {{"a", head}},
         {{"a", head}}},
        {"a file grown",
         [](const QString &f) { writeAt(f + "/a", kNew, 2048, false); },
         {{"a", kOld}},
         {{"a", kOld + kNew}}},
        {"a truncation",
         [](const QString &f) {
             const int fd = openFile(f + "/a");
             fc::ftruncate(fd, 10, f + "/a");
             ::close(fd);
         },
         {{"a", kOld}},
         {{"a", kOld.left(10)}}},
        {"an emptying",
         [](const QString &f) {
             const int fd = openFile(f + "/a");
             fc::empty(fd, "BRLEMPTY", 8, 1 << 20, f + "/a");
             ::close(fd);
         },
         {{"a", kOld}},
         {{"a", "BRLEMPTY" + kOld.mid(8)}}},
        {"a file made, its name not synced",
         [](const QString &f) { make(f + "/b", kNew, false); },
         {{"a", kOld}},
         {{"a", kOld}, {"b", kNew}}},
        {"a file made and its name synced",
         [](const QString &f) { make(f + "/b", kNew, true); },
         {{"a", kOld}, {"b", kNew}},
         {{"a", kOld}, {"b", kNew}}},
        {"a nameless file linked",
         [](const QString &f) {
             const int fd = fc::openNameless(f + "/b");
             fc::pwrite(fd, kNew.constData(), size_t(kNew.size()), 0, f + "/b");
             fc::fdatasync(fd, f + "/b");
             fc::linkNameless(fd, f + "/b");
             ::close(fd);
         },
         {{"a", kOld}},
         {{"a", kOld}, {"b", kNew}}},
        {"a removal", [](const QString &f) { fc::unlink(f + "/a"); }, {{"a", kOld}}, {}},
        {"a removal of a file written since its sync",
         [](const QString &f) {
             writeAt(f + "/a", kNew.left(100), 0, false);
             fc::unlink(f + "/a");
         },
         {{"a", kOld}},
         {}},
        {"a rename over a file",
         [](const QString &f) {
             make(f + "/b", kNew, true);
             fc::rename(f + "/b", f + "/a");
         },
         {{"a", kOld}, {"b", kNew}},
         {{"a", kNew}}},
        {"a file made, renamed and its name synced",
         [](const QString &f) {
             make(f + "/b", kNew, false);
             fc::rename(f + "/b", f + "/a");
             fc::syncFolderOf(f + "/a");
         },
         {{"a", kNew}},
         {{"a", kNew}}},
    };
    for (const Case &c : cases) {
        for (const CutFate fate : {CutFate::Drop, CutFate::Keep}) {
            SCOPED_TRACE(std::string(c.what) + ", " + db::PowerCut::fateName(fate));
            QDir(folder).removeRecursively();
            testsupport::writeFile(folder + "/a", kOld);
            ASSERT_GT(testsupport::RunCutAt(home.file("cut"), 0, fate, 1, [&] { c.operation(folder); }, {}), 0);
            EXPECT_EQ(testsupport::tree(folder), fate == CutFate::Drop ? c.dropped : c.kept);
            EXPECT_TRUE(QDir(home.file("cut/stash")).isEmpty());
        }
    }
}

// Each sector holds one of the versions it went through, in their order:
// a later write into a sector never stands without the earlier ones. The
// draws of the tear, seed by seed, give every version of each sector.
TEST(PowerCutFates, TearLeavesEachSectorInOneOfItsVersions)
{
    testsupport::ScratchHome home;
    const QString path = home.file("folder/a");
    const QByteArray one(1024, '1'), two(256, '2');
    QSet<QByteArray> seen[4];
    for (quint64 seed = 1; seed <= 24; ++seed) {
        testsupport::writeFile(path, kOld);
        testsupport::RunCutAt(home.file("cut"), 0, CutFate::Tear, seed,
                              [&] {
                                  writeAt(path, one, 256, false); // sectors 0-2
                                  writeAt(path, two, 384, false); // sectors 0-1, after it
                              },
                              {});
        const QByteArray now = testsupport::readFile(path);
        ASSERT_EQ(now.size(), kOld.size());
        for (int s = 0; s < 4; ++s) {
            QByteArray first = kOld, both = kOld;
            first.replace(256, one.size(), one);
            both.replace(256, one.size(), one).replace(384, two.size(), two);
            const QByteArray sector = now.mid(s * 512, 512);
            EXPECT_TRUE(sector == kOld.mid(s * 512, 512) || sector == first.mid(s * 512, 512)
                        || sector == both.mid(s * 512, 512))
                << "seed " << seed << ", sector " << s;
            seen[s].insert(sector);
        }
    }
    EXPECT_EQ(seen[0].size(), 3);
    EXPECT_EQ(seen[1].size(), 3);
    EXPECT_EQ(seen[2].size(), 2);
    EXPECT_EQ(seen[3].size(), 1);
}
