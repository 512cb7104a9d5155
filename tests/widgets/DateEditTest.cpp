// The typed date field: the three typed forms are dates, anything else is
// not, and leaving the field with a text that is no date reports it.
#include "widgets/DateEdit.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

using widgets::TDateEdit;

namespace {

TEST(DateEdit, TypedForms)
{
    struct Case { const char *text; QDate date; };
    const Case cases[] = {
        {"20.07.2021", QDate(2021, 7, 20)},
        {"5.3.2019", QDate(2019, 3, 5)},
        {" 05.03.2019 ", QDate(2019, 3, 5)},
        {"20072021", QDate(2021, 7, 20)},
        {"31.02.2021", {}},      // no such day
        {"5.3.19", {}},          // a two-digit year is not guessed
        {"2021-07-20", {}},
        {"2007202", {}},         // seven digits
        {"", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(TDateEdit::parseTyped(c.text), c.date) << c.text;
}

TEST(DateEdit, LeavingWithATextThatIsNoDateReportsIt)
{
    TDateEdit e;
    QSignalSpy refused(&e, &TDateEdit::refused);
    e.setText("1.2.2020");
    emit e.editingFinished();
    EXPECT_EQ(e.text(), "01.02.2020");
    EXPECT_EQ(refused.count(), 0);
    e.setText("1.13.2020");
    emit e.editingFinished();
    EXPECT_EQ(e.text(), "1.13.2020");   // kept as typed
    EXPECT_EQ(refused.count(), 1);
    EXPECT_FALSE(e.hasDate());
}

} // namespace
