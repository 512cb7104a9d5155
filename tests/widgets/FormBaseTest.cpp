// Key preview: the form sees keys before its controls and may clear or
// change them; Enter moves to the next field when asked.
#include "KeyTyping.h"
#include "widgets/DateEdit.h"
#include "widgets/FormBase.h"
#include "widgets/NumericEdit.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

TEST(FormBase, KeyPreviewSeesKeysFirstOncePerKey)
{
    TFormBase form;
    auto *edit = new TNumericEdit(&form);
    edit->setMaska(*Currency::parse("9999"));
    edit->setMaxLength(4);
    QList<int> seen;
    form.OnKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        seen.append(key);
        if (key == Qt::Key_5) key = 0;         // cleared: the edit never sees it
        if (key == Qt::Key_9) key = Qt::Key_1; // changed: the edit sees 1
    };
    typeKeys(edit, "1");
    EXPECT_TRUE(seen.isEmpty()); // no preview yet
    form.setKeyPreview(true);
    typeKeys(edit, "2593x");
    EXPECT_EQ(edit->text(), "1213");
    EXPECT_EQ(seen, (QList<int>{Qt::Key_2, Qt::Key_5, Qt::Key_9, Qt::Key_3, Qt::Key_X}));
}

TEST(FormBase, EnterAsTabMovesToTheNextField)
{
    TFormBase form;
    auto *layout = new QVBoxLayout(&form);
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    layout->addWidget(a);
    layout->addWidget(b);
    form.setEnterAsTab(true);
    form.show();
    QApplication::setActiveWindow(&form);
    a->setFocus();
    ASSERT_TRUE(a->hasFocus());
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    // A keyboard move, as Tab: the focused control shows its focus mark.
    EXPECT_TRUE(form.testAttribute(Qt::WA_KeyboardFocusChange));
}

// A table that is typed in keeps Enter for its cells; one only read
// (nothing typed in it) is a field: Enter moves on.
TEST(FormBase, EnterLeavesOnlyATableNothingIsTypedIn)
{
    const struct {
        QAbstractItemView::EditTriggers triggers;
        bool movesOn;
    } cases[] = {
        {QAbstractItemView::NoEditTriggers, true},
        {QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.triggers));
        TFormBase form;
        auto *layout = new QVBoxLayout(&form);
        auto *table = new QTableWidget(2, 2, &form);
        auto *next = new QPushButton("Continuare", &form);
        next->setAutoDefault(false);
        layout->addWidget(table);
        layout->addWidget(next);
        table->setEditTriggers(c.triggers);
        int pressed = 0;
        QObject::connect(next, &QPushButton::clicked, [&] { ++pressed; });
        form.setEnterAsTab(true);
        form.show();
        QApplication::setActiveWindow(&form);
        table->setFocus();
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_Return);
        EXPECT_EQ(next->hasFocus(), c.movesOn);
        EXPECT_EQ(table->hasFocus(), !c.movesOn);
        EXPECT_EQ(pressed, 0);
    }
}

// Enter in a date field moves on, the text refused when it is no date; in
// the last field it presses the confirming button only for a date.
TEST(FormBase, EnterInTheLastDateFieldPressesOnlyForADate)
{
    TFormBase form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new TDateEdit(&form);
    auto *last = new TDateEdit(&form);
    auto *ok = new QPushButton("OK", &form);
    for (QWidget *w : std::initializer_list<QWidget *>{first, last, ok}) layout->addWidget(w);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    form.setEnterAsTab(true);
    form.setEnterTarget(last, ok);
    form.show();
    QApplication::setActiveWindow(&form);
    QSignalSpy refused(first, &TDateEdit::refused);
    first->setFocus();
    QTest::keyClicks(first, "20");
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(first->text(), "20");
    EXPECT_EQ(refused.count(), 1);
    QTest::keyClicks(last, "31.02.2022");
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(last->text(), "31.02.2022");
    last->setText("10062022");
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(last->date(), QDate(2022, 6, 10));
}

// Without Enter-as-Tab Enter still presses the focused button (one that is
// no default of the dialog), and only that.
TEST(FormBase, EnterPressesTheFocusedButtonWithoutEnterAsTab)
{
    TFormBase form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new QLineEdit(&form);
    auto *button = new QPushButton("Listeaza", &form);
    button->setAutoDefault(false);
    layout->addWidget(edit);
    layout->addWidget(button);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    form.setKeyPreview(true);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(edit->hasFocus());
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, 2);
}

TEST(FormBase, CommaBelowLettersAreTypedAsTheStoredCedillaForms)
{
    TFormBase form;
    auto *edit = new QLineEdit(&form);
    for (QChar c : QStringLiteral("\u021Aig\u0103ne\u0219ti \u0218\u021B"))
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("\u0162ig\u0103ne\u015Fti \u015E\u0163"));
}

} // namespace
