// Typed keys and the resulting text and value of the numeric edits.
#include "KeyTyping.h"
#include "widgets/NumericEdit.h"
#include "widgets/NumericF.h"
#include <QApplication>
#include <QFocusEvent>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

Currency money(const char *s) { return *Currency::parse(s); }

TEST(NumericEdit, TypedKeysForSeveralMasks)
{
    struct Case {
        const char *maska;
        int maxLength;
        const char *start;
        const char *keys;
        const char *text;
    };
    const Case cases[] = {
        {"999.99", 6, "0", "45.678", "45.67"},
        {"999.99", 9, "0", "456.78", "456.78"},
        {"999.99", 9, "0", "456.789", "456.78"}, // six characters reached
        {"999.99", 9, "0", "4.567", "4.56"},     // three decimals refused
        {"999.99", 9, "0", "4..5,", "4.5"},      // one separator only
        {"9999", 4, "0", "12.3", "123"},         // no decimals: separator does nothing
        {"9999", 4, "0", "-", ""},               // minus on "0" empties the edit
        {"9999", 4, "0", "--", ""},              // and a second one is refused
        {"9999", 4, "0", "7", "7"},              // not 07
        {"9999", 4, "0", "12345", "1234"},
        {"9999", 4, "0", "n3", "53"},              // numeric pad digits
        {"1234.25", 8, "0", "1234567", "1234567"}, // integer digits bound by length only
        {"1234.25", 8, "0", "12345678", "1234567"},
        {"-999.99", 7, "0", "--12", "-12"},
        {"-999.99", 7, "5", "H-", "-5"},
        {"-999.99", 7, "5", "E-", "5"}, // minus only at the start
        {"99", 2, "0", "123", "12"},
        {"999.9999", 8, "0", "1.23B4", "1.24"},
        {"999.9999", 8, "123", "HD", "23"},
        {"999.9999", 8, "123", "AB", ""},  // a removed selection is not checked
        {"999.99", 9, "123", "H-", "123"}, // positive pattern refuses the sign
        {"0", 5, "0", "9.1-", "91"},       // no pattern: no check, no separator
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.maska) + " " + c.keys);
        TNumericEdit e;
        e.setMaska(money(c.maska));
        e.setMaxLength(c.maxLength);
        e.SetInitial(c.start);
        e.setCursorPosition(e.text().size());
        typeKeys(&e, c.keys);
        EXPECT_EQ(e.text(), c.text);
    }
}

TEST(NumericEdit, ValueAndIntact)
{
    TNumericEdit e;
    EXPECT_EQ(e.text(), "0");
    struct V {
        const char *text;
        qint64 raw;
        bool number;
    };
    const V values[] = {{"", 0, false},        {"-", 0, false},    {"12.5", 125000, true},
                        {"-0.0001", -1, true}, {"7", 70000, true}, {"1.2.3", 0, false}};
    for (const V &v : values) {
        e.setText(v.text);
        EXPECT_EQ(e.Value().raw(), v.raw) << v.text;
        EXPECT_EQ(e.IsNumber(), v.number) << v.text;
    }
    e.setMaska(money("9999"));
    e.setMaxLength(4);
    e.SetInitial("12");
    EXPECT_TRUE(e.Intact());
    e.setCursorPosition(2);
    typeKeys(&e, "3");
    EXPECT_FALSE(e.Intact());
    typeKeys(&e, "AB");
    EXPECT_EQ(e.text(), "");
    EXPECT_FALSE(e.Intact()); // 12 is not 0
    e.SetInitial("0");
    typeKeys(&e, "AB");
    EXPECT_TRUE(e.Intact());
}

TEST(NumericEdit, ChangeSignalFiresForAcceptedKeysOnly)
{
    TNumericEdit e;
    e.setMaska(money("99"));
    e.setMaxLength(2);
    e.setReadOnly(true); // as the forms set it: the edit still takes its keys
    EXPECT_FALSE(e.isReadOnly());
    int changes = 0;
    QObject::connect(&e, &QLineEdit::textChanged, [&] { ++changes; });
    typeKeys(&e, "12");
    EXPECT_EQ(changes, 2);
    typeKeys(&e, "3x");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(e.text(), "12");
}

TEST(NumericF, TypedKeysForSeveralMasks)
{
    struct Case {
        int maskInt, maskZec;
        const char *start;
        const char *keys;
        const char *text;
        int beeps;
    };
    const Case cases[] = {
        {3, 4, "0", "456.7891", "456.7891", 0},
        {3, 4, "0", "4567", "456", 1},
        {3, 4, "0", "1.23456", "1.2345", 1},
        {3, 4, "0", "-", "0", 1}, // positive MaskInt forbids the sign
        {3, 4, "0", "1..2", "1.2", 1},
        {-8, 0, "25", "H-", "-25", 0},
        {-8, 0, "25", "H>-", "25", 1},
        {-8, 0, "0", "-7", "-7", 0},
        {10, 0, "0", "1.5", "15", 1}, // no separator without decimals
        {3, 2, "5", "B", "0", 1},     // the last character gives "0" and beeps
        {3, 2, "0", "7", "7", 0},
        {3, 2, "12", "H0", "12", 1}, // no leading zero before a digit
        {3, 2, "0", "0.5", "0.5", 0},
        {3, 2, "12", "D", "12", 0}, // Delete does nothing
        {0, 0, "0", "123456789012", "1234567890", 2},
        {8, 2, "0", "250000,50", "250000.50", 0}, // the comma is the separator
        {3, 4, "0", "1,2,3", "1.23", 1},
        {10, 0, "0", "1,5", "15", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.keys);
        TNumericF e;
        e.setMaskInt(c.maskInt);
        e.setMaskZec(c.maskZec);
        e.setText(c.start);
        e.setCursorPosition(e.text().size());
        typeKeys(&e, c.keys);
        EXPECT_EQ(e.text(), c.text);
        EXPECT_EQ(e.beeps(), c.beeps);
    }
}

TEST(NumericF, EntrySelectsTheTextButNeverOverTypedKeys)
{
    // The field takes the focus and the clerk types once it has settled or
    // at once; or the window comes to the front again with the field
    // already entered and the clerk types at once.
    struct Case {
        Qt::FocusReason reason;
        bool settled, comesBack;
    };
    const Case cases[] = {{Qt::TabFocusReason, true, false},
                          {Qt::TabFocusReason, false, false},
                          {Qt::ActiveWindowFocusReason, true, false},
                          {Qt::ActiveWindowFocusReason, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.reason) + (c.settled ? " settled" : " at once") + (c.comesBack ? " back" : ""));
        TNumericF e;
        e.setMaskInt(8);
        e.setMaskZec(2);
        e.setText("125");
        QFocusEvent in(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(&e, &in);
        if (c.settled) QApplication::processEvents();
        if (c.comesBack) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(&e, &out);
            QApplication::sendEvent(&e, &in);
        }
        for (QChar key : QString("50,5")) { // the event loop runs between keys
            typeKeys(&e, key);
            QApplication::processEvents();
        }
        EXPECT_EQ(e.text(), "50.5");
        EXPECT_EQ(e.beeps(), 0);
    }
}

TEST(NumericF, Value)
{
    struct V {
        const char *text;
        double value;
    };
    const V values[] = {{".5", 0.5}, {"-.5", -0.5},  {"12a", 0}, {"", 0},
                        {"-", 0},    {"3.25", 3.25}, {" 7", 7},  {"1e2", 100}};
    TNumericF e;
    EXPECT_EQ(e.maxLength(), 10);
    EXPECT_TRUE(e.alignment() & Qt::AlignRight);
    for (const V &v : values) {
        e.setText(v.text);
        EXPECT_DOUBLE_EQ(double(e.Value()), v.value) << v.text;
    }
}

} // namespace
