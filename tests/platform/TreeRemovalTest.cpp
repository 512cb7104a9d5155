// Removing a tree and emptying a folder follow no link: links to folders
// and files outside, a FIFO and a link in the folder's own place leave what
// they name whole, and nothing waits on the FIFO.
#include "platform/TreeRemoval.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

} // namespace
