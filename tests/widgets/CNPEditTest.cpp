// Personal numeric codes: validity, birth date and sex; typing.
#include "KeyTyping.h"
#include "widgets/CNPEdit.h"
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Validity, birth date and sex are checked separately because a code that fails validity can still
// give the other two: 3850715123451 is refused, yet reads as 15.07.1985, feminin.
TEST(CNPEdit, ValidityBirthDateAndSex)
{
    struct Case {
        const char *code;
        bool valid;
        QDate born;
        const char *sex;
    };
    // Two results mean that no date was read: zero when the date digits are missing or hold a
    // letter, jan1900 when they are digits but name no day. The second is also a real birth date,
    // as for 7000101123450.
    const QDate zero(1899, 12, 30), jan1900(1900, 1, 1);
    // The last digit must equal the weighted sum of the first twelve modulo 11: for 1960229123452
    // the sum is 266, remainder 2.
    const Case cases[] = {
        {"1960229123452", true, QDate(1996, 2, 29), "masculin"}, // leap day 1996
        {"5010229123451", false, jan1900, "masculin"},           // 29.02.2001 is no date
        {"1850715123451", true, QDate(1985, 7, 15), "masculin"}, // remainder 10 needs 1
        {"1850715123450", false, QDate(1985, 7, 15), "masculin"},
        {"7000101123450", true, QDate(1900, 1, 1), "masculin"}, // remainder 0 needs 0
        {"2981231400125", true, QDate(1998, 12, 31), "feminin"},
        {"6101010123455", true, QDate(2010, 10, 10), "feminin"},
        {"3850715123451", false, QDate(1985, 7, 15), "feminin"}, // 3 and 4 refused
        {"4850715123451", false, QDate(1985, 7, 15), "feminin"},
        {"9850715123454", true, QDate(1985, 7, 15), "masculin"},
        {"185071512345", false, QDate(1985, 7, 15), "masculin"},  // 12 digits
        {"18507151234X1", false, QDate(1985, 7, 15), "masculin"}, // letter: invalid, no error
        {"185071512345X", false, QDate(1985, 7, 15), "masculin"}, // letter as check digit
        {"18A0715123451", false, zero, "masculin"},
        {"18507", false, zero, "masculin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TCNPEdit::corect(c.code, false), c.valid);
        EXPECT_EQ(TCNPEdit::nascutLa(c.code), c.born);
        EXPECT_EQ(TCNPEdit::sex(c.code), c.sex);
    }
    // An empty field still answers masculin and the zero date, so neither shows that a code was
    // entered.
    TCNPEdit e;
    EXPECT_TRUE(e.AcceptGol());
    EXPECT_TRUE(e.Corect());
    EXPECT_EQ(e.Sex(), "masculin");
    EXPECT_EQ(e.NascutLa(), zero);
    e.setAcceptGol(false);
    EXPECT_FALSE(e.Corect());
}

TEST(CNPEdit, Typing)
{
    struct Case {
        const char *start;
        const char *keys;
        const char *text;
    };
    // Capitals in the keys edit instead of typing: HD removes the first character, B the last, AB
    // all.
    const Case cases[] = {
        {"", "1960229123452", "1960229123452"},
        {"", "19602291234527", "1960229123452"}, // a fourteenth digit does nothing
        {"0", "5", "5"},                         // "0" is replaced
        {"", "12a-.3", "123"},                   // only digits
        {"123", "HD", "23"},
        {"123", "B", "12"},
        {"123", "AB", ""},
        {"", "1n", "15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.keys);
        TCNPEdit e;
        // A read-only QLineEdit ignores typing by itself, so these cases pass only if the widget
        // handles the keys.
        e.setReadOnly(true); // as every placed instance has it
        e.setText(c.start);
        e.setCursorPosition(e.text().size());
        typeKeys(&e, c.keys);
        EXPECT_EQ(e.text(), c.text);
    }
}

} // namespace
