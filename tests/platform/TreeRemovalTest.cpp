// Removing a tree and emptying a folder follow no link and enter no other
// mount: links to folders and files outside, a FIFO, a link in the folder's
// own place and a folder bound inside leave what they name whole, and
// nothing waits on the FIFO; a tree of any depth goes; a folder held open
// goes through its descriptor, so one swapped in under its name keeps its
// files.
#include "platform/TreeRemoval.h"
#include "support/BindMount.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void touch(const QString &p)
{
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

struct Tree : ::testing::Test {
    testsupport::ScratchHome home;
    QString outside = home.path() + "/outside", tree = home.path() + "/tree";
    void SetUp() override
    {
        touch(outside + "/kept.dbf");
        touch(outside + "/deep/kept.dbf");
        touch(tree + "/a.txt");
        touch(tree + "/sub/b.txt");
        QFile::link(outside, tree + "/toFolder");
        QFile::link(outside + "/", tree + "/sub/toFolderSlash");
        QFile::link("../../outside", tree + "/sub/toFolderUp");
        QFile::link(outside + "/kept.dbf", tree + "/sub/toFile");
        ASSERT_EQ(::mkfifo(QFile::encodeName(tree + "/sub/pipe").constData(), 0600), 0);
    }
    void expectOutsideWhole()
    {
        EXPECT_TRUE(QFile::exists(outside + "/kept.dbf"));
        EXPECT_TRUE(QFile::exists(outside + "/deep/kept.dbf"));
    }
};

TEST_F(Tree, RemovedWithoutFollowingALink)
{
    QString why;
    EXPECT_TRUE(platform::removeTree(tree, &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree));
    expectOutsideWhole();
    EXPECT_TRUE(platform::removeTree(tree)); // missing: nothing to do
}

TEST_F(Tree, EmptiedWithoutFollowingALink)
{
    EXPECT_TRUE(platform::emptyFolder(tree + "/"));
    EXPECT_TRUE(QFileInfo(tree).isDir());
    EXPECT_TRUE(QDir(tree).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    expectOutsideWhole();
}

TEST_F(Tree, ALinkInTheFoldersPlaceIsNeverFollowed)
{
    const QString link = home.path() + "/Temp";
    for (const QString &target : {outside, outside + "/", QString("outside/deep/..")}) {
        ASSERT_TRUE(QFile::link(target, link));
        QString why;
        EXPECT_FALSE(platform::emptyFolder(link, &why));
        EXPECT_FALSE(why.isEmpty());
        expectOutsideWhole();
        EXPECT_FALSE(platform::emptyFolder(link + "/"));
        expectOutsideWhole();
        // Removing it removes the link alone.
        EXPECT_TRUE(platform::removeTree(link + "/"));
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        expectOutsideWhole();
    }
}

// A folder outside bound inside the tree (the same file system, so the
// same device): neither emptying nor removing enters it, and the reason
// names it. The rest of the tree goes.
TEST_F(Tree, AFolderMountedInsideIsLeftWhole)
{
    const QString at = tree + "/sub/mnt";
    testsupport::BindMount mount(outside, at);
    if (!mount.mounted()) GTEST_SKIP() << mount.refusal().toStdString();
    struct Case {
        const char *name;
        bool (*remove)(const QString &, QString *);
    } cases[] = {{"emptyFolder", platform::emptyFolder}, {"removeTree", platform::removeTree}};
    for (const Case &c : cases) {
        QString why;
        EXPECT_FALSE(c.remove(tree, &why)) << c.name;
        EXPECT_EQ(why.toStdString(),
                  ("cannot remove " + at + ": another file system or folder is mounted there and is left whole")
                      .toStdString())
            << c.name;
        expectOutsideWhole();
        EXPECT_FALSE(QFileInfo::exists(tree + "/a.txt")) << c.name;
        EXPECT_TRUE(QFileInfo(at).isDir()) << c.name;
    }
    EXPECT_TRUE(platform::isMountPoint(at));
    EXPECT_FALSE(platform::isMountPoint(tree + "/sub"));
}

// A folder held open is emptied and removed through its descriptor, as
// often as asked; once another folder is under its name, that one keeps
// what it holds and the held one is left as it is.
TEST_F(Tree, AFolderHeldOpenGoesThroughItsDescriptorOnly)
{
    const int held = ::open(QFile::encodeName(tree).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    QString why;
    EXPECT_TRUE(platform::emptyOpenFolder(held, tree, &why)) << why.toStdString();
    touch(tree + "/again/c.txt");
    EXPECT_TRUE(platform::removeOpenFolder(held, tree, &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree));
    expectOutsideWhole();
    EXPECT_TRUE(platform::removeOpenFolder(held, tree)); // removed meanwhile: nothing to do
    ::close(held);

    const QString moved = home.path() + "/moved";
    touch(moved + "/kept.txt");
    const int other = ::open(QFile::encodeName(moved).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(QDir().rename(moved, tree + ".old"));
    touch(moved + "/office.xls");
    EXPECT_FALSE(platform::removeOpenFolder(other, moved, &why));
    EXPECT_EQ(why.toStdString(), ("cannot remove " + moved + ": the folder was moved meanwhile").toStdString());
    EXPECT_TRUE(QFile::exists(moved + "/office.xls"));
    EXPECT_TRUE(QFile::exists(tree + ".old/kept.txt"));
    ::close(other);
}

// A folder held open and swapped for another under its name before it is
// emptied (the start empties Temp so, once it has checked the folder): the
// held one is emptied through its descriptor, and the one now under the
// name keeps what it holds.
TEST_F(Tree, AFolderSwappedUnderItsNameBeforeItIsEmptiedKeepsItsFiles)
{
    const int held = ::open(QFile::encodeName(tree).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(QDir().rename(tree, tree + ".held"));
    touch(tree + "/office.xls");
    touch(tree + "/sub/kept.txt");
    QString why;
    EXPECT_TRUE(platform::emptyOpenFolder(held, tree, &why)) << why.toStdString();
    ::close(held);
    EXPECT_TRUE(QFile::exists(tree + "/office.xls"));
    EXPECT_TRUE(QFile::exists(tree + "/sub/kept.txt"));
    EXPECT_TRUE(QDir(tree + ".held").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    expectOutsideWhole();
}

// A tree far deeper than any the program makes goes whole, emptied or
// removed.
TEST_F(Tree, ADeepTreeGoes)
{
    for (auto remove : {platform::emptyFolder, platform::removeTree}) {
        QString deep = tree;
        for (int level = 0; level < 100; ++level) deep += "/d";
        touch(deep + "/bottom.txt");
        QString why;
        EXPECT_TRUE(remove(tree, &why)) << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tree + "/d"));
        expectOutsideWhole();
    }
    EXPECT_FALSE(QFileInfo::exists(tree));
}

} // namespace
