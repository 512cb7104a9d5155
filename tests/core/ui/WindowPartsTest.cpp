// The shared window parts: Enter in a dialog never presses a named button,
// which is found by its name; a value label is framed and as wide as asked.
#include "core/ui/WindowParts.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(WindowParts, EnterDoesNotPressANamedButton)
{
    QDialog d;
    auto *layout = new QVBoxLayout(&d);
    auto *edit = new QLineEdit(&d);
    QPushButton *plain = core::NamedButton(&d, "OperBut", "&Opereaza");
    QPushButton *tall = core::NamedButton(&d, "LoginB", "Conectare", 28);
    for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(plain), static_cast<QWidget *>(tall)})
        layout->addWidget(w);
    int pressed = 0;
    for (QPushButton *b : {plain, tall}) QObject::connect(b, &QPushButton::clicked, [&] { ++pressed; });
    d.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(d.findChild<QPushButton *>("OperBut"), plain);
    EXPECT_EQ(plain->text(), "&Opereaza");
    EXPECT_EQ(tall->minimumHeight(), 28);
    EXPECT_EQ(plain->minimumHeight(), 0);
}

TEST(WindowParts, ValueLabel)
{
    QWidget w;
    QLabel *l = core::ValueLabel(&w, "CNPL", 220);
    EXPECT_EQ(w.findChild<QLabel *>("CNPL"), l);
    EXPECT_EQ(l->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(l->minimumWidth(), 220);
    EXPECT_TRUE(l->text().isEmpty());
}
