// What a writer killed mid-write leaves beside its file goes at the next
// start (the program folder, where reports and documents are written) and on
// the next pack day (the data folder); a lookalike of the user's stays.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/StartupService.h"
#include "platform/Clock.h"
#include "platform/WholeFile.h"
#include "platform/WholeFileLeftovers.h"
#include "platform/db/Engine.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace core;

namespace {

void start()
{
    db::Engine::global().closeAll();
    AdminSettings::instance().resetToDefaults();
    StartupService s([](const QString &, const QString &, int, int) {});
    s.run();
    db::Engine::global().closeAll();
}

// The new file a writer of `path` killed mid-write leaves; its name.
QString killedWriter(const QString &path)
{
    const QStringList before = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::WholeFile f(path);
        ::_exit(f.open() && f.write(QByteArray(3000, 'x')) && f.flush() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (const QString &n : QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden))
        if (!before.contains(n)) return n;
    return {};
}

TEST(WriterLeftovers, GoAtTheNextStartAndOnAPackDay)
{
    testsupport::ScratchHome home;
    platform::ScopedToday day{QDate(2022, 3, 10)};
    start(); // the first start is a pack day
    const QString inProgram = killedWriter(folders().program + "/Rap0.xls");
    const QString inData = killedWriter(folders().data + "/Rol.rtf");
    ASSERT_TRUE(platform::wholefile::isBesideName(inProgram)) << inProgram.toStdString();
    ASSERT_TRUE(platform::wholefile::isBesideName(inData)) << inData.toStdString();
    for (const QString &f : {folders().program, folders().data})
        testsupport::writeFile(f + "/.birlova-notite", "the user's");

    start(); // not a pack day
    EXPECT_FALSE(QFileInfo::exists(folders().program + "/" + inProgram));
    EXPECT_TRUE(QFileInfo::exists(folders().data + "/" + inData));
    platform::ScopedToday next{QDate(2022, 3, 11)};
    start();
    EXPECT_FALSE(QFileInfo::exists(folders().data + "/" + inData));
    for (const QString &f : {folders().program, folders().data})
        EXPECT_EQ(testsupport::readFile(f + "/.birlova-notite"), QByteArray("the user's"));
    db::Engine::global().closeAll();
}

} // namespace
