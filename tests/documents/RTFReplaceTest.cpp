// The RTF template engine: header and body, repeated lines, the upper-case
// and empty-value rules, escaping, numbered output names, page breaks and
// marker replacement; a filled document read back through LibreOffice; a
// document the disk refuses is never ended nor shown.
#include "documents/RTFReplace.h"
#include "platform/Cp1250.h"
#include "platform/PlatformError.h"
#include "platform/ShellOpen.h"
#include "support/Files.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::writeFile;

namespace {

QString fixture() { return QString(TEST_SOURCE_DIR) + "/fixtures/Sample.rtf"; }

QStringList readLines(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QStringList lines = cp1250::decode(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

struct Filled {
    QStringList lines;
};

// Fills the sample template with the given pairs as one page.
QStringList fill(const QString &dir, const QList<QPair<QString, QString>> &pairs)
{
    TRTFReplace r;
    r.RTFSursa = fixture();
    r.RTFDest = dir + "/out.rtf";
    EXPECT_TRUE(r.BeginDoc(false));
    for (const auto &p : pairs) r.AddPair(p.first, p.second);
    r.AppendBody(1);
    r.EndDoc();
    return readLines(r.RTFDest);
}

TEST(RTFReplace, ReplacementRules)
{
    QTemporaryDir dir;
    struct Case {
        QList<QPair<QString, QString>> pairs;
        QString expectLine;
    } cases[] = {
        // Upper-cased for a placeholder written in capitals longer than 4.
        {{{"[NUMEP]", "ion pop"}, {"[CNP]", "abc"}}, "Contribuabil: ION POP CNP abc\\par"},
        {{{"[numep]", "Ion"}}, "Contribuabil: ION CNP [Cnp]\\par"},
        // Empty value: ten dots; a key absent from the template changes nothing.
        {{{"[NUMEP]", ""}, {"[ABSENT]", "x"}}, "Contribuabil: .......... CNP [Cnp]\\par"},
        // Braces become parentheses; S and T cedilla (or comma below) are
        // escaped (hex escapes are case-blind, so upper-casing keeps them).
        {{{"[Cnp]", "x{y}"}, {"[NUMEP]", "\u0218TEF\u0162"}}, "Contribuabil: \\'AATEF\\'DE CNP x(y)\\par"},
        // Short placeholders never upper-case; a value holding its key is not replaced again.
        {{{"[Judet]", "cluj [Judet]"}}, "\\pard\\plain\\f0\\fs24 Primaria [COMUNA] judetul cluj [Judet]\\par"},
        // A value holding a later key has it replaced in turn; an earlier key stays.
        {{{"[COMUNA]", "X"}, {"[Judet]", "[COMUNA] si [Cnp]"}, {"[Cnp]", "7"}},
         "\\pard\\plain\\f0\\fs24 Primaria X judetul [COMUNA] si 7\\par"},
        // Among many pairs only the line's own keys count.
        {{{"[K1]", "a"}, {"[K2]", "b"}, {"[K3]", "c"}, {"[K4]", "d"}, {"[numep]", "Ana"}, {"[K5]", "e"}},
         "Contribuabil: ANA CNP [Cnp]\\par"},
    };
    for (const auto &k : cases) {
        const QStringList lines = fill(dir.path(), k.pairs);
        EXPECT_TRUE(lines.contains(k.expectLine)) << k.expectLine.toStdString() << "\n"
                                                  << lines.join("\n").toStdString();
    }
}

TEST(RTFReplace, RepeatedKeyRepeatsItsLine)
{
    QTemporaryDir dir;
    const QStringList lines = fill(dir.path(), {{"[SUMA]", "10"},
                                                {"[SUMA]", "20"},
                                                {"[SUMA]", "30"},
                                                {"[ROL]", "77"},
                                                {"[GRUPA]", "Paza"},
                                                {"[TOTAL]", "60"}});
    // clang-format off
    const QStringList expected = {
        "{\\rtf1\\ansi\\ansicpg1250\\deff0", "{\\fonttbl{\\f0 Times New Roman;}}",
        "\\pard\\plain\\f0\\fs24 Primaria [COMUNA] judetul [Judet]\\par", "Contribuabil: [NUMEP] CNP [Cnp]\\par",
        "{\\b Situatie}\\par", "Grupa PAZA suma 10 rol 77\\par", "Grupa PAZA suma 20 rol 77\\par",
        "Grupa PAZA suma 30 rol 77\\par", "Total: 60 lei\\par", "}"};
    // clang-format on
    EXPECT_EQ(lines, expected);

    // Two repeated keys on one line (not supported) still end.
    const QStringList two = fill(dir.path(), {{"[SUMA]", "1"}, {"[SUMA]", "2"}, {"[GRUPA]", "a"}, {"[GRUPA]", "b"}});
    EXPECT_LE(two.size(), expected.size());
}

TEST(RTFReplace, PagesMarkerAndFailures)
{
    QTemporaryDir dir;
    TRTFReplace r;
    r.RTFSursa = fixture();
    r.RTFDest = dir.filePath("pages.rtf");
    ASSERT_TRUE(r.BeginDoc());
    r.AddPair("[TOTAL]", "1");
    r.AppendBody();
    r.PageBreak();
    r.AddPair("[TOTAL]", "2");
    r.AppendBody();
    r.EndDoc();
    const QStringList lines = readLines(r.RTFDest);
    EXPECT_EQ(lines.count("{\\rtf1\\ansi\\ansicpg1250\\deff0"), 1);
    EXPECT_EQ(lines.count(" \\par \\page "), 1);
    EXPECT_EQ(lines.count("}"), 1);
    EXPECT_EQ(lines.last(), "}");
    EXPECT_TRUE(lines.contains("Total: 1 lei\\par"));
    EXPECT_TRUE(lines.contains("Total: 2 lei\\par"));

    // Marker: unchanged up to the marker line, values as stored from there on.
    r.RTFDest = dir.filePath("marker.rtf");
    r.AddPair("[grupa]", "");
    r.AddPair("[NUMEP]", "pop");
    r.ReplaceFrom("{\\b");
    r.EndDoc();
    const QStringList m = readLines(r.RTFDest);
    EXPECT_TRUE(m.contains("Contribuabil: [NUMEP] CNP [Cnp]\\par"));
    EXPECT_TRUE(m.contains("Grupa  suma [SUMA] rol [ROL]\\par"));
    EXPECT_EQ(m.mid(m.size() - 2), QStringList({"}", "}"}));

    // Templates it cannot use.
    writeFile(dir.filePath("nopard.rtf"), "{\\rtf1 hello}\r\n");
    r.RTFSursa = dir.filePath("nopard.rtf");
    r.RTFDest = dir.filePath("never.rtf");
    EXPECT_FALSE(r.BeginDoc());
    EXPECT_FALSE(QFile::exists(r.RTFDest));
    r.RTFSursa = dir.filePath("missing.rtf");
    EXPECT_FALSE(r.BeginDoc());
    r.RTFSursa.clear();
    EXPECT_FALSE(r.BeginDoc());
}

// Replacing from a marker: every pair in order replaces all places of its
// key, as stored, without regard to case; a value may bring in a later key
// (replaced in turn) or its own (left); a key made across a value's edge is
// found like any other; lines before the marker stay.
TEST(RTFReplace, ReplaceFromTriesEveryPairInOrder)
{
    struct Case {
        const char *what;
        QList<QPair<QString, QString>> pairs;
        const char *line, *expected;
    };
    const Case cases[] = {
        {"all places, any case", {{"[A]", "1"}}, "x [A] [a] y", "x 1 1 y"},
        {"a value with a later key", {{"[A]", "<[B]>"}, {"[B]", "2"}}, "[A]", "<2>"},
        {"a value with an earlier key", {{"[B]", "2"}, {"[A]", "<[B]>"}}, "[A]", "<[B]>"},
        {"a value with its own key", {{"[A]", "[A]!"}}, "[A] [A]", "[A]! [A]!"},
        {"the same key twice", {{"[A]", "[A]"}, {"[A]", "z"}}, "[A]", "z"},
        {"a key made across the value's edge", {{"[A]", "[B"}, {"[B]", "3"}}, "[A]]", "3"},
        {"keys of several lengths", {{"[NR]", "7"}, {"[NUMEP]", "Pop"}, {"[N1]", "x"}}, "[NUMEP] [NR][N1]", "Pop 7x"},
        {"no key", {{"[A]", "1"}}, "{\\pict 0123456789abcdef}", "{\\pict 0123456789abcdef}"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        writeFile(dir.filePath("t.rtf"), QByteArray("{\\rtf1\r\nhead [A]\r\nJUDE\r\n") + c.line + "\r\n}\r\n");
        TRTFReplace r;
        r.RTFSursa = dir.filePath("t.rtf");
        r.RTFDest = dir.filePath("out.rtf");
        for (const auto &p : c.pairs) r.AddPair(p.first, p.second);
        r.ReplaceFrom("JUDE");
        EXPECT_EQ(readLines(r.RTFDest), QStringList({"{\\rtf1", "head [A]", "JUDE", c.expected, "}"})) << c.what;
    }
}

TEST(RTFReplace, ChooseDestAndShow)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("Doc");
    writeFile(base + "0.rtf", "x");
    writeFile(base + "1.rtf", "x");
    writeFile(dir.filePath(".~lock.Doc0.rtf#"), "");
    writeFile(dir.filePath(".~lock.Doc1.rtf#"), "");
    TRTFReplace r;
    ASSERT_TRUE(r.ChooseDest(base));
    EXPECT_EQ(r.RTFDest, base + "2.rtf");
    QFile::remove(dir.filePath(".~lock.Doc1.rtf#"));
    ASSERT_TRUE(r.ChooseDest(base)); // not in use any more: deleted and reused
    EXPECT_EQ(r.RTFDest, base + "1.rtf");
    EXPECT_FALSE(QFile::exists(base + "1.rtf"));

    platform::OpenRecorder rec;
    EXPECT_FALSE(r.Show()); // not written yet
    writeFile(r.RTFDest, "x");
    EXPECT_TRUE(r.Show());
    EXPECT_EQ(rec.opened(), QStringList({base + "1.rtf"}));
}

TEST(RTFReplace, FilledDocumentReadsRightInLibreOffice)
{
    QTemporaryDir dir;
    TRTFReplace r;
    r.RTFSursa = fixture();
    ASSERT_TRUE(r.ChooseDest(dir.filePath("Somatie")));
    ASSERT_TRUE(r.BeginDoc());
    const QStringList groups = {"Impozit pe cladiri", "Iluminat", "Paza"};
    for (int i = 0; i < 3; ++i) r.AddPair("[GRUPA]", groups[i]);
    r.AddPair("[SUMA]", "\u0219apte");
    r.AddPair("[COMUNA]", "Birlova");
    r.AddPair("[Judet]", "Vaslui");
    r.AddPair("[NUMEP]", "Popescu \u0218tefan");
    r.AddPair("[Cnp]", "1800101221144");
    r.AddPair("[ROL]", "12");
    r.AddPair("[TOTAL]", "155");
    r.AppendBody();
    r.EndDoc();
    const QString txt = testsupport::libreOfficeConvert({r.RTFDest}, "txt:Text (encoded):UTF8", dir.path()).first();
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << txt.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QChar(0xFEFF));
    QStringList lines = text.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    const QStringList expected = {"Primaria BIRLOVA judetul Vaslui",
                                  "Contribuabil: POPESCU \u015ETEFAN CNP 1800101221144",
                                  "Situatie",
                                  "Grupa IMPOZIT PE CLADIRI suma \u015EAPTE rol 12",
                                  "Grupa ILUMINAT suma \u015EAPTE rol 12",
                                  "Grupa PAZA suma \u015EAPTE rol 12",
                                  "Total: 155 lei"};
    EXPECT_EQ(lines, expected) << text.toStdString();
    EXPECT_FALSE(text.contains('['));
}

} // namespace

// The disk fills while the body is written, and the failed file's room comes
// back: the document stays failed, so that ending it neither puts a file
// under its name nor lets it be shown.
TEST(RTFReplace, ADocumentTheDiskRefusedIsNeverEndedNorShown)
{
    testsupport::SmallDisk disk;
    if (!disk.available()) GTEST_SKIP() << disk.why().toStdString();
    disk.fill();
    TRTFReplace r;
    r.RTFSursa = fixture();
    r.RTFDest = disk.path() + "/Decizii0.rtf";
    ASSERT_TRUE(r.BeginDoc());
    r.AddPair("[TOTAL]", "1");
    EXPECT_THROW(r.AppendBody(500), platform::PlatformError);
    disk.free();
    try {
        r.EndDoc();
        ADD_FAILURE() << "ended";
    } catch (const platform::PlatformError &e) {
        EXPECT_TRUE(e.message().contains(r.RTFDest + ": No space left on device")) << e.message().toStdString();
    }
    platform::OpenRecorder opened;
    EXPECT_FALSE(r.Show());
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
