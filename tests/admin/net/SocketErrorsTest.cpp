// Qt's socket errors onto the codes the remote copy reports, and their texts.
#include "admin/net/SocketErrors.h"
#include <cerrno>
#include <gtest/gtest.h>

namespace {

using admin::net::SocketErrorCodeOf;
using admin::net::SocketErrorText;

// Runs a table of Qt socket errors, each paired with a system errno, through SocketErrorCodeOf,
// and gives the code each row expects to SocketErrorText. The errno decides between rows of the
// same Qt error: NetworkError gives 10065 with EHOSTUNREACH but 10050 with 0.
TEST(SocketErrors, QtErrorsMapOntoCodesWithTheirTexts)
{
    struct Case {
        QAbstractSocket::SocketError error;
        int systemError;
        int code;
        const char *text;
    };
    const Case cases[] = {
        {QAbstractSocket::ConnectionRefusedError, ECONNREFUSED, 10061, "Connection refused"},
        {QAbstractSocket::RemoteHostClosedError, ECONNRESET, 10054, "Connection reset by peer"},
        {QAbstractSocket::RemoteHostClosedError, 0, 0, nullptr}, // an orderly close is no error
        {QAbstractSocket::SocketTimeoutError, 0, 10060, "Connection timed out"},
        {QAbstractSocket::HostNotFoundError, 0, 10014, "Bad address"},
        {QAbstractSocket::NetworkError, EHOSTUNREACH, 10065, "No route to host"},
        {QAbstractSocket::NetworkError, 0, 10050, "Network is down"},
        {QAbstractSocket::AddressInUseError, 0, 10048, "Address already in use"},
        {QAbstractSocket::UnknownSocketError, 0, -1, "Unkown error was encountered!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.error));
        EXPECT_EQ(SocketErrorCodeOf(c.error, c.systemError), c.code);
        // A null text marks a row with no text to compare, as for code 0.
        if (c.text) {
            EXPECT_EQ(SocketErrorText(c.code), c.text);
        }
    }
    // No row above produces these two codes, so their texts are asked for directly.
    EXPECT_EQ(SocketErrorText(11004), "No Data");
    EXPECT_EQ(SocketErrorText(10035), "Operation would block");
}

} // namespace
