// TFramedTCPClient: one TCP connection to the remote backup service over
// QTcpSocket, exchanging framed packets (FrameCodec.h): the login with a user
// name and a room, pings every MaxPing ms, messages, and streams sent in
// chunks with flow control. Events are plain callbacks, run on the
// user-interface thread; an event may run a nested event loop.
//
// Receiving: bytes are appended to one buffer and whole frames are taken
// from its head one at a time, each removed before it is handed out, so a
// nested notification never loses nor repeats a frame, and frames already
// complete are handed out without waiting for new bytes. An exception from
// an event drops only its own frame. A frame longer than MaxFrameLength
// closes the connection with error 10040 instead of growing the buffer.
//
// Sending: Qt buffers the writes, so nothing is retried; BytesToWrite and
// OnDataWritten let a sender keep its queue short.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QIODevice;
class QTcpSocket;
class QTimer;

namespace admin::net {

// The component's own exceptions, and errors raised when OnError is not set.
class FramedTCPError : public std::runtime_error {
public:
    explicit FramedTCPError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class TFramedTCPClient : public QObject {
    Q_OBJECT
public:
    explicit TFramedTCPClient(QObject *parent = nullptr);
    ~TFramedTCPClient() override;

    // Properties.
    QString Host() const { return m_host; }
    void SetHost(const QString &host);
    quint16 Port() const { return m_port; }
    void SetPort(quint16 port);
    bool Connected() const { return m_connected; }
    void SetConnected(bool on);
    unsigned MaxPing() const { return m_maxPing; }
    void SetMaxPing(unsigned ms);
    QString Room;
    QString UserName;
    bool AutoTryReconnect = false;
    bool AllowChangeHostAndPortOnConnection = false;
    // Longest payload accepted: chunks are at most 65,535 bytes.
    qint64 MaxFrameLength = 1 << 20;

    // Events (Sender is the component itself).
    using Notify = std::function<void()>;
    Notify OnConnected, OnDisconnected, OnServerAccept, OnServerAcceptStream, OnServerDenyStream, OnServerDisconnectAll,
        OnServerDisconnectYou, OnServerKickYouOut, OnServerNameInUse, OnServerNeedMoreData, OnServerNotLetIn,
        OnServerPong, OnServerReceivedStream, OnServerStopReceivingStream, OnServerStopSendingStream, OnTimeOut;
    std::function<void(int socket, int errorCode, const QString &errorMsg)> OnError;
    std::function<void(const QString &message)> OnMessageCome;
    std::function<void(const QStringList &list)> OnNameListReceived;
    std::function<void(qint32 streamSize, const QString &dataInfo, bool &accept)> OnNewStreamComing;
    std::function<void(const QByteArray &data)> OnPacketCome;
    std::function<void(const QString &name, const QByteArray &data)> OnPacketFromClient;
    std::function<void(qint32 dataSize, const QString &dataInfo)> OnStreamReceived;
    std::function<void(const QString &name)> OnAClientJoin, OnAClientLeave;
    std::function<void(const QByteArray &data, qint32 id)> OnUnknownPacketID;
    // Bytes handed to the network: the sender of a stream queues its next
    // chunk when the queue runs short, so a large file is never held whole.
    std::function<void(qint64 bytes)> OnDataWritten;

    // Queues one frame.
    void SendPacket(qint32 packetId, const QByteArray &payload = {});
    // Packet 2: the stream's size and DataInfo.
    void OfferStream(qint32 streamSize, const QString &dataInfo);
    // Packet 19 with min(most, bytes left) bytes from the stream's position.
    void SendStreamChunk(QIODevice *stream, qint64 most);
    // Packet 1: the sender of the incoming stream may send its next chunk.
    void RequestMoreData();
    // The ping tick (run by the ping timer every MaxPing ms while connected).
    void PingTick();

    // Bytes queued and not yet handed to the network.
    qint64 BytesToWrite() const;
    // The incoming stream: announced size, DataInfo and bytes received.
    qint32 IncomingSize() const { return m_streamSize; }
    QString IncomingDataInfo() const { return m_dataInfo; }
    qint64 IncomingReceived() const { return m_received; }
    int MissedPings() const { return m_missedPings; }
    // Set while received frames are handed to the events.
    bool Dispatching() const { return m_dispatching > 0; }

private:
    void connectSocket();
    void disconnectSocket();
    void resetTransfer();
    void readyRead();
    void dispatchFrames();
    void handlePacket(qint32 id, const QByteArray &payload);
    void doStreamData(const QByteArray &chunk);
    void handleConnect();
    void handleDisconnect();
    void socketError(int systemError);
    void reportError(int code);
    void queue(const QByteArray &bytes);
    static void raise(const Notify &event);

    QTcpSocket *m_socket = nullptr;
    QTimer *m_pingTimer = nullptr;
    QString m_host;
    quint16 m_port = 0;
    bool m_connected = false;
    unsigned m_maxPing = 1000;
    QByteArray m_in;
    int m_dispatching = 0; // frames being handed out (nested included)
    bool m_dispatchQueued = false;
    quint64 m_generation = 0; // one per connect and close: stale queued calls drop out
    bool m_destroying = false;
    bool m_closing = false;
    qint32 m_streamSize = 0;
    QString m_dataInfo;
    qint64 m_received = 0;
    bool m_pingPending = false;
    int m_missedPings = 0;
};

} // namespace admin::net
