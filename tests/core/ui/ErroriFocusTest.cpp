// The message box marks its focused button from the moment it opens: Enter
// presses that button, so the clerk must see which one it is.
#include "core/ui/Errori.h"
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxFocus, TheFocusedButtonShowsAFocusMark)
{
    TErori box;
    box.prepare("Stergere Operatiune", "Stergem operatiunea?", MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu);
    box.show();
    QApplication::setActiveWindow(&box);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box.BE1->hasFocus());
    const QImage focused = box.BE1->grab().toImage();
    box.BE2->setFocus();
    const QImage unfocused = box.BE1->grab().toImage();
    EXPECT_NE(focused, unfocused);
    box.hide();
}

} // namespace
