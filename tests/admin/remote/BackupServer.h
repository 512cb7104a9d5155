// The test backup service (backup_server.py beside this file) run as a
// separate python3 process on free ports with a scratch storage folder, for
// the lifetime of the object; what it saw on the wire is read back from its
// log.
#pragma once
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace admintest {

class BackupServer {
public:
    BackupServer();
    ~BackupServer();
    BackupServer(const BackupServer &) = delete;
    BackupServer &operator=(const BackupServer &) = delete;

    bool running() const { return m_tcpPort != 0; }
    quint16 tcpPort() const { return m_tcpPort; }
    quint16 httpPort() const { return m_httpPort; }
    QString storage() const { return m_storage.path(); }

    // The fault mode of the next connections ("none", "drop", "badattach folder", ...).
    void setFault(const QString &mode);
    // An account of the service.
    void addAccount(const QString &email, const QString &password, bool codeDue = false,
                    const QString &code = "123456");
    QJsonObject account(const QString &email) const;
    // The address file's bytes (the default is "127.0.0.1\r\n").
    void setAddressFile(const QByteArray &bytes);
    // The service's clock for stored copies ("2022-03-09 14:30:15").
    void setClock(const QString &moment);

    // Every entry of the wire log; those of one event; the violations found.
    QList<QJsonObject> log() const;
    QList<QJsonObject> events(const QString &event) const;
    QStringList violations() const;
    // Waits (pumping events) until the log holds an entry of the event.
    bool waitForEvent(const QString &event, int count = 1, int timeoutMs = 10000) const;
    // The request files the service received, in order.
    QByteArray request(int n) const;
    // The stored copies' bytes by IDSTOC.
    QByteArray storedCopy(int id) const;

private:
    QTemporaryDir m_storage;
    QProcess m_process;
    quint16 m_tcpPort = 0;
    quint16 m_httpPort = 0;
};

} // namespace admintest
