// A folder on a full disk: a filled tmpfs, or hooks that fail its writes.
#include "support/datafolder/FullFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <cerrno>

namespace testsupport {

// A megabyte: room for a data folder's settings, users and a few tables.
FullFolder::FullFolder(bool fullNow) : m_disk(1024)
{
    if (!m_texts.load(QStringLiteral(":/translations/birlova_ro.qm")))
        qWarning("FullFolder: the Romanian texts :/translations/birlova_ro.qm are missing");
    QCoreApplication::installTranslator(&m_texts);
    if (fullNow) fill();
}

FullFolder::~FullFolder()
{
    free();
    QCoreApplication::removeTranslator(&m_texts);
}

void FullFolder::fill()
{
    if (m_disk.available()) {
        m_disk.fill();
    } else if (!m_hooked) {
        m_hooked = true;
        m_previous = db::filecalls::g_hook;
        db::filecalls::setHook(this);
        platform::filemoves::setHook(this);
    }
}

void FullFolder::free()
{
    if (m_disk.available()) m_disk.free();
    if (!m_hooked) return;
    m_hooked = false;
    platform::filemoves::setHook(nullptr);
    db::filecalls::setHook(m_previous);
}

bool FullFolder::inside(const QString &file) const
{
    return QDir::cleanPath(QDir(file).absolutePath()).startsWith(path() + QLatin1Char('/'));
}

int FullFolder::beforeWrite(const QString &file, qint64) { return inside(file) ? ENOSPC : 0; }

int FullFolder::before(db::filecalls::Call call, const QString &file)
{
    if (call == db::filecalls::Call::Write && inside(file)) return ENOSPC;
    return m_previous ? m_previous->before(call, file) : 0;
}

} // namespace testsupport
