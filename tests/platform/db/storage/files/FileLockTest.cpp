// A statement's lock wait: had as soon as the holder lets go, refused when
// its time is up, and what ends a wait leaves nothing behind that would
// interrupt the thread's later calls.
#include "platform/db/storage/files/FileLock.h"
#include "support/TestSupport.h"
#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace db;

TEST(FileLock, AWaitEndsWhenTheHolderLetsGoOrItsTimeIsUp)
{
    testsupport::ScratchHome home;
    const QByteArray path = QFile::encodeName(home.file("Chitante.dbf"));
    const int holderFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int waiterFd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holderFd, 0);
    ASSERT_GE(waiterFd, 0);
    FileLock holder(holderFd), waiter(waiterFd);
    ASSERT_TRUE(holder.tryLock(FileLock::kStatementRegion, FileLock::Write));

    for (FileLock::Kind kind : {FileLock::Read, FileLock::Write}) {
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(waiter.lock(FileLock::kStatementRegion, kind, 150));
        EXPECT_GE(t.elapsed(), 150);
    }
    // A later blocking call of the thread is not interrupted.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(::write(pipe[1], "x", 1), 1);
    });
    char c = 0;
    EXPECT_EQ(::read(pipe[0], &c, 1), 1);
    writer.join();

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.unlock(FileLock::kStatementRegion);
    });
    EXPECT_TRUE(waiter.lock(FileLock::kStatementRegion, FileLock::Write, 10000));
    release.join();
    EXPECT_FALSE(holder.tryLock(FileLock::kStatementRegion, FileLock::Read));
    for (int fd : {pipe[0], pipe[1], holderFd, waiterFd}) ::close(fd);
}
