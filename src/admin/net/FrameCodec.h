// The framed packets of the remote backup service. A frame is an int32
// length (8 + payload size; 8 or less means no payload), an int32 packet
// id and the payload, integers little-endian. A component-streaming string
// (the login's user name and room) is byte 6, a one-byte length and ASCII
// characters; byte 12 and a four-byte length from 256 characters on; or
// byte 20, a four-byte length and UTF-8 bytes when any character is not ASCII.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace admin::net {

enum PacketId : qint32 {
    PacketNeedMoreData = 1,
    PacketNewStream = 2,
    PacketDenyStream = 4,
    PacketAcceptStream = 5,
    PacketStopReceivingStream = 6,
    PacketStopSendingStream = 7,
    PacketMessage = 8,
    PacketPing = 9,
    PacketPong = 10,
    PacketLogin = 11,
    PacketLoginRequest = 12,
    PacketDisconnectAll = 13,
    PacketDisconnectYou = 14,
    PacketKickYouOut = 15,
    PacketNameInUse = 16,
    PacketNotLetIn = 17,
    PacketAccept = 18,
    PacketStreamData = 19,
    PacketStreamReceived = 20,
    PacketNameList = 21,
    PacketClientJoin = 22,
    PacketClientLeave = 23,
    PacketFromClient = 24,
};

inline constexpr int FrameHeaderSize = 8;

// The 8-byte header of a frame with `payloadSize` bytes after it.
QByteArray MakeFrameHeader(qint32 packetId, qint32 payloadSize);

struct Frame {
    qint32 id = 0;
    QByteArray payload;
};

// Takes the first whole frame from the buffer, removing its bytes. Empty
// when the buffer holds only a tail (part of a header or of a payload).
// A frame whose payload would pass `maxPayload` sets *tooLong and takes
// nothing.
std::optional<Frame> ExtractPacket(QByteArray &buffer, qint64 maxPayload, bool *tooLong);

// The component-streaming form of a text, and its reading back.
QByteArray StreamText(const QString &text);
// Reads one streamed text at `pos`, advancing it; empty optional when the
// bytes are not one.
std::optional<QString> ReadStreamText(const QByteArray &bytes, qsizetype &pos);

} // namespace admin::net
