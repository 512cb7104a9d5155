// The mount of a folder found in a mount table, and the options that keep
// byte-range locks on this machine.
#include "platform/MountOptions.h"
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QByteArray Table =
    "/dev/sda1 / ext4 rw,relatime 0 0\n"
    "srv:/export /mnt/primarie nfs rw,vers=3,nolock,addr=10.0.0.2 0 0\n"
    "srv:/export4 /mnt/primarie/an2022 nfs4 rw,vers=4.2,local_lock=none 0 0\n"
    "srv:/flock /mnt/flock nfs rw,local_lock=flock 0 0\n"
    "srv:/all /mnt/all nfs rw,local_lock=all 0 0\n"
    "//srv/taxe /mnt/taxe\\040locale cifs rw,nobrl,vers=3.0 0 0\n"
    "//srv/smb /mnt/smb smb3 rw,cache=strict 0 0\n"
    "tmpfs /mnt/tmp tmpfs rw,nolock 0 0\n";

} // namespace

TEST(MountOptions, TheOptionsThatKeepLocksOnThisMachine)
{
    struct Case {
        const char *folder, *point;
        QStringList options;
    };
    const Case cases[] = {
        {"/mnt/primarie/Data", "/mnt/primarie", {"nolock"}},
        {"/mnt/primarie", "/mnt/primarie", {"nolock"}},
        {"/mnt/primarie/an2022/Data", "/mnt/primarie/an2022", {}}, // the deeper mount, locks reach the server
        {"/mnt/primarieX/Data", "/", {}},                          // not below /mnt/primarie
        {"/mnt/flock/Data", "/mnt/flock", {"local_lock=flock"}},
        {"/mnt/all", "/mnt/all", {"local_lock=all"}},
        {"/mnt/taxe locale/Data", "/mnt/taxe locale", {"nobrl"}},
        {"/mnt/smb/Data", "/mnt/smb", {}},
        {"/mnt/tmp/Data", "/mnt/tmp", {}}, // not a network file system
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const std::optional<Mount> m = mountOf(c.folder, Table);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->point, c.point);
        EXPECT_EQ(localLockOptions(*m), c.options);
    }
    EXPECT_FALSE(mountOf("relative/Data", Table));
}

// A later mount over the same point hides the earlier one.
TEST(MountOptions, TheLastMountOverAPointWins)
{
    const QByteArray table = "srv:/a /mnt/p nfs rw,nolock 0 0\n//srv/b /mnt/p cifs rw 0 0\n";
    const std::optional<Mount> m = mountOf("/mnt/p/Data", table);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, "cifs");
    EXPECT_EQ(localLockOptions(*m), QStringList());
}
