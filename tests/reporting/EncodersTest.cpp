// The LZW and ASCII85 encoders, checked by decoders written here from the
// PDF filter definitions, and the export filter base and library.
#include "reporting/export/Ascii85Encoder.h"
#include "reporting/export/LzwEncoder.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/export/TRepExportFilterLibrary.h"
#include "support/TestSupport.h"
#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace rep;

namespace {
// LZWDecode with EarlyChange 1; also returns the codes read.
QByteArray lzwDecode(const QByteArray &in, std::vector<int> *codes = nullptr)
{
    std::vector<QByteArray> table;
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < 256; ++i) table.push_back(QByteArray(1, char(i)));
        // Two empty entries hold the places of codes 256 and 257, so the first learned string gets
        // index 258.
        table.push_back({});
        table.push_back({});
    };
    reset();
    int width = 9;
    quint32 acc = 0;
    int bits = 0;
    qsizetype pos = 0;
    QByteArray out, prev;
    bool havePrev = false;
    for (;;) {
        // Codes are packed from the high bit down. At most 11 bits are left over before a byte is
        // added, so acc holds at most 19 live bits and older ones may shift out.
        while (bits < width) {
            // Input that ends without code 257 returns what was decoded so far, so a missing end
            // code shows in the code list and not in the bytes.
            if (pos >= in.size()) return out;
            acc = (acc << 8) | uchar(in[pos++]);
            bits += 8;
        }
        int code = int((acc >> (bits - width)) & ((1u << width) - 1));
        bits -= width;
        if (codes) codes->push_back(code);
        if (code == 256) {
            reset();
            width = 9;
            havePrev = false;
            continue;
        }
        if (code == 257) return out;
        QByteArray entry;
        // A code equal to the table size names the entry this step is about to add. That entry is
        // the previous string plus its own first byte, so it can be built before it is stored.
        if (code < int(table.size())) entry = table[code];
        else if (code == int(table.size()) && havePrev) entry = prev + prev.left(1);
        else {
            ADD_FAILURE() << "bad code " << code;
            return out;
        }
        out += entry;
        // The first code after a clear has no predecessor and adds no entry.
        if (havePrev) table.push_back(prev + entry.left(1));
        prev = entry;
        havePrev = true;
        // The width grows one entry early: with 511 entries held, next is 512 and the following
        // code is read with 10 bits, although index 511 would still fit in 9.
        int next = int(table.size()) + 1; // early change
        width = next >= 2048 ? 12 : next >= 1024 ? 11 : next >= 512 ? 10 : 9;
    }
}

QByteArray lzw(const QByteArray &in)
{
    QByteArray out;
    LzwEncodeStream(in, out);
    return out;
}

QByteArray a85(const QByteArray &in)
{
    // Starts with leftover text to show that the encoder replaces what the output held.
    QByteArray out = "junk";
    Ascii85EncodeStream(in, out);
    return out;
}
} // namespace

// Two 9-bit codes, 100000000 (256) and 100000001 (257), then six zero bits to fill the third byte.
TEST(Lzw, EmptyInput) { EXPECT_EQ(lzw(QByteArray()).toHex(), QByteArray("804040")); }

TEST(Lzw, RunOfEqualBytesGrowsEntries)
{
    // After the single x, each code names the entry just being built: 258 is two x, 259 three, 260
    // four, ten bytes in all. This drives the decoder through its code == table.size() branch.
    QByteArray in(1 + 2 + 3 + 4, 'x');
    std::vector<int> codes;
    EXPECT_EQ(lzwDecode(lzw(in), &codes), in);
    EXPECT_EQ(codes, (std::vector<int>{256, 'x', 258, 259, 260, 257}));
}

TEST(Lzw, RoundTripsThroughWidthChangesAndTableResets)
{
    QByteArray random, text;
    for (int i = 0; i < 60000; ++i) random.append(char(QRandomGenerator::global()->bounded(256)));
    for (int i = 0; i < 3000; ++i) text += QByteArray::number(i * 7919 % 1000) + " lei, ";
    // The 700 random bytes pass the first width change but cannot reach 1024 entries, since 258 +
    // 700 is 958. The zeros give ever longer matches, about 447 codes for 100000 bytes.
    for (const QByteArray &in : {random, text, random.left(700), QByteArray(100000, '\0')}) {
        std::vector<int> codes;
        EXPECT_EQ(lzwDecode(lzw(in), &codes), in) << in.size();
        // Only the random input has this size; the text stays below 27001 bytes. One 256 opens the
        // stream, so a count above one needs a clear in the middle.
        if (in.size() == 60000) {
            // after entry 4095 the clear code goes out, then 9-bit codes again
            EXPECT_GT(std::count(codes.begin(), codes.end(), 256), 1);
        }
    }
}

TEST(Ascii85, GroupsAndEndings)
{
    // A last group of n bytes gives n + 1 characters, and the z short form stands for four zero
    // bytes only, so three zeros give "!!!!". For the lone "a", 0x61000000 has 31 and 14 as its
    // first base-85 digits; adding 33 to each gives "@/".
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {QByteArray(), "~>"},
        {QByteArray(4, '\0'), "z~>"},
        {QByteArray(3, '\0'), "!!!!~>"},
        {QByteArray(8, '\0') + QByteArray(1, '\0'), "zz!!~>"},
        {"Man ", "9jqo^~>"},
        {"Man a", "9jqo^@/~>"},
        {"\xff\xff\xff\xff", "s8W-!~>"},
    };
    for (const auto &c : cases) EXPECT_EQ(a85(c.in), c.out) << c.in.toHex().constData();
}

TEST(Ascii85, LineBreakAfterFortyOneGroups)
{
    // No group is zero, so each takes five characters: 41 * 5 = 205 before the break, then two for
    // the break, five for the last group and two for the end mark.
    QByteArray in(4 * 41 + 4, 'A');
    QByteArray out = a85(in);
    EXPECT_EQ(out.indexOf("\r\n"), 205);
    EXPECT_EQ(out.size(), 205 + 2 + 5 + 2);
}

TEST(Ascii85, StreamToTextReadsFromTheStart)
{
    QByteArray data("abcdef");
    QBuffer b(&data);
    b.open(QIODevice::ReadOnly);
    b.seek(4);
    EXPECT_EQ(StreamToText(b), "abcdef");
}

TEST(TRepExportFilter, BaseAndLibrary)
{
    TRepExportFilter f("out.x");
    EXPECT_FALSE(f.Active());
    EXPECT_EQ(f.Owner(), nullptr);
    EXPECT_TRUE(f.FileExtension().isEmpty());
    EXPECT_EQ(f.DescriptionText(), "Abstract non-working export filter");
    f.Start(2100, 2970, canvas::Font());
    EXPECT_TRUE(f.Active());
    f.Finish();
    EXPECT_FALSE(f.Active());

    TRepExportFilterLibrary lib;
    // The report file item is there before an entry is added.
    EXPECT_EQ(lib.BuildSaveFilter(), "Report file(*.RPF)|*.RPF");
    lib.AddEntry([](const QString &n) { return std::make_unique<TRepExportFilter>(n); }, "PDF document filter", "PDF");
    EXPECT_EQ(lib.BuildSaveFilter(), "Report file(*.RPF)|*.RPF|PDF document filter (*.PDF)|*.PDF");
    // The index counts added entries only, so 0 is the PDF entry and not the report item. One past
    // the last gives null.
    auto made = lib.CreateFilter(0, "a.pdf");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->FileName(), "a.pdf");
    EXPECT_EQ(lib.CreateFilter(1, "b"), nullptr);
}

// qpdf expands a stream filtered [/ASCII85Decode /LZWDecode] back to the
// bytes that were encoded.
TEST(Lzw, QpdfDecodesTheFilteredStream)
{
    testsupport::ScratchHome home;
    QByteArray data;
    // Mostly a short repeating pattern with a random byte every eleventh place, so that long
    // matches and fresh strings both occur.
    for (int i = 0; i < 40000; ++i)
        data.append(char(i % 11 == 0 ? QRandomGenerator::global()->bounded(256) : 'a' + i % 5));
    QByteArray encoded;
    // LZW runs first and ASCII85 second, the reverse of the /Filter array, which lists the filters
    // in decoding order.
    Ascii85EncodeStream(lzw(data), encoded);
    QByteArray pdf = "%PDF-1.3\n";
    std::vector<qsizetype> offsets;
    // The offset is noted before the body is added, and the object number is the count of offsets
    // so far. The calls must therefore keep their order, as the references 2 0 R and 3 0 R and the
    // --show-object=4 argument rely on it.
    auto object = [&](const QByteArray &body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    object("<< /Length " + QByteArray::number(encoded.size()) + " /Filter [/ASCII85Decode /LZWDecode] >>\nstream\n"
           + encoded + "\nendstream");
    qsizetype xref = pdf.size();
    // Every cross-reference entry must be exactly 20 bytes, which is why there is a space before
    // the newline.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype o : offsets) pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QString path = home.file("lzw.pdf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    auto r = testsupport::run("qpdf", {"--show-object=4", "--filtered-stream-data", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.size(), data.size());
    // Compared as a bool so that a mismatch does not print both 40000-byte buffers.
    EXPECT_TRUE(r.out == data);
}
