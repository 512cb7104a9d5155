// The typed date field: the three typed forms are dates, anything else is
// not, and leaving the field with a text that is no date reports it.
#include "widgets/DateEdit.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

using widgets::TDateEdit;

namespace {

TEST(DateEdit, TypedForms)
{
    struct Case {
        const char *text;
        QDate date;
    };
    const Case cases[] = {
        {"20.07.2021", QDate(2021, 7, 20)},
        {"5.3.2019", QDate(2019, 3, 5)},
        {" 05.03.2019 ", QDate(2019, 3, 5)},
        {"20072021", QDate(2021, 7, 20)},
        {"31.02.2021", {}}, // no such day
        {"5.3.19", {}},     // a two-digit year is not guessed
        {"2021-07-20", {}},
        {"2007202", {}},   // seven digits
        {"1.12. 202", {}}, // a blank or a sign inside a part
        {"1.2.-001", {}},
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
    EXPECT_EQ(e.text(), "1.13.2020"); // kept as typed
    EXPECT_EQ(refused.count(), 1);
    EXPECT_FALSE(e.hasDate());
}

// What is being typed is never taken for a date: a date is announced when
// set, picked, or typed and the field left; a date outside the range is
// refused like any text that is no date.
TEST(DateEdit, ADateIsAnnouncedOnlyWhenCompleteAndInRange)
{
    TDateEdit e;
    QSignalSpy changed(&e, &TDateEdit::dateChanged);
    QSignalSpy refused(&e, &TDateEdit::refused);
    e.setText("10.06.2022");
    EXPECT_EQ(changed.count(), 0);
    emit e.editingFinished();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().first().toDate(), QDate(2022, 6, 10));
    e.setDate(QDate(2022, 6, 10)); // the same date: nothing new
    EXPECT_EQ(changed.count(), 1);
    e.setDateRange({}, QDate(2022, 12, 31));
    e.setText("01.01.2023");
    emit e.editingFinished();
    EXPECT_FALSE(e.hasDate());
    EXPECT_EQ(e.text(), "01.01.2023");
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
