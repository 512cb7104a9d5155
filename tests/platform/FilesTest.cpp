// Case-insensitive file names, the program folder, the open service and
// resources by (type, name).
#include "platform/FileResolve.h"
#include "platform/ProgramFolder.h"
#include "platform/Resources.h"
#include "platform/ShellOpen.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks how the platform layer finds files, folders and resources whatever the case of their
// names, and how requests to open a document are recorded. The tests that touch the disk work in a
// scratch home, fill it with small files and compare exact paths or contents. State kept outside
// that folder, an environment variable and the resource root, is set and cleared again within the
// test that needs it.
void touch(const QString &p)
{
    QFile f(p);
    f.open(QIODevice::WriteOnly);
}

TEST(FileResolve, FindsAnySpelling)
{
    testsupport::ScratchHome home;
    const QString d = home.path();
    QDir(d).mkpath("Base");
    touch(d + "/Base/Pag1.dbf");
    touch(d + "/Base/CONFIRM.dbf");
    // PAG1.dbf comes back as Pag1.dbf, the spelling on disk. For /BASE/New.dbf only the folder is
    // found, so only that part is corrected; under /Nope nothing matches and the path stays as
    // typed.
    struct Case {
        QString in, out;
    } cases[] = {
        {d + "/Base/PAG1.dbf", d + "/Base/Pag1.dbf"},
        {d + "/base/pag1.DBF", d + "/Base/Pag1.dbf"},
        {d + "/Base/Confirm.dbf", d + "/Base/CONFIRM.dbf"},
        {d + "/Base/Pag1.dbf", d + "/Base/Pag1.dbf"},
        {d + "/BASE/New.dbf", d + "/Base/New.dbf"}, // new file: spelling kept
        {d + "/Nope/X.dbf", d + "/Nope/X.dbf"},
    };
    for (const auto &k : cases) EXPECT_EQ(platform::resolvePath(k.in), k.out) << k.in.toStdString();
    EXPECT_TRUE(platform::existsNoCase(d + "/BASE/pag1.dbf"));
    EXPECT_FALSE(platform::existsNoCase(d + "/Base/Pag2.dbf"));
    EXPECT_EQ(platform::resolveIn(d + "/Base", "codcl.dbf"), d + "/Base/codcl.dbf");
}

TEST(ProgramFolder, HomeOrXdgDataCreated)
{
    testsupport::ScratchHome home;
    // The variable decides first, and both missing levels of the path are made; without it the
    // folder falls under data in the scratch home.
    const QString custom = home.path() + "/custom/birlova";
    qputenv("BIRLOVA_HOME", custom.toUtf8());
    EXPECT_EQ(platform::programFolder(), custom);
    EXPECT_TRUE(QDir(custom).exists());
    qunsetenv("BIRLOVA_HOME");
    EXPECT_EQ(platform::programFolder(), home.path() + "/data/birlova");
    EXPECT_TRUE(QDir(home.path() + "/data/birlova").exists());
}

TEST(ShellOpen, RecorderCatchesOpens)
{
    platform::OpenRecorder rec;
    EXPECT_TRUE(platform::openWithAssociatedProgram("/tmp/Rap0.xls"));
    EXPECT_TRUE(platform::openWithAssociatedProgram("/tmp/Chit1.pdf"));
    EXPECT_EQ(rec.opened(), QStringList({"/tmp/Rap0.xls", "/tmp/Chit1.pdf"}));
}

TEST(Resources, ByTypeAndNameWithoutCase)
{
    testsupport::ScratchHome home;
    platform::Resources::setRoot(QString(TEST_SOURCE_DIR) + "/fixtures/resources");
    EXPECT_EQ(*platform::Resources::load("MODEL", "titlu"), "rtf body");
    EXPECT_EQ(*platform::Resources::load("model", "LISTPLAT.xls"), "xls");
    EXPECT_FALSE(platform::Resources::load("MODEL", "Missing"));
    // Titlu was just found under MODEL, so the type has to match as well as the name.
    EXPECT_FALSE(platform::Resources::exists("XLS", "Titlu"));
    platform::Resources::add("POPANGAJ", "MODEL", QString(TEST_SOURCE_DIR) + "/fixtures/resources/Model/TITLU.RTF");
    EXPECT_EQ(*platform::Resources::load("PopAngaj", "model"), "rtf body");
    platform::Resources::saveToFile("popangaj", "Model", home.file("PopAngaj2.rtf"));
    QFile f(home.file("PopAngaj2.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "rtf body");
    EXPECT_ANY_THROW(platform::Resources::saveToFile("NONE", "MODEL", home.file("x")));
    // The root is static and would outlast this test.
    platform::Resources::setRoot({});
}

} // namespace
