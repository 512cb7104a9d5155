// The remote copy's account rules, request and reply files, without a
// network.
#include "admin/RemoteAccount.h"
#include "admin/RemoteCommandFile.h"
#include "admin/StoredCopies.h"
#include "support/Files.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The accepted and refused addresses sit close to each limit, so a shift of one in a length check
// shows. Blanks are refused, while underscore, hyphen and dot pass before the "@" and a hyphen
// passes after it; the last address fails for want of a dot.
TEST(RemoteAccount, EmailAddresses)
{
    struct Case {
        const char *email;
        bool valid;
    };
    const Case cases[] = {
        {"ana@primarie.ro", true},  {"an@primarie.ro", false}, // 2 characters before "@"
        {"ana@mail.com", true},                                // a word, a dot and three letters
        {"ana@mail.co.uk", false},                             // more than 3 after the first dot
        {"ana@a.ro", false},                                   // fewer than 5 after "@"
        {"ana pop@mail.ro", false}, {"ana_p-o.p@mail-x.ro", true}, {"ana@mailro", false},
    };
    for (const Case &c : cases) EXPECT_EQ(admin::IsValidEmail(c.email), c.valid) << c.email;
}

TEST(RemoteAccount, AddressFile)
{
    struct Case {
        QByteArray text;
        const char *address;
    };
    const Case cases[] = {
        {"1.2.3\r\n", "1.2.3"}, // 5 characters, 7 with the line break
        {"", ""},
        {QByteArray(30, '1'), ""},
        {"  10.0.0.7  \r\n\r\n", "10.0.0.7"},
        {"10.0.0.7\r\nrezerva.ro\r\n", ""}, // 22 characters with both breaks
        {"a.b\r\n", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(admin::AddressFromFile(c.text), c.address) << c.text.toStdString();
}

TEST(RemoteAccount, RoomAndCredentials)
{
    // A password of 2 characters and a 12-character "<locality>/<county>".
    const QString room = admin::LoginRoom("AB", "SAT  MIC", "ALBA");
    // Two fixed fields: the password padded to 40 characters (2 + 38) and the place padded to 100
    // (12 + 88). The double blank inside the locality is reduced to one before padding, otherwise
    // the place would take 13.
    EXPECT_EQ(room.size(), 140);
    EXPECT_EQ(room, "AB" + QString(38, ' ') + "SAT MIC/ALBA" + QString(88, ' '));
    EXPECT_EQ(admin::LoginUserName("ana@mail.ro"), "096ana@mail.ro");
    EXPECT_EQ(admin::EncodeCredential("A"), "065");
    // Three decimal digits per character. The ş counts as one byte, 186, not as the two bytes of
    // UTF-8.
    EXPECT_EQ(admin::EncodeCredential("Aş"), "065186");
    EXPECT_EQ(admin::DecodeCredential("065186"), "Aş");
    // Decoding refuses a length that is not a multiple of three, and below a number too large for
    // a byte, with an empty result in both cases.
    EXPECT_EQ(admin::DecodeCredential("06"), "");
    EXPECT_EQ(admin::DecodeCredential("999"), "");
}

TEST(RemoteCommandFile, RequestLinesThenAttachedBytes)
{
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("Srv"), "ARHIVA");
    const QString request = dir.filePath("Comanda0.cmd");
    // CR and LF each turn into a blank, so a value cannot start a line of its own in the request.
    // The file that does not exist is passed over without failing the call.
    ASSERT_TRUE(admin::WriteRequestFile(request, {admin::CommandLine("/PUT_FILE", "a\r\nb\nc")},
                                        {dir.filePath("Srv"), dir.filePath("lipsa")}));
    // The attachment is announced by bare file name and size, and its bytes follow directly after
    // /END.
    EXPECT_EQ(testsupport::readFile(request), QByteArray("/PUT_FILE a  b c\r\n#ATTACH Srv : 6\r\n/END\r\nARHIVA"));
    // Without a value no trailing blank is added.
    EXPECT_EQ(admin::CommandLine("/INFO"), "/INFO");
}

// Every size and name must be checked before the first file is written, because a refused reply
// may not leave part of its attachments behind.
TEST(RemoteCommandFile, RepliesAndTheirAttachments)
{
    struct Case {
        const char *why;
        QByteArray reply;
        bool ok;
        QStringList written; // name=bytes
    };
    // Attachments are counted back from the end: sizes 10 and 20 take the last 30 bytes, so the
    // "XX" after /END belongs to neither. The sizes -2 and 4 add up to 2, which would fit, so each
    // must be checked alone. In the last two cases the sum passes the largest 64-bit value, and a
    // wrapped negative total would look small enough.
    const Case cases[] = {
        {"two attachments are the last bytes",
         "/PASS OK\r\n#ATTACH a : 10\r\n#ATTACH b : 20\r\n/END\r\nXX0123456789abcdefghijklmnopqrst",
         true,
         {"a=0123456789", "b=abcdefghijklmnopqrst"}},
        {"a folder part is dropped", "#ATTACH ../x/..\\c.txt : 2\r\n/END\r\nok", true, {"c.txt=ok"}},
        {"/PASS NO extracts nothing", "/PASS NO\r\n#ATTACH a : 2\r\n/END\r\nok", true, {}},
        {"negative size", "#ATTACH a : -2\r\n#ATTACH b : 4\r\n/END\r\nokok", false, {}},
        {"sizes past the end", "#ATTACH a : 5\r\n/END\r\nok", false, {}},
        {"the header's bytes are no attachment", "#ATTACH a : 12\r\n/END\r\nok", false, {}},
        {"name ..", "#ATTACH .. : 2\r\n/END\r\nok", false, {}},
        {"empty name", "#ATTACH  : 2\r\n/END\r\nok", false, {}},
        {"no /END", "#ATTACH a : 2\r\nok", false, {}},
        {"sizes whose sum overflows", "#ATTACH a : 2\r\n#ATTACH b : 9223372036854775807\r\n/END\r\nok", false, {}},
        {"the second of two past the end",
         "#ATTACH a : 2\r\n#ATTACH b : 9223372036854775806\r\n/END\r\nokok",
         false,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        const QString temp = dir.filePath("Temp");
        QDir().mkpath(temp);
        testsupport::writeFile(dir.filePath("Primit0.cmd"), c.reply);
        const admin::ReplyContent r = admin::ParseReply(dir.filePath("Primit0.cmd"), temp);
        EXPECT_EQ(r.ok, c.ok);
        // A refused reply leaves a namesake of its attachments as it was.
        if (!c.ok) {
            testsupport::writeFile(temp + "/a", "old");
            // The first parse removed the reply, so it is written again for the second.
            testsupport::writeFile(dir.filePath("Primit0.cmd"), c.reply);
            EXPECT_FALSE(admin::ParseReply(dir.filePath("Primit0.cmd"), temp).ok);
            EXPECT_EQ(testsupport::readFile(temp + "/a"), "old");
            // Taken away so that the list below holds only what the reply itself wrote.
            QFile::remove(temp + "/a");
        }
        QStringList written;
        // Names come sorted, which is why the expected lists are in alphabetical order.
        for (const QString &name : QDir(temp).entryList(QDir::Files))
            written << name + "=" + testsupport::readFile(temp + "/" + name);
        EXPECT_EQ(written, c.written);
        // The reply file is consumed whether it was accepted or refused, and nothing else may be
        // left beside the Temp folder.
        EXPECT_FALSE(QFile::exists(dir.filePath("Primit0.cmd")));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }
}

// Keys and values are read without regard to case, as "/pass ok" shows, and the blanks around a
// message are cut.
TEST(RemoteCommandFile, ReplyKeys)
{
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("r"),
                           "/pass ok\r\n/CODCONF NO\r\n/MSG_DLG  Bine ati venit \r\n/MSG_DLG\r\n/END\r\n");
    const admin::ReplyContent r = admin::ParseReply(dir.filePath("r"), dir.path());
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.passwordWrong);
    EXPECT_EQ(r.codeDue, 1);
    // A line without a blank keeps the value of the line before it.
    EXPECT_EQ(r.messages, (QStringList{"Bine ati venit", "Bine ati venit"}));
}

} // namespace

namespace {

TEST(StoredCopies, DaysSinceTheEndOf1899AsDateAndTime)
{
    struct Case {
        double days;
        const char *when;
    };
    // The whole part counts days and the fraction is the time of day: 0.5 is noon and 0.25 is
    // 06:00. The third fraction is not exact in a double, yet must give the full second.
    const Case cases[] = {
        {0.0, "30.12.1899 00:00:00"},
        {1.5, "31.12.1899 12:00:00"},
        {44629.60434027778, "09.03.2022 14:30:15"}, // 14:30:15 is 52215 s of 86400
        {44630.25, "10.03.2022 06:00:00"},
    };
    for (const Case &c : cases) EXPECT_EQ(admin::FromDays(c.days).toString("dd.MM.yyyy HH:mm:ss"), c.when) << c.days;
}

} // namespace
