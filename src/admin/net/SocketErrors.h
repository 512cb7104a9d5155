// The socket error codes the framed component reports (the WinSock numbers
// the remote copy has always shown), their texts, and how Qt's socket
// errors and the system's error numbers map onto them.
#pragma once
#include <QAbstractSocket>
#include <QString>

namespace admin::net {

enum SocketErrorCode : int {
    ErrBadAddress = 10014, // also a host that cannot be resolved
    ErrWouldBlock = 10035,
    ErrMessageTooLong = 10040, // a frame longer than the bound
    ErrConnectionReset = 10054,
    ErrTimedOut = 10060,
    ErrConnectionRefused = 10061,
};

// "Connection refused" for 10061, ...; "Unkown error was encountered!" for
// a code without a text.
QString SocketErrorText(int code);

// The code of a Qt socket error; `systemError` (errno right after the
// failing call) tells a reset from an orderly close and names network
// failures more closely. 0 for a close by the peer, which is no error.
int SocketErrorCodeOf(QAbstractSocket::SocketError error, int systemError);

} // namespace admin::net
