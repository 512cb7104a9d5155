// The dialog base: Enter moves across the fields, presses the confirming
// button in the last one and presses a focused button; the button row.
#include "core/ui/DialogBase.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TwoFields : public core::DialogBase {
public:
    TwoFields()
    {
        auto *layout = new QVBoxLayout(this);
        title = addTitle(layout, "Adaugare");
        first = new QLineEdit(this);
        last = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(last);
        addButtonRow(layout, "&Memoreaza", memo, close);
        setEnterTarget(last, memo);
        connect(memo, &QPushButton::clicked, this, [this] { ++stored; });
    }
    QLabel *title = nullptr;
    QLineEdit *first = nullptr, *last = nullptr;
    QPushButton *memo = nullptr, *close = nullptr;
    int stored = 0;
};

TEST(DialogBase, EnterMovesOnThenPressesTheConfirmingButton)
{
    TwoFields d;
    EXPECT_EQ(d.findChild<QPushButton *>("MemoBut"), d.memo);
    EXPECT_EQ(d.findChild<QPushButton *>("CloseBut"), d.close);
    EXPECT_EQ(d.close->text(), "&Renunt");
    EXPECT_TRUE(d.title->font().bold());
    d.show();
    QApplication::setActiveWindow(&d);
    d.first->setFocus();
    ASSERT_TRUE(d.first->hasFocus());

    QTest::keyClick(d.first, Qt::Key_Return);
    EXPECT_TRUE(d.last->hasFocus());
    EXPECT_EQ(d.stored, 0);
    QTest::keyClick(d.last, Qt::Key_Enter);
    EXPECT_EQ(d.stored, 1);
    EXPECT_TRUE(d.last->hasFocus());

    // A focused button is pressed once; "&Renunt" closes the dialog.
    d.memo->setFocus();
    QTest::keyClick(d.memo, Qt::Key_Return);
    EXPECT_EQ(d.stored, 2);
    d.close->setFocus();
    QTest::keyClick(d.close, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

} // namespace
