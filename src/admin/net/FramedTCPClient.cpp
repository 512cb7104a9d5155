// The framed TCP client: connecting, frames in and out, pings, streams,
// errors.
#include "admin/net/FramedTCPClient.h"
#include "admin/net/FrameCodec.h"
#include "admin/net/SocketErrors.h"
#include "platform/Cp1250.h"
#include <QHostAddress>
#include <QHostInfo>
#include <QIODevice>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <sys/socket.h>

namespace admin::net {

namespace {

// Runs work started by the socket or a timer: nothing thrown by an event
// may escape into Qt's event loop.
template <class F>
void guarded(F &&work)
{
    try {
        work();
    } catch (...) {
    }
}

} // namespace

TFramedTCPClient::TFramedTCPClient(QObject *parent) : QObject(parent)
{
    m_pingTimer = new QTimer(this);
    m_pingTimer->setInterval(int(m_maxPing));
    // OnTimeOut runs inside this tick, so the tick is guarded like the socket's own signals.
    connect(m_pingTimer, &QTimer::timeout, this, [this] {
        if (m_connected) guarded([this] { PingTick(); });
    });
}

TFramedTCPClient::~TFramedTCPClient()
{
    // Must be set before the close: it keeps disconnectSocket from raising OnDisconnected while
    // the object is being destroyed.
    m_destroying = true;
    disconnectSocket();
}

void TFramedTCPClient::raise(const Notify &event)
{
    if (event) event();
}

void TFramedTCPClient::SetHost(const QString &host)
{
    if (host == m_host) return;
    if (!m_connected) {
        m_host = host;
        return;
    }
    if (!AllowChangeHostAndPortOnConnection)
        throw FramedTCPError(QStringLiteral("Can not change the Host while connected"));
    // The close runs with the old host still in place, so OnDisconnected sees the host that was
    // left. The new one must be stored before the reconnect, which resolves m_host.
    SetConnected(false);
    m_host = host;
    SetConnected(true);
    resetTransfer();
}

void TFramedTCPClient::SetPort(quint16 port)
{
    if (port == m_port) return;
    if (!m_connected) {
        m_port = port;
        return;
    }
    if (!AllowChangeHostAndPortOnConnection)
        throw FramedTCPError(QStringLiteral("Can not change the Port while connected"));
    SetConnected(false);
    m_port = port;
    SetConnected(true);
    resetTransfer();
}

void TFramedTCPClient::SetMaxPing(unsigned ms)
{
    m_maxPing = ms;
    m_pingTimer->setInterval(int(ms));
}

void TFramedTCPClient::SetConnected(bool on)
{
    // Asking for the present state does nothing: a second connect neither restarts the connection
    // nor resets a running transfer.
    if (on == m_connected) return;
    resetTransfer();
    if (on) {
        // Both go into the login packet, which is built only when the server asks for it, so they
        // are checked before any connection is made.
        if (Room.isEmpty() || UserName.isEmpty())
            throw FramedTCPError(QStringLiteral("Room and username must be specified before connecting!"));
        connectSocket();
    } else {
        disconnectSocket();
    }
}

void TFramedTCPClient::connectSocket()
{
    QHostAddress address;
    if (!address.setAddress(m_host) || address.isNull() || address == QHostAddress::AnyIPv4) {
        address.clear();
        const QHostInfo info = QHostInfo::fromName(m_host);
        // Takes the first address but prefers IPv4: for an IPv6 address a followed by IPv4
        // addresses b and c, a is taken first, b replaces it, and c is passed over because b is
        // already IPv4.
        for (const QHostAddress &a : info.addresses())
            if (address.isNull()
                || (a.protocol() == QAbstractSocket::IPv4Protocol
                    && address.protocol() != QAbstractSocket::IPv4Protocol))
                address = a;
    }
    if (address.isNull()) {
        // m_connected is still false here, so the close inside reportError raises no
        // OnDisconnected; without OnError the exception reaches the caller of SetConnected.
        reportError(ErrBadAddress);
        return;
    }
    // The socket is created once and reused by later connects; connecting these signals again each
    // time would run every handler more than once.
    if (!m_socket) {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, [this] {
            m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            guarded([this] { handleConnect(); });
        });
        connect(m_socket, &QTcpSocket::readyRead, this, &TFramedTCPClient::readyRead);
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
            if (OnDataWritten) guarded([&] { OnDataWritten(n); });
        });
        // Errors and the peer's close are handled after Qt's own handling
        // has returned; the system's error number is taken at once.
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            const int systemError = errno;
            // The client's own abort may emit signals while it runs; these must not queue a second
            // close.
            if (m_closing) return;
            const int code = SocketErrorCodeOf(e, systemError);
            QMetaObject::invokeMethod(
                this,
                [this, code, generation = m_generation] {
                    // A peer's close can queue both this call and the one from `disconnected`
                    // under the same generation. Whichever runs first closes the socket and raises
                    // the number, say from 5 to 6, so the other, still holding 5, drops out.
                    if (generation != m_generation) return;
                    // Without OnError nobody hears the error at this point.
                    guarded([&] { code == 0 ? handleDisconnect() : reportError(code); });
                },
                Qt::QueuedConnection);
        });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] {
            if (m_closing) return;
            QMetaObject::invokeMethod(
                this,
                [this, generation = m_generation] {
                    if (generation == m_generation) guarded([this] { handleDisconnect(); });
                },
                Qt::QueuedConnection);
        });
    }
    // Queued calls of an earlier connection become stale, and a partial frame left from it cannot
    // be joined to the new connection's bytes.
    ++m_generation;
    m_in.clear();
    m_socket->connectToHost(address, m_port);
    // Set when the attempt starts, not when the peer answers. So SetConnected(false) can cancel a
    // pending attempt, and a failed one ends in a close that raises OnDisconnected.
    m_connected = true;
    m_pingTimer->start();
}

void TFramedTCPClient::disconnectSocket()
{
    // Stops re-entry: the abort below can emit signals whose handlers lead back here.
    if (m_closing) return;
    m_closing = true;
    ++m_generation;
    m_pingTimer->stop();
    const bool wasConnected = m_connected;
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState) {
        // An abortive close: no lingering over unsent bytes.
        const qintptr fd = m_socket->socketDescriptor();
        if (fd >= 0) {
            struct linger l {
                1, 0
            };
            ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        m_socket->abort();
    }
    // All state is reset before OnDisconnected is raised, m_closing included, so its handler finds
    // a closed client and may call SetConnected(true) at once.
    m_connected = false;
    m_in.clear();
    m_pingPending = false;
    m_missedPings = 0;
    resetTransfer();
    m_closing = false;
    if (wasConnected && !m_destroying) raise(OnDisconnected);
}

void TFramedTCPClient::resetTransfer()
{
    m_streamSize = 0;
    m_dataInfo.clear();
    m_received = 0;
}

void TFramedTCPClient::handleConnect()
{
    m_connected = true;
    raise(OnConnected);
}

void TFramedTCPClient::handleDisconnect()
{
    // The peer's close: one OnDisconnected, raised by the close itself.
    disconnectSocket();
    // Automatic reconnecting follows only the peer's orderly close; reportError does not
    // reconnect. If an OnDisconnected handler has already reconnected, this call does nothing.
    if (AutoTryReconnect && !m_destroying) SetConnected(true);
}

void TFramedTCPClient::reportError(int code)
{
    // Read before the close, which gives up the descriptor.
    const int socket = m_socket ? int(m_socket->socketDescriptor()) : -1;
    // The connection survives only a would-block code. For the others the close comes first, so
    // OnDisconnected is raised before OnError.
    if (code != ErrWouldBlock) disconnectSocket();
    const QString text = SocketErrorText(code);
    if (OnError) OnError(socket, code, text);
    else throw FramedTCPError(text);
}

void TFramedTCPClient::readyRead()
{
    m_in.append(m_socket->readAll());
    // Frames are handed out from the event loop, not from inside Qt's
    // readyRead: an event may wait in a nested loop for the next frame.
    if (!m_dispatchQueued) {
        m_dispatchQueued = true;
        QMetaObject::invokeMethod(this, &TFramedTCPClient::dispatchFrames, Qt::QueuedConnection);
    }
}

void TFramedTCPClient::dispatchFrames()
{
    // Cleared before the loop, so that bytes arriving while an event runs a nested event loop can
    // queue another pass, which hands out the next frames while this one waits.
    m_dispatchQueued = false;
    // An event may delete the client; the pointer then reads null and the loop ends without
    // touching a member.
    const QPointer<TFramedTCPClient> self(this);
    while (self && m_connected) {
        bool tooLong = false;
        std::optional<Frame> frame = ExtractPacket(m_in, MaxFrameLength, &tooLong);
        if (tooLong) {
            guarded([this] { reportError(ErrMessageTooLong); });
            return;
        }
        // A partial frame stays at the head of m_in until readyRead appends the rest.
        if (!frame) return;
        ++m_dispatching;
        try {
            handlePacket(frame->id, frame->payload);
        } catch (...) {
            // An event's failure drops its own frame only.
        }
        if (self) --m_dispatching;
    }
}

void TFramedTCPClient::handlePacket(qint32 id, const QByteArray &payload)
{
    switch (id) {
    case PacketNeedMoreData: raise(OnServerNeedMoreData); break;
    case PacketNewStream: {
        const qint32 size = payload.size() >= 4 ? qFromLittleEndian<qint32>(payload.constData()) : 0;
        const QString info = payload.size() > 4 ? cp1250::decode(payload.mid(4)) : QString();
        bool accept = false;
        // Without a handler `accept` stays false and the stream is denied.
        if (OnNewStreamComing) OnNewStreamComing(size, info, accept);
        if (accept) {
            // Size, DataInfo and the byte count must be in place before the acceptance goes out,
            // since stream data is counted against them.
            resetTransfer();
            m_streamSize = size;
            m_dataInfo = info;
            SendPacket(PacketAcceptStream);
        } else {
            SendPacket(PacketDenyStream);
        }
        break;
    }
    case PacketDenyStream: raise(OnServerDenyStream); break;
    case PacketAcceptStream: raise(OnServerAcceptStream); break;
    case PacketStopReceivingStream: raise(OnServerStopReceivingStream); break;
    case PacketStopSendingStream: raise(OnServerStopSendingStream); break;
    case PacketMessage:
        if (OnMessageCome) OnMessageCome(cp1250::decode(payload));
        break;
    case PacketPing: SendPacket(PacketPong); break;
    case PacketPong:
        m_pingPending = false;
        m_missedPings = 0;
        raise(OnServerPong);
        break;
    // Each string carries its own kind and length, user name first: "ab" and "c" give the bytes 6,
    // 2, a, b, 6, 1, c.
    case PacketLoginRequest: SendPacket(PacketLogin, StreamText(UserName) + StreamText(Room)); break;
    case PacketDisconnectAll:
        // For this and the next four notices the close comes first, so OnDisconnected precedes the
        // specific event. The close bypasses handleDisconnect, so AutoTryReconnect does not act on
        // them.
        disconnectSocket();
        raise(OnServerDisconnectAll);
        break;
    case PacketDisconnectYou:
        disconnectSocket();
        raise(OnServerDisconnectYou);
        break;
    case PacketKickYouOut:
        disconnectSocket();
        raise(OnServerKickYouOut);
        break;
    case PacketNameInUse:
        disconnectSocket();
        raise(OnServerNameInUse);
        break;
    case PacketNotLetIn:
        disconnectSocket();
        raise(OnServerNotLetIn);
        break;
    case PacketAccept: raise(OnServerAccept); break;
    case PacketStreamData: doStreamData(payload); break;
    case PacketStreamReceived: raise(OnServerReceivedStream); break;
    case PacketNameList:
        if (OnNameListReceived) {
            // One name per line, with LF or CRLF endings: "A\r\nB\r\n" splits into three parts,
            // loses its carriage returns and the empty last part, and yields A and B.
            QStringList lines = cp1250::decode(payload).split(QLatin1Char('\n'));
            for (QString &l : lines)
                if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
            if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
            OnNameListReceived(lines);
        }
        break;
    case PacketClientJoin:
        if (OnAClientJoin) OnAClientJoin(cp1250::decode(payload));
        break;
    case PacketClientLeave:
        if (OnAClientLeave) OnAClientLeave(cp1250::decode(payload));
        break;
    case PacketFromClient: {
        if (payload.size() < 4) break;
        // The name's length stands at the end of the payload, after data and name. With 10 bytes
        // ending in the length 2, dataSize is 4: bytes 0 to 3 are data and 4 to 5 the name.
        const qint32 nameLength = qFromLittleEndian<qint32>(payload.constData() + payload.size() - 4);
        if (nameLength < 0 || nameLength > payload.size() - 4) break;
        const qsizetype dataSize = payload.size() - 4 - nameLength;
        if (OnPacketFromClient)
            OnPacketFromClient(cp1250::decode(payload.mid(dataSize, nameLength)), payload.left(dataSize));
        break;
    }
    default:
        if (OnUnknownPacketID) OnUnknownPacketID(payload, id);
        break;
    }
}

void TFramedTCPClient::doStreamData(const QByteArray &chunk)
{
    // Makes completion fire once, on the chunk that reaches the announced size. For a size of 100
    // and chunks of 60, the second takes the count from 60 to 120 and reports 120; a third reports
    // nothing.
    const bool wasShort = m_received < m_streamSize;
    m_received += chunk.size();
    if (OnPacketCome) OnPacketCome(chunk);
    if (wasShort && m_received >= m_streamSize) {
        if (OnStreamReceived) OnStreamReceived(qint32(m_received), m_dataInfo);
        SendPacket(PacketStreamReceived);
    }
}

void TFramedTCPClient::queue(const QByteArray &bytes)
{
    // Frames sent while closed are dropped silently, so a reply made after an event has closed the
    // connection does no harm.
    if (!m_socket || !m_connected || m_socket->state() == QAbstractSocket::UnconnectedState) return;
    m_socket->write(bytes);
}

void TFramedTCPClient::SendPacket(qint32 packetId, const QByteArray &payload)
{
    queue(MakeFrameHeader(packetId, qint32(payload.size())) + payload);
}

void TFramedTCPClient::OfferStream(qint32 streamSize, const QString &dataInfo)
{
    QByteArray payload(4, '\0');
    qToLittleEndian<qint32>(streamSize, payload.data());
    SendPacket(PacketNewStream, payload + cp1250::encode(dataInfo));
}

void TFramedTCPClient::SendStreamChunk(QIODevice *stream, qint64 most)
{
    // Both checks throw before anything is queued, so a refused call sends no empty chunk.
    if (!stream || !stream->isReadable())
        throw FramedTCPError(QStringLiteral("Error, invalid stream while trying to send!"));
    if (stream->atEnd() || most <= 0)
        throw FramedTCPError(
            QStringLiteral("Error while sending stream! Stream position is in the end of the stream!"));
    SendPacket(PacketStreamData, stream->read(most));
}

void TFramedTCPClient::RequestMoreData() { SendPacket(PacketNeedMoreData); }

void TFramedTCPClient::PingTick()
{
    SendPacket(PacketPing);
    // The first tick only marks a ping as pending; each later tick without a pong counts as
    // missed. At 1000 ms with no answer, the tick at 1 s marks, those at 2 s and 3 s raise
    // MissedPings to 1 and 2. The connection is not closed here: that is left to OnTimeOut.
    if (!m_pingPending) {
        m_pingPending = true;
        return;
    }
    ++m_missedPings;
    raise(OnTimeOut);
}

qint64 TFramedTCPClient::BytesToWrite() const { return m_socket ? m_socket->bytesToWrite() : 0; }

} // namespace admin::net
