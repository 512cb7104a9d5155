// A hook on the storage's file calls for tests: counts them, records them
// in order, and at the k-th one (of the kinds chosen) kills the process
// without any cleanup, makes the call fail with an errno value, or cuts the
// power: the files are left as a disk could hold them (PowerCut, which
// follows every call from the injector's start) and the process ends. In
// force while it lives. Calls on stored indexes are left out of the count
// unless asked for: whether an index gets stored depends on the file clock,
// and they would move every later call's number between two runs of the
// same operation.
#pragma once
#include "platform/db/storage/files/FileCallHook.h"
#include "platform/db/storage/files/PowerCut.h"
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

namespace db {

class FaultInjector : public filecalls::Hook {
public:
    enum class Action { None, Kill, Fail, Cut };
    // Exit status of a process killed by the injector.
    static constexpr int kKilledExit = 86;
    // Exit status of a process whose power it cut, and of one it could not
    // cut as asked (a file it could not follow or put back, said on stderr).
    static constexpr int kCutExit = 87;
    static constexpr int kCutFailedExit = 88;

    explicit FaultInjector(Action action = Action::None, int k = 0, int error = 0);
    ~FaultInjector() override;
    FaultInjector(const FaultInjector &) = delete;
    FaultInjector &operator=(const FaultInjector &) = delete;

    // Only these kinds of call are counted and hit (all when never called).
    void onlyCalls(const QSet<filecalls::Call> &calls) { m_only = calls; }
    // A failure repeats at every counted call from the k-th on.
    void setLasting(bool lasting) { m_lasting = lasting; }
    // Counts (and hits) the calls on stored indexes too.
    void setCountingIndexes(bool on) { m_indexes = on; }
    // Keeps "call file-name" lines of every counted call.
    void setRecording(bool on) { m_recording = on; }
    // Besides the action: every call of this kind on a file whose name ends
    // so fails with `error`, never made (still counted, so a cut may come
    // before it).
    void failCalls(filecalls::Call call, const QString &nameEnding, int error)
    {
        m_failCall = call;
        m_failEnding = nameEnding;
        m_failError = error;
    }
    // Follows the calls from now on for a power cut with this fate (the
    // tear drawn from the seed), its stash in the folder given (PowerCut).
    void followForCut(PowerCut::Fate fate, const QString &stash, quint64 seed = 0);
    // The power goes now (followForCut called first): the files as the fate
    // leaves them, then the process ends with kCutExit.
    [[noreturn]] void cutPower();

    int calls() const { return m_count; }
    const QStringList &log() const { return m_log; }

    int before(filecalls::Call call, const QString &file) override;
    int beforeCall(const filecalls::CallInfo &call) override;
    void afterCall(const filecalls::CallInfo &call, qint64 result) override;

private:
    Action m_action;
    int m_k;
    int m_error;
    int m_count = 0;
    bool m_lasting = false;
    bool m_recording = false;
    bool m_indexes = false;
    QSet<filecalls::Call> m_only;
    std::optional<filecalls::Call> m_failCall;
    QString m_failEnding;
    int m_failError = 0;
    QStringList m_log;
    std::unique_ptr<PowerCut> m_cut;
    filecalls::Hook *m_previous = nullptr;
};

} // namespace db
