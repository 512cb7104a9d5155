// The test hook on the file calls.
#include "platform/db/storage/files/FaultInjector.h"
#include <QFileInfo>
#include <unistd.h>

namespace db {

FaultInjector::FaultInjector(Action action, int k, int error)
    : m_action(action), m_k(k), m_error(error), m_previous(filecalls::g_hook)
{
    // The initializer list has already saved the hook in force, so this replaces it without losing
    // it. Injectors that overlap must end in reverse order, or a destructor puts back the wrong
    // hook.
    filecalls::setHook(this);
}

FaultInjector::~FaultInjector() { filecalls::setHook(m_previous); }

void FaultInjector::followForCut(PowerCut::Fate fate, const QString &stash, quint64 seed)
{
    m_cut = std::make_unique<PowerCut>(fate, stash, seed);
}

void FaultInjector::cutPower() { ::_exit(m_cut && m_cut->cut() ? kCutExit : kCutFailedExit); }

int FaultInjector::beforeCall(const filecalls::CallInfo &call)
{
    // The power goes before the call, which is then never made.
    if (const int error = before(call.call, call.file)) return error;
    // Tested after before(), so a call failed here has already been counted and logged. The power
    // cut is not told of it, since the call is never made.
    if (m_failCall == call.call && call.file.endsWith(m_failEnding)) return m_failError;
    if (m_cut) m_cut->before(call);
    return 0;
}

void FaultInjector::afterCall(const filecalls::CallInfo &call, qint64 result)
{
    if (m_cut) m_cut->after(call, result);
}

int FaultInjector::before(filecalls::Call call, const QString &file)
{
    if (!m_only.isEmpty() && !m_only.contains(call)) return 0;
    // Left before the count and the log, so that numbers and lines stay in step.
    if (!m_indexes && filecalls::g_storedIndexName && filecalls::g_storedIndexName(QFileInfo(file).fileName()))
        return 0;
    ++m_count;
    if (m_recording)
        m_log << QStringLiteral("%1 %2").arg(QString::fromLatin1(filecalls::callName(call)),
                                             QFileInfo(file).fileName());
    // With k = 3, calls 1 and 2 pass and call 3 is hit; call 4 and later ones are hit only when
    // lasting.
    if (m_action == Action::None || m_count < m_k || (m_count > m_k && !m_lasting)) return 0;
    if (m_action == Action::Kill) ::_exit(kKilledExit);
    if (m_action == Action::Cut) cutPower();
    return m_error;
}

} // namespace db
