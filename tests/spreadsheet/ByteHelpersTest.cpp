// Byte helpers, counters, strings and general helpers of the workbook library.
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/XlsError.h"
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace xls;

TEST(ByteHelpers, IncWordChecksItsLimitAndKeepsTheCount)
{
    // clang-format off
    struct { int start; qint64 delta; const char *error; int after; } cases[] = {
        {65530, 10, "Too many entries for this kind of record (65540 out of a maximum of 65535)", 65530},
        {5, -70000, "Too many entries for this kind of record (-69995 out of a maximum of 65535)", 5},
        {5, 7, nullptr, 12},
    };
    // clang-format on
    for (const auto &c : cases) {
        QByteArray d(2, '\0');
        SetWord(d, 0, quint32(c.start));
        if (c.error) {
            try {
                IncWord(d, 0, c.delta, 65535);
                ADD_FAILURE() << "no error";
            } catch (const XlsError &e) {
                EXPECT_EQ(e.message(), QString::fromLatin1(c.error));
            }
        } else {
            IncWord(d, 0, c.delta, 65535);
        }
        EXPECT_EQ(GetWord(d, 0), c.after);
    }
}

TEST(ByteHelpers, IncWordBoundedClamps)
{
    quint16 w = 10;
    IncWordBounded(w, -20, 100, 0);
    EXPECT_EQ(w, 0);
    w = 10;
    IncWordBounded(w, 200, 100, 0);
    EXPECT_EQ(w, 100);
}

TEST(ByteHelpers, ColumnLetters)
{
    const std::pair<int, const char *> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {256, "IV"}};
    for (const auto &[n, text] : cases) EXPECT_EQ(ColumnToLetters(n), QLatin1String(text)) << n;
}

TEST(ByteHelpers, StringSizeAndReading)
{
    // 1-byte count 3, options 16-bit + rich text, 2 runs: 1 + 1 + 2 + 6 + 8.
    const QByteArray rich = QByteArray::fromHex("030902004100420043000000000001000100");
    EXPECT_EQ(Biff8StringSize(false, rich, 0), 18);
    qint64 size = 0;
    EXPECT_EQ(ReadBiff8String(false, rich, 0, size), QStringLiteral("ABC"));
    const QByteArray latin = QByteArray::fromHex("020000E941");
    EXPECT_EQ(ReadBiff8String(true, latin, 0, size), QString::fromUtf8("\u00e9A"));
    EXPECT_EQ(size, 5);
}

TEST(ByteHelpers, NarrowingWideText)
{
    const QString text = QString::fromUtf8("a\u0103b");
    QByteArray d(3, '\0');
    WideToCompressedBytes(text, d.data(), 0);
    EXPECT_EQ(d, QByteArray("a?b"));
    EXPECT_EQ(WideToByteString(text), QByteArray("a\x03"
                                                 "b"));
    EXPECT_TRUE(IsWide(text));
}

TEST(ByteHelpers, ReplaceUnquotedLeavesQuotedParts)
{
    EXPECT_EQ(ReplaceUnquoted(QStringLiteral("h:mm \"AM/PM\" am/pm"), QStringLiteral("AM/PM"), QStringLiteral("AMPM")),
              QStringLiteral("h:mm \"AM/PM\" AMPM"));
}

TEST(ByteHelpers, SearchFileAddsTheExtension)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("model.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(SearchFile(QStringLiteral("model")), QFileInfo(f).absoluteFilePath());
    try {
        SearchFile(QStringLiteral("nowhere"));
        ADD_FAILURE() << "no error";
    } catch (const XlsError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Can't find the file \"nowhere\""));
    }
    QDir::setCurrent(old);
}
