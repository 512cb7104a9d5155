// A file is written whole or not at all, keeping the permissions of the
// file it replaces: on a disk that fills (a real small tmpfs) the old file
// stays byte for byte, no new or cut file is left under the name or beside
// it, and the message names the file and the reason; a link under the name
// is replaced, and what it named kept.
#include "platform/WholeFile.h"
#include "support/Files.h"
#include "support/SmallDisk.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
