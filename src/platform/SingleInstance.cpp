// The single-instance check over a local socket.
#include "platform/SingleInstance.h"
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace platform {

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent)
{
    // Per user and program folder: copies of other users or of another
    // program folder do not meet.
    const QByteArray who = (key + '|' + QDir::homePath() + '|' + qEnvironmentVariable("BIRLOVA_HOME")).toUtf8();
    m_name = QStringLiteral("birlova-")
             + QString::fromLatin1(QCryptographicHash::hash(who, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::otherRunning()
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500)) {
        probe.write("activate\n");
        probe.waitForBytesWritten(500);
        probe.disconnectFromServer();
        return true;
    }
    // Nobody answers: a socket file left by a copy that crashed goes.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_name);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                s->readAll();
                if (onActivate) onActivate();
            });
        }
    });
    return false;
}

void bringToFront(QWidget *window)
{
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace platform
