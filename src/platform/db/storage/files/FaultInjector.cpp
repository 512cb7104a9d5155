// The test hook on the file calls.
#include "platform/db/storage/files/FaultInjector.h"
#include <QFileInfo>
#include <unistd.h>

namespace db {

FaultInjector::FaultInjector(Action action, int k, int error)
    : m_action(action), m_k(k), m_error(error), m_previous(filecalls::g_hook)
{
    filecalls::setHook(this);
}

FaultInjector::~FaultInjector() { filecalls::setHook(m_previous); }

int FaultInjector::before(filecalls::Call call, const QString &file)
{
    if (!m_only.isEmpty() && !m_only.contains(call)) return 0;
    if (!m_indexes && filecalls::g_storedIndexName && filecalls::g_storedIndexName(QFileInfo(file).fileName()))
        return 0;
    ++m_count;
    if (m_recording)
        m_log << QStringLiteral("%1 %2").arg(QString::fromLatin1(filecalls::callName(call)),
                                             QFileInfo(file).fileName());
    if (m_action == Action::None || m_count < m_k || (m_count > m_k && !m_lasting)) return 0;
    if (m_action == Action::Kill) ::_exit(kKilledExit);
    return m_error;
}

} // namespace db
