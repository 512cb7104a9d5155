// A file is written whole or not at all, keeping the permissions of the
// file it replaces: on a disk that fills (a real small tmpfs) the old file
// stays byte for byte, no new or cut file is left under the name or beside
// it, and the message names the file and the reason; a link under the name
// is replaced, and what it named kept.
#include "platform/WholeFile.h"
#include "platform/WholeFileLeftovers.h"
#include "support/Files.h"
#include "support/SmallDisk.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(WholeFile, ReplacesTheFileOnlyWhenAllIsWritten)
{
    QTemporaryDir home;
    const QString path = home.path() + "/a.txt";
    testsupport::writeFile(path, "old");
    // A shared folder's group may have to write it again.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    QString error;
    ASSERT_TRUE(platform::writeWholeFile(path, "new contents", &error)) << error.toStdString();
    EXPECT_EQ(testsupport::readFile(path), QByteArray("new contents"));
    EXPECT_EQ(entries(home.path()), QStringList{"a.txt"});
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), mode);
}

TEST(WholeFile, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    testsupport::SmallDisk disk;
    if (!disk.available()) GTEST_SKIP() << disk.why().toStdString();
    const QString path = disk.path() + "/s.mpg";
    testsupport::writeFile(path, "old file");
    disk.fill();
    // Small writes go to a buffer and fail only when it is flushed; large
    // ones fail at once: both leave the old file.
    for (const int size : {10, 100000}) {
        platform::WholeFile f(path);
        bool ok = f.open();
        if (ok) ok = f.write(QByteArray(size, 'n'));
        if (ok) ok = f.commit();
        EXPECT_FALSE(ok) << size;
        EXPECT_TRUE(f.error().contains(path)) << f.error().toStdString();
        EXPECT_TRUE(f.error().contains("No space left on device") || f.error().contains("spatiu"))
            << f.error().toStdString();
        EXPECT_EQ(testsupport::readFile(path), QByteArray("old file"));
        EXPECT_EQ(entries(disk.path()), (QStringList{"ballast", "s.mpg"}));
    }
    disk.free();
    EXPECT_TRUE(platform::writeWholeFile(path, "new"));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("new"));
}

TEST(WholeFile, ALinkUnderTheNameIsReplacedNotWrittenThrough)
{
    QTemporaryDir home;
    const QString outside = home.path() + "/outside.dbf", path = home.path() + "/Rap1.xls";
    testsupport::writeFile(outside, "table");
    ASSERT_TRUE(QFile::link(outside, path));
    ASSERT_TRUE(platform::writeWholeFile(path, "report"));
    EXPECT_EQ(testsupport::readFile(outside), QByteArray("table"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(testsupport::readFile(path), QByteArray("report"));
}

TEST(WholeFile, AFolderUnderTheNameIsAnErrorNamingIt)
{
    QTemporaryDir home;
    const QString path = home.path() + "/Chit1.pdf";
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    QString error;
    EXPECT_FALSE(platform::writeWholeFile(path, "pdf", &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
    EXPECT_EQ(entries(home.path()).size(), 1);
}

// A name as long as the system allows (255 bytes: 125 Romanian letters in
// UTF-8 and "a.txt") is written whole.
TEST(WholeFile, ANameOf255BytesIsWrittenWhole)
{
    QTemporaryDir home;
    const QString name = QString(125, QChar(0x0103)) + "a.txt";
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString path = home.path() + "/" + name;
    QString error;
    ASSERT_TRUE(platform::writeWholeFile(path, "contents", &error)) << error.toStdString();
    EXPECT_EQ(testsupport::readFile(path), QByteArray("contents"));
    EXPECT_EQ(entries(home.path()), QStringList{name});
}

// What a writer killed mid-write leaves beside the name is removed by the
// clean-up; a writer still writing, a link and the user's lookalikes stay.
TEST(WholeFile, ALeftoverOfAKilledWriterIsRemovedAndNothingElse)
{
    QTemporaryDir home;
    const QString folder = home.path();
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::WholeFile f(folder + "/Rap0.xls");
        ::_exit(f.open() && f.write(QByteArray(5000, 'r')) && f.flush() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QStringList left = entries(folder);
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(platform::wholefile::isBesideName(left[0])) << left[0].toStdString();

    platform::WholeFile live(folder + "/Chit1.pdf");
    ASSERT_TRUE(live.open() && live.write("half a receipt") && live.flush());
    QStringList liveNames = entries(folder);
    liveNames.removeAll(left[0]);
    ASSERT_EQ(liveNames.size(), 1);
    const QString liveName = liveNames[0];
    testsupport::writeFile(folder + "/notes.txt", "the user's");
    const QStringList kept = {".birlova-notes", ".birlova-0123456789abcdeF", ".birlova-0123456789abcdef.txt",
                              "birlova-0123456789abcdef", ".Rap0.xls.k2j4h5"};
    for (const QString &n : kept) testsupport::writeFile(folder + "/" + n, "the user's");
    ASSERT_TRUE(QFile::link(folder + "/notes.txt", folder + "/.birlova-0123456789abcdez"));

    EXPECT_EQ(platform::removeWriterLeftovers(folder), 1);
    QStringList expected = kept;
    expected << "notes.txt"
             << ".birlova-0123456789abcdez" << liveName;
    expected.sort();
    QStringList now = entries(folder);
    now.sort();
    EXPECT_EQ(now, expected);
    EXPECT_EQ(testsupport::readFile(folder + "/notes.txt"), QByteArray("the user's"));
    ASSERT_TRUE(live.commit()) << live.error().toStdString();
    EXPECT_EQ(testsupport::readFile(folder + "/Chit1.pdf"), QByteArray("half a receipt"));
}

} // namespace
