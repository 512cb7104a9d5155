// Socket error texts and the mapping of Qt's errors onto their codes.
#include "admin/net/SocketErrors.h"
#include <QHash>
#include <cerrno>

namespace admin::net {

QString SocketErrorText(int code)
{
    // Built on the first call and kept for the life of the program. The values are string
    // literals, so the stored pointers stay valid.
    static const QHash<int, const char *> texts = {
        {10004, "Interrupted system call"},
        {10009, "Bad file number"},
        {10013, "Permission denied"},
        {10014, "Bad address"},
        {10022, "Invalid argument"},
        {10024, "Too many open files"},
        {10035, "Operation would block"},
        {10036, "Operation now in progress"},
        {10037, "Operation already in progress"},
        {10038, "Socket operation on non-socket"},
        {10039, "Destination address required"},
        {10040, "Message too long"},
        {10041, "Protocol wrong type for socket"},
        {10042, "Protocol not available"},
        {10043, "Protocol not supported"},
        {10044, "Socket type not supported"},
        {10045, "Operation not supported on socket"},
        {10046, "Protocol family not supported"},
        {10047, "Address family not supported by protocol family"},
        {10048, "Address already in use"},
        {10049, "Can't assign requested address"},
        {10050, "Network is down"},
        {10051, "Network is unreachable"},
        {10052, "Network dropped connection on reset"},
        {10053, "Software caused connection abort"},
        {10054, "Connection reset by peer"},
        {10055, "No buffer space available"},
        {10056, "Socket is already connected"},
        {10057, "Socket is not connected"},
        {10058, "Can't send after socket shutdown"},
        {10059, "Too many references: can't splice"},
        {10060, "Connection timed out"},
        {10061, "Connection refused"},
        {10062, "Too many levels of symbolic links"},
        {10063, "File name too long"},
        {10064, "Host is down"},
        {10065, "No route to host"},
        {10066, "Directory not empty"},
        {10067, "Too many processes"},
        {10068, "Too many users"},
        {10069, "Disk quota exceeded"},
        {10070, "Stale NFS file handle"},
        {10071, "Too many levels of remote in path"},
        {10091, "Network sub-system is unusable"},
        {10092, "WinSock DLL cannot support this application"},
        {10093, "WinSock not initialized"},
        {11001, "Host not found"},
        {11002, "Non-authoritative host not found"},
        {11003, "Non-recoverable error"},
        {11004, "No Data"},
    };
    const auto it = texts.constFind(code);
    // Codes without an entry, such as the -1 from SocketErrorCodeOf, get the general text, so a
    // caller always has something to show.
    return it == texts.constEnd() ? QStringLiteral("Unkown error was encountered!") : QString::fromLatin1(*it);
}

namespace {

// Maps by the system's symbolic names because the numbers behind them differ between platforms. 0
// means that no code is known, and each caller then puts in its own fallback.
int codeOfErrno(int e)
{
    switch (e) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EMSGSIZE: return 10040;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    // Writing to a connection that the other end has closed gives EPIPE; it is reported as a
    // reset, in line with the test for RemoteHostClosedError below.
    case EPIPE: return 10054;
    case ENOBUFS: return 10055;
    case ENOTCONN: return 10057;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return 0;
    }
}

} // namespace

int SocketErrorCodeOf(QAbstractSocket::SocketError error, int systemError)
{
    // Where Qt's error is specific enough the code is fixed and `systemError` is ignored. It is
    // consulted only for a close by the remote host, for the broad NetworkError and for errors
    // without a case of their own.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return ErrConnectionRefused;
    // The result decides the path in TFramedTCPClient: 0 leads to handleDisconnect, which may
    // reconnect and raises no OnError, while 10054 goes through reportError.
    case QAbstractSocket::RemoteHostClosedError:
        // Qt reads a reset as an orderly close; the system's error number
        // of the failed read or write still tells them apart.
        return systemError == ECONNRESET || systemError == EPIPE ? ErrConnectionReset : 0;
    // The same code that connectSocket reports when its own lookup finds no address, so an
    // unresolved host reads "Bad address" either way.
    case QAbstractSocket::HostNotFoundError: return ErrBadAddress;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::SocketTimeoutError: return ErrTimedOut;
    case QAbstractSocket::DatagramTooLargeError: return ErrMessageTooLong;
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
    case QAbstractSocket::UnfinishedSocketOperationError: return 10036;
    case QAbstractSocket::NetworkError: {
        // The system's number names the cause where it can: EHOSTUNREACH gives 10065, "No route to
        // host". A number without a mapping, 0 included, falls back to 10050, "Network is down".
        const int c = codeOfErrno(systemError);
        return c ? c : 10050;
    }
    default: {
        // The fallback must not be 0 here, since the client would take that for an orderly close
        // by the peer and the error would never reach OnError.
        const int c = codeOfErrno(systemError);
        return c ? c : -1; // "Unkown error was encountered!"
    }
    }
}

} // namespace admin::net
