// The dialog base: Enter moves across the fields, presses the confirming
// button in the last one and presses a focused button; the button row.
#include "core/ui/DialogBase.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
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

TEST(DialogBase, OpensCentredOnTheScreenAndWhollyOnIt)
{
    // The main window is a bar along the top of the screen: a dialog
    // centred over it would start above the screen.
    QWidget bar;
    bar.setGeometry(0, 0, 600, 60);
    bar.show();
    TwoFields d;
    d.setParent(&bar, d.windowFlags());
    d.resize(300, 400);
    d.show();
    const QRect screen = d.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(d.frameGeometry())) << d.frameGeometry().y();
    EXPECT_LE(std::abs(d.frameGeometry().center().y() - screen.center().y()), 2);
    EXPECT_LE(std::abs(d.frameGeometry().center().x() - screen.center().x()), 2);
    d.hide();

    // A dialog placed by the program stays where it was put.
    d.move(10, 20);
    d.show();
    EXPECT_EQ(d.pos(), QPoint(10, 20));
}

} // namespace
