/*
 * Checks the conversion between QString and Windows-1250 bytes: Romanian letters survive both
 * ways, comma-below forms fold to cedilla, and a character outside the code page becomes a
 * question mark.
 */
#include "platform/Cp1250.h"
#include <gtest/gtest.h>

TEST(Cp1250, RomanianLettersRoundTrip)
{
    const QString text = QString::fromUtf8("ăâîşţĂÂÎŞŢ");
    const QByteArray bytes = cp1250::encode(text);
    EXPECT_EQ(bytes, QByteArray("\xE3\xE2\xEE\xBA\xFE\xC3\xC2\xCE\xAA\xDE"));
    EXPECT_EQ(cp1250::decode(bytes), text);
}

TEST(Cp1250, CommaBelowBecomesCedilla)
{
    EXPECT_EQ(cp1250::encode(QString::fromUtf8("șțȘȚ")), QByteArray("\xBA\xFE\xAA\xDE"));
}

TEST(Cp1250, StoredFormMapsOnlyTheCommaBelowLetters)
{
    EXPECT_EQ(cp1250::storedForm(QStringLiteral("\u0218\u0219\u021A\u021B \u0102\u00EE x")),
              QStringLiteral("\u015E\u015F\u0162\u0163 \u0102\u00EE x"));
    EXPECT_EQ(cp1250::storedForm(QString()), QString());
}

TEST(Cp1250, UnknownCharacterBecomesQuestionMark)
{
    // The literal is split after \x80 because the b would otherwise be read as one more hex digit.
    EXPECT_EQ(cp1250::encode(QString::fromUtf8("a€b★")), QByteArray("a\x80"
                                                                    "b?"));
    EXPECT_FALSE(cp1250::canEncode(QString::fromUtf8("★")));
}
