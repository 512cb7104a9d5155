// A shared file changed whole under a lock: while another holds the file a
// change waits and, once the wait is over, is refused as "in use" naming
// the file, which stays as it was; once the lock is let go the change is
// made whole.
#include "platform/PlatformError.h"
#include "platform/WholeFileUpdate.h"
#include "support/Files.h"
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(WholeFileUpdate, AFileHeldByAnotherIsInUseUntilLetGo)
{
    QTemporaryDir home;
    const QString path = home.filePath("s.mpg");
    testsupport::writeFile(path, "A");
    auto addB = [](QByteArray &bytes) {
        bytes += 'B';
        return true;
    };
    // Another workstation's writer holds the file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    platform::setUpdateLockWait(0);
    try {
        platform::updateWholeFile(path, addB);
        ADD_FAILURE() << "changed under another's lock";
    } catch (const platform::PlatformError &e) {
        EXPECT_TRUE(e.message().contains(path) && e.message().contains("in use")) << e.message().toStdString();
    }
    platform::setUpdateLockWait(10000);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("A"));
    ::close(fd);
    platform::updateWholeFile(path, addB);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("AB"));
}

} // namespace
