// The message box marks its focused button from the moment it opens: Enter
// presses that button, so the clerk must see which one it is.
#include "core/ui/Errori.h"
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Dark pixels along the row where the focus mark runs, inside the button.
int darkOnMarkRow(const QImage &button)
{
    int dark = 0;
    const int y = TErori::FocusInset;
    for (int x = TErori::FocusInset; x < button.width() - TErori::FocusInset; ++x)
        if (qGray(button.pixel(x, y)) < 96) ++dark;
    return dark;
}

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
    // A dotted line: about every other pixel of the row is dark, whatever
    // the style; without the focus the row is the button's light face.
    const int inner = box.BE1->width() - 2 * TErori::FocusInset;
    EXPECT_GE(darkOnMarkRow(focused), inner / 3);
    EXPECT_EQ(darkOnMarkRow(unfocused), 0);
    EXPECT_GE(darkOnMarkRow(box.BE2->grab().toImage()), inner / 3);
    box.hide();
}

} // namespace
