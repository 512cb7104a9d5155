// An operation run in a forked child killed at its k-th file call.
#include "support/datafolder/KilledChild.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "support/Files.h"
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

using db::filecalls::Call;

const QSet<Call> kChangingCalls = {Call::Open,   Call::Write,  Call::Sync, Call::Truncate,
                                   Call::Unlink, Call::Rename, Call::Link};

// With k = 0 the injector only counts, which tells a test how many stops there are: a count of 7
// means k from 1 to 7.
int RunKilledAt(const QString &countFile, int k, const std::function<void()> &operation, const QSet<Call> &only)
{
    // A count left by an earlier run must not be read as this one's.
    QFile::remove(countFile);
    const pid_t pid = fork();
    if (pid == 0) {
        db::FaultInjector kill(k > 0 ? db::FaultInjector::Action::Kill : db::FaultInjector::Action::None, k);
        if (!only.isEmpty()) kill.onlyCalls(only);
        try {
            operation();
        } catch (...) {
            // Keeps the exception inside the child; status 3 then fails the check in the parent.
            _exit(3);
        }
        writeFile(countFile, QByteArray::number(kill.calls()));
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The injector's own exit status marks a planned kill, so it is sorted out before the check
    // for a clean end.
    if (WIFEXITED(status) && WEXITSTATUS(status) == db::FaultInjector::kKilledExit) return -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "call " << k;
    return readFile(countFile).toInt();
}

} // namespace testsupport
