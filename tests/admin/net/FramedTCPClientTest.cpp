// The framed socket component against the test backup service: frames
// split and gathered by the network, frames without payload, every packet's
// event, streams both ways, pings, errors and the component's exceptions.
#include "admin/net/FrameCodec.h"
#include "admin/net/FramedTCPClient.h"
#include "admin/remote/BackupServer.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

using admin::net::FramedTCPError;
using admin::net::TFramedTCPClient;

namespace {

// Runs the event loop until done() holds or the time is up, so that network events are delivered
// while a test waits. The condition is asked once more at the end, so one that came true in the
// last round still counts. With a condition that never holds it is a plain pause that keeps
// handling events.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A client on a script of the service, recording what its events say.
struct Session {
    // Held by reference: the server must outlive the session, so the tests declare it first.
    admintest::BackupServer &server;
    TFramedTCPClient client;
    QStringList seen;
    QStringList errors;

    // Only sets the client up and connects nothing, so a test can still replace handlers, port,
    // host or room before start(). The handlers capture this, so a session must stay where it was
    // built. The service picks its script from the user name, as in "script:nopong".
    explicit Session(admintest::BackupServer &s, const QString &script) : server(s)
    {
        client.SetHost("127.0.0.1");
        client.SetPort(s.tcpPort());
        client.UserName = "script:" + script;
        client.Room = "camera";
        client.OnMessageCome = [this](const QString &m) { seen << "message " + m; };
        client.OnDisconnected = [this] { seen << "disconnected"; };
        // With this handler set, errors are recorded as code and text, such as "10061 Connection
        // refused"; without one the client throws them to the caller.
        client.OnError = [this](int, int code, const QString &text) { errors << QString::number(code) + " " + text; };
    }
    void start() { client.SetConnected(true); }
    // Looks for a whole entry, not a part of one: "message A" is not found in "message ABC".
    bool waitSeen(const QString &what, int timeoutMs = 10000)
    {
        return waitFor([&] { return seen.contains(what); }, timeoutMs);
    }
};

TEST(FramedTCPClient, FramesAsTheNetworkCutsThem)
{
    admintest::BackupServer server;
    ASSERT_TRUE(server.running());
    struct Case {
        const char *script;
        QStringList messages;
    };
    const Case cases[] = {
        {"two_in_one", {"message A", "message BC"}},    // two frames in one read
        {"three_reads", {"message abcdef"}},            // one frame over three reads
        {"split_header", {"message hi", "message yo"}}, // a read ends inside the header
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Session s(server, c.script);
        s.start();
        // Stops at the expected number of events or fails on the time limit, so a script that
        // sends too little ends the test here.
        ASSERT_TRUE(waitFor([&] { return s.seen.size() >= c.messages.size(); }));
        waitFor([] { return false; }, 200); // nothing more comes
        // The order and text are compared first and the count after, so an extra event shows up as
        // a wrong count and not as a wrong text.
        EXPECT_EQ(s.seen.mid(0, c.messages.size()), c.messages);
        EXPECT_EQ(s.seen.count(), c.messages.size());
    }
    EXPECT_TRUE(server.violations().isEmpty()) << server.violations().join("; ").toStdString();
}

TEST(FramedTCPClient, FramesOfLengthEightOrLessCarryNoPayloadAndPingsAreAnswered)
{
    admintest::BackupServer server;
    Session s(server, "short_frames");
    s.start();
    ASSERT_TRUE(s.waitSeen("message gata"));
    // The pings are answered without any handler in the test; the wait is for the third answer,
    // since the last message can be seen here before the service has read them all.
    ASSERT_TRUE(server.waitForEvent("answer", 3));
    for (const QJsonObject &a : server.events("answer")) EXPECT_EQ(a.value("id").toInt(), 10);
    // The pongs the service read are frames of exactly 8 bytes.
    for (const QJsonObject &o : server.log()) {
        if (o.value("dir") == "in" && o.value("id").toInt() == 10) {
            EXPECT_EQ(o.value("len").toInt(), 8);
        }
    }
    // The short frames themselves must leave no trace among the events, only the closing message.
    EXPECT_EQ(s.seen, QStringList{"message gata"});
}

TEST(FramedTCPClient, EveryPacketRaisesItsEvent)
{
    admintest::BackupServer server;
    Session s(server, "events");
    // The returned handler outlives this call, so it keeps the pointer by value; the names are
    // literals and stay valid.
    auto note = [&](const char *name) { return [&s, name] { s.seen << name; }; };
    s.client.OnServerAccept = note("accept");
    s.client.OnServerNeedMoreData = note("need more");
    s.client.OnServerDenyStream = note("deny");
    s.client.OnServerAcceptStream = note("accept stream");
    s.client.OnServerStopReceivingStream = note("stop receiving");
    s.client.OnServerStopSendingStream = note("stop sending");
    s.client.OnServerReceivedStream = note("received");
    s.client.OnNameListReceived = [&](const QStringList &l) { s.seen << "names " + l.join(","); };
    s.client.OnAClientJoin = [&](const QString &n) { s.seen << "join " + n; };
    s.client.OnAClientLeave = [&](const QString &n) { s.seen << "leave " + n; };
    s.client.OnPacketFromClient = [&](const QString &n, const QByteArray &d) { s.seen << "from " + n + " " + d; };
    s.start();
    ASSERT_TRUE(s.waitSeen("message gata"));
    // The closing message comes last in the script, so once it is seen all earlier events are in
    // the list and the order can be compared in full.
    EXPECT_EQ(s.seen,
              (QStringList{"accept", "need more", "deny", "accept stream", "stop receiving", "stop sending", "received",
                           "names ANA,ION", "join MARIA", "leave VASILE", "from DAN date", "message gata"}));
}

TEST(FramedTCPClient, UnknownIdsReachTheirEvent)
{
    admintest::BackupServer server;
    Session s(server, "unknown");
    s.client.OnUnknownPacketID = [&](const QByteArray &d, qint32 id) { s.seen << QString("%1 %2").arg(id).arg(d); };
    s.start();
    ASSERT_TRUE(waitFor([&] { return s.seen.size() >= 2; }));
    // The second entry ends in a space because that packet has an id but an empty payload: the
    // event is raised for it all the same.
    EXPECT_EQ(s.seen, (QStringList{"99 xyz", "3 "}));
}

TEST(FramedTCPClient, PacketsThirteenToSeventeenDisconnectThenRaiseTheirEvent)
{
    admintest::BackupServer server;
    struct Case {
        int id;
        const char *event;
    };
    const Case cases[] = {{13, "all"}, {14, "you"}, {15, "kick"}, {16, "name in use"}, {17, "not let in"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Session s(server, QString("control:%1").arg(c.id));
        auto note = [&s](const char *name) { return [&s, name] { s.seen << name; }; };
        s.client.OnServerDisconnectAll = note("all");
        s.client.OnServerDisconnectYou = note("you");
        s.client.OnServerKickYouOut = note("kick");
        s.client.OnServerNameInUse = note("name in use");
        s.client.OnServerNotLetIn = note("not let in");
        // Acceptance comes while the connection is still up, which shows that the later disconnect
        // is the work of the control packet.
        s.client.OnServerAccept = [&] { EXPECT_TRUE(s.client.Connected()); };
        s.start();
        ASSERT_TRUE(s.waitSeen(c.event));
        // The exact list fixes the order: the client is already disconnected when the packet's own
        // event runs, and each of the two is raised once.
        EXPECT_EQ(s.seen, (QStringList{"disconnected", c.event}));
        EXPECT_FALSE(s.client.Connected());
    }
}

TEST(FramedTCPClient, StreamOffersAcceptedRefusedAndWithoutDataInfo)
{
    admintest::BackupServer server;
    struct Case {
        const char *info;
        bool accept;
        int answer;
    };
    // The answer is the packet id the service reads back: 5 for an accepted offer, 4 for a refused
    // one. An offer with empty info is still a valid offer.
    const Case cases[] = {{"", true, 5}, {"\"raspuns\"", true, 5}, {"\"raspuns\"", false, 4}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        Session s(server, QString("offer:%1").arg(c.info));
        // A start value that no case uses, so a handler that never ran is told apart from an offer
        // with empty info.
        QString info = "unset";
        s.client.OnNewStreamComing = [&](qint32 size, const QString &i, bool &accept) {
            EXPECT_EQ(size, 5);
            info = i;
            accept = c.accept;
        };
        s.start();
        // The server is shared by the cases and its events add up, so case n waits for the n-th
        // answer in total and the last one is its own.
        ASSERT_TRUE(server.waitForEvent("answer", ++n));
        EXPECT_EQ(server.events("answer").last().value("id").toInt(), c.answer);
        EXPECT_EQ(info, c.info);
        if (c.accept) {
            EXPECT_EQ(s.client.IncomingSize(), 5);
            EXPECT_EQ(s.client.IncomingDataInfo(), c.info);
        }
    }
}

TEST(FramedTCPClient, StreamsOfSeveralChunksBothWays)
{
    admintest::BackupServer server;
    Session s(server, "echo_stream");
    QByteArray data(200000, '\0');
    // Neighbouring bytes differ (0, 221, 187...) and the pattern repeats every 2048 bytes. A chunk
    // of 65535 is no multiple of that, so a chunk lost, doubled or out of place changes the hash.
    // The largest product, 199999 * 7919, still fits in an int.
    for (int i = 0; i < data.size(); ++i) data[i] = char((i * 7919) >> 3);
    QBuffer out(&data);
    out.open(QIODevice::ReadOnly);
    QByteArray back;
    bool accepted = false;
    // Sends one chunk for each request of the service. The check for the end is needed because
    // SendStreamChunk throws when the stream has nothing left.
    auto sendMore = [&] {
        if (!out.atEnd()) s.client.SendStreamChunk(&out, 65535);
    };
    // The offer waits for the login to be accepted; the first chunk then waits for the offer to be
    // accepted, and each further one for a request.
    s.client.OnServerAccept = [&] { s.client.OfferStream(qint32(data.size()), "\"trimit\""); };
    s.client.OnServerAcceptStream = sendMore;
    s.client.OnServerNeedMoreData = sendMore;
    s.client.OnServerReceivedStream = [&] { s.seen << "delivered"; };
    s.client.OnNewStreamComing = [&](qint32, const QString &, bool &a) { a = accepted = true; };
    s.client.OnPacketCome = [&](const QByteArray &chunk) {
        back += chunk;
        // The receiving side sets the pace: the next chunk is asked for only while fewer bytes
        // have come than were offered. Without the request the service's stream would stall.
        if (s.client.IncomingReceived() < s.client.IncomingSize()) s.client.RequestMoreData();
    };
    s.client.OnStreamReceived = [&](qint32 size, const QString &info) {
        s.seen << QString("got %1 %2").arg(size).arg(info);
    };
    s.start();
    ASSERT_TRUE(s.waitSeen("got 200000 \"trimit\""));
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(s.seen.contains("delivered"));
    EXPECT_EQ(QCryptographicHash::hash(back, QCryptographicHash::Sha256),
              QCryptographicHash::hash(data, QCryptographicHash::Sha256));
    ASSERT_TRUE(server.waitForEvent("stream"));
    // 200000 bytes in chunks of 65535 make three full ones (196605 bytes) and a last one of 3395.
    EXPECT_EQ(server.events("stream").first().value("chunks").toInt(), 4);
    EXPECT_TRUE(server.violations().isEmpty()) << server.violations().join("; ").toStdString();
}

TEST(FramedTCPClient, MissedPongsRaiseOnTimeOutFromTheSecondTick)
{
    admintest::BackupServer server;
    Session s(server, "nopong");
    s.client.SetMaxPing(3600000); // the ticks are driven by hand
    int timeouts = 0;
    s.client.OnTimeOut = [&] { ++timeouts; };
    s.start();
    // The first tick has no unanswered ping behind it, so it raises nothing; the second and third
    // each find one missed. Hence two missed pings after three ticks, and the connection is kept.
    const int expected[] = {0, 1, 2};
    for (int tick = 0; tick < 3; ++tick) {
        s.client.PingTick();
        EXPECT_EQ(timeouts, expected[tick]) << tick;
    }
    EXPECT_EQ(s.client.MissedPings(), 2);
    EXPECT_TRUE(s.client.Connected());
}

TEST(FramedTCPClient, RefusedAndResetConnectionsReportTheirTexts)
{
    admintest::BackupServer server;
    {
        // Listening and closing again yields a port number on which nobody answers, so the
        // connection is refused.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Session s(server, "none");
        s.client.SetPort(port);
        s.start();
        ASSERT_TRUE(waitFor([&] { return !s.errors.isEmpty(); }));
        EXPECT_EQ(s.errors, QStringList{"10061 Connection refused"});
        // A connection that never came up still raises the disconnected event.
        EXPECT_EQ(s.seen, QStringList{"disconnected"});
        EXPECT_FALSE(s.client.Connected());
    }
    {
        Session s(server, "reset");
        s.start();
        ASSERT_TRUE(waitFor([&] { return !s.errors.isEmpty() || !s.client.Connected(); }));
        EXPECT_EQ(s.errors, QStringList{"10054 Connection reset by peer"});
        EXPECT_FALSE(s.client.Connected());
    }
    {
        Session s(server, "none");
        s.client.SetHost("nu.exista.invalid");
        s.start();
        // No wait here: a host name that can't be resolved is reported before start() returns,
        // unlike a refusal, which arrives through the event loop. Names ending in .invalid are
        // reserved and never resolve.
        EXPECT_EQ(s.errors, QStringList{"10014 Bad address"});
        EXPECT_FALSE(s.client.Connected());
    }
}

TEST(FramedTCPClient, AFrameFarTooLongClosesTheConnection)
{
    admintest::BackupServer server;
    Session s(server, "toolong");
    s.start();
    ASSERT_TRUE(waitFor([&] { return !s.errors.isEmpty(); }));
    EXPECT_EQ(s.errors, QStringList{"10040 Message too long"});
    EXPECT_FALSE(s.client.Connected());
    // Nothing of the overlong frame may reach the message event; other entries, such as the
    // disconnect, are allowed.
    EXPECT_TRUE(s.seen.filter("message").isEmpty());
}

TEST(FramedTCPClient, ANestedEventLoopNeitherLosesNorRepeatsFrames)
{
    admintest::BackupServer server;
    Session s(server, "nested");
    bool waited = false;
    // For "unu" the handler doesn't return until "trei" is in, so the later frames must be
    // dispatched from the inner loop while the first is still being handled. Dispatching() has to
    // hold at both depths.
    s.client.OnMessageCome = [&](const QString &m) {
        s.seen << m;
        EXPECT_TRUE(s.client.Dispatching());
        if (m == "unu") {
            // The event waits in a loop of its own for the frames after it.
            waited = waitFor([&] { return s.seen.contains("trei"); });
        }
    };
    s.start();
    ASSERT_TRUE(waitFor([&] { return s.seen.size() >= 3; }));
    // Leaves time for a frame handled in the inner loop to turn up again once the outer one goes
    // on.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(waited);
    EXPECT_EQ(s.seen, (QStringList{"unu", "doi", "trei"}));
}

TEST(FramedTCPClient, AnExceptionFromAnEventDropsOnlyItsOwnFrame)
{
    admintest::BackupServer server;
    Session s(server, "burst");
    s.client.OnMessageCome = [&](const QString &m) {
        // Thrown before the text is recorded, so "rau" is missing from the list. The client must
        // hold the exception back: the next frame still arrives and the connection stays up.
        if (m == "rau") throw std::runtime_error("rau");
        s.seen << m;
    };
    s.start();
    ASSERT_TRUE(waitFor([&] { return s.seen.size() >= 2; }));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(s.seen, (QStringList{"unu", "trei"}));
    EXPECT_TRUE(s.client.Connected());
}

TEST(FramedTCPClient, ExceptionsRaisedBeforeAnyNetworkUse)
{
    TFramedTCPClient client;
    client.SetHost("127.0.0.1");
    client.SetPort(1);
    // Turns the outcome into one text to compare, with a text of its own when nothing is thrown.
    // Other exception types pass through and fail the test.
    auto text = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const FramedTCPError &e) {
            return e.text();
        }
        return QString("no exception");
    };
    client.UserName = "096a@b.ro";
    EXPECT_EQ(text([&] { client.SetConnected(true); }), "Room and username must be specified before connecting!");
    client.UserName.clear();
    // The reverse of the case above: now the room is set and the user name is empty, so each is
    // shown to be required by itself.
    client.Room = "x";
    EXPECT_EQ(text([&] { client.SetConnected(true); }), "Room and username must be specified before connecting!");
    EXPECT_FALSE(client.Connected());
    // Without OnError an error reaches the caller as an exception.
    client.UserName = "096a@b.ro";
    client.SetHost("nu.exista.invalid");
    EXPECT_EQ(text([&] { client.SetConnected(true); }), "Bad address");
    EXPECT_FALSE(client.Connected());
    // The stream is checked before the connection, so these two errors come even though the client
    // isn't connected.
    EXPECT_EQ(text([&] { client.SendStreamChunk(nullptr, 10); }), "Error, invalid stream while trying to send!");
    QByteArray bytes("abc");
    QBuffer done(&bytes);
    done.open(QIODevice::ReadOnly);
    // Position 3 of 3 bytes: the stream is open and valid but has nothing left to send.
    done.seek(3);
    EXPECT_EQ(text([&] { client.SendStreamChunk(&done, 10); }),
              "Error while sending stream! Stream position is in the end of the stream!");

    // Host and port stay while connected unless changes are allowed.
    admintest::BackupServer server;
    Session s(server, "nopong");
    s.start();
    EXPECT_EQ(text([&] { s.client.SetHost("127.0.0.2"); }), "Can not change the Host while connected");
    EXPECT_EQ(text([&] { s.client.SetPort(1); }), "Can not change the Port while connected");
    // A refused change must leave the old value in place and the connection up.
    EXPECT_EQ(s.client.Host(), "127.0.0.1");
    EXPECT_TRUE(s.client.Connected());
}

TEST(FramedTCPClient, TheLoginCarriesUserNameAndRoomAsStreamedStrings)
{
    admintest::BackupServer server;
    Session s(server, "nopong");
    // A room outside ASCII and 303 characters long, so that it takes neither the short nor the
    // ASCII form that the user name does.
    s.client.Room = QString("ș").repeated(3) + QString(300, 'x');
    s.start();
    // The login arrives as two events: the first is used for its raw bytes, the last for the
    // decoded user and room. In the raw text, 0d is 13, the length of "script:nopong".
    ASSERT_TRUE(server.waitForEvent("login", 2));
    const QJsonObject login = server.events("login").last();
    EXPECT_EQ(login.value("user").toString(), "script:nopong");
    EXPECT_EQ(login.value("room").toString(), s.client.Room);
    // A short ASCII text: byte 6 and a one-byte length.
    EXPECT_TRUE(server.events("login").first().value("raw").toString().startsWith("060d736372697074"));
    EXPECT_TRUE(server.violations().isEmpty()) << server.violations().join("; ").toStdString();

    qsizetype pos = 0;
    const QByteArray longAscii = admin::net::StreamText(QString(300, 'a'));
    // From 256 characters on, the length no longer fits in one byte: 0c is followed by four bytes,
    // lowest first, and 2c 01 00 00 is 0x12c, or 300.
    EXPECT_EQ(longAscii.left(5), QByteArray::fromHex("0c2c010000"));
    EXPECT_EQ(admin::net::ReadStreamText(longAscii, pos), QString(300, 'a'));
    // Reading moves the position past the text, here 5 bytes of header and 300 of text, so that a
    // following string can be read from there.
    EXPECT_EQ(pos, longAscii.size());
}

} // namespace
