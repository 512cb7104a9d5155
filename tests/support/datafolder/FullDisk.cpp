// The full disk of the tests.
#include "support/datafolder/FullDisk.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <cerrno>

namespace testsupport {

FullDisk::FullDisk()
{
    // The messages are checked in Romanian: without the texts each check says so.
    if (!m_texts.load(QStringLiteral(":/translations/birlova_ro.qm")))
        qWarning("FullDisk: the Romanian texts :/translations/birlova_ro.qm are missing");
    QCoreApplication::installTranslator(&m_texts);
    m_engine.setLasting(true);
    m_engine.onlyCalls({db::filecalls::Call::Write});
    platform::filemoves::setHook(this);
}

FullDisk::~FullDisk()
{
    platform::filemoves::setHook(nullptr);
    QCoreApplication::removeTranslator(&m_texts);
}

QString FullDisk::reason() { return platform::systemReason(ENOSPC); }

} // namespace testsupport
