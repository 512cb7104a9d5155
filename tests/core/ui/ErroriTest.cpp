// The message box: button placement per mask, kinds, results, the hook.
#include "core/ui/Errori.h"
#include "widgets/GradientPanel.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Drives the message box both unshown and on screen. Most tests call prepare() first, which sets
// texts, colours, buttons and size, then read the public widgets or show the box and press a
// button or key. The outcome is then in boxResult(): 6, 7, 2 and 1 for BE1 to BE4.
// ShowMessageBox() does the whole round in one call, and a MessageBoxRecorder alive in the scope
// answers in place of the box, so those tests need no clicks.
struct MaskCase {
    int mask;
    QList<int> lefts; // of DA, NU, RENUNT, OK; -1 = hidden
};

// Each mask becomes a test of its own, so one wrong placement does not hide the others.
class MessageBoxMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MessageBoxMask, PlacesTheVisibleButtons)
{
    // The expected positions leave equal gaps beside and between buttons 73 wide. Two buttons: 65
    // + 73 + 65 = 203 for the second. Three: 30 + 73 + 30 = 133, then 133 + 103 = 236.
    const MaskCase c = GetParam();
    TErori box;
    // prepare() returns how many buttons the mask shows; it is compared below with the entries
    // that are not -1.
    int visible = box.prepare("H", "T", MsgKind::Error, MsgButtons::fromInt(c.mask));
    const QList<QPushButton *> buttons = {box.BE1, box.BE2, box.BE3, box.BE4};
    int expectedVisible = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // isHidden() is asked because the box is never shown here: isVisible() would be false for
        // every child, even for the buttons the mask turns on.
        EXPECT_EQ(!buttons[i]->isHidden(), c.lefts[i] >= 0);
        if (c.lefts[i] >= 0) {
            ++expectedVisible;
            EXPECT_EQ(buttons[i]->x(), c.lefts[i]);
            EXPECT_EQ(buttons[i]->width(), 73);
        }
    }
    EXPECT_EQ(visible, expectedVisible);
}

// Mask 4 gives OK alone and 12 adds RENUNT, so RENUNT is bit 8; 3 is DA with NU, and 11 = 3 + 8
// adds RENUNT to them. In mask 12 RENUNT still stands left of OK, as the order is that of the
// buttons and not of the bits.
INSTANTIATE_TEST_SUITE_P(Masks, MessageBoxMask,
                         ::testing::Values(MaskCase{4, {-1, -1, -1, 134}}, MaskCase{3, {65, 203, -1, -1}},
                                           MaskCase{11, {30, 133, 236, -1}}, MaskCase{15, {10, 93, 176, 259}},
                                           MaskCase{12, {-1, -1, 65, 203}}));

TEST(MessageBox, KindsGiveCaptionAndColours)
{
    struct K {
        int kind;
        const char *caption;
        widgets::TColor from, to;
    };
    // The last row casts 7, which is outside the four kinds 0 to 3, and expects the caption and
    // colours of kind 1.
    const K kinds[] = {
        {0, "Atentie !", widgets::rgbValue(0xB7, 0xB1, 0x8A), widgets::rgbValue(0x38, 0x36, 0x23)},
        {1, "Eroare", widgets::rgbValue(0xFF, 0xD5, 0xD5), widgets::rgbValue(0xFF, 0, 0)},
        {2, "Informatie", widgets::rgbValue(0xE1, 0xDE, 0xFA), widgets::rgbValue(0, 0, 0xBB)},
        {3, "Confirmare", widgets::rgbValue(0x81, 0xA2, 0xD3), widgets::rgbValue(0x36, 0x5F, 0x9C)},
        {7, "Eroare", widgets::rgbValue(0xFF, 0xD5, 0xD5), widgets::rgbValue(0xFF, 0, 0)},
    };
    for (const K &k : kinds) {
        SCOPED_TRACE(k.kind);
        TErori box;
        box.prepare("Titlu", "\rText", static_cast<MsgKind>(k.kind), MsgButton::OK);
        EXPECT_EQ(box.windowTitle(), k.caption);
        // Only the start colour of the top panel and the end colour of the bottom panel are
        // compared.
        EXPECT_EQ(box.TopPanel->ColorFrom(), k.from);
        EXPECT_EQ(box.BottomPanel->ColorTo(), k.to);
        EXPECT_FALSE(box.Image1->pixmap().isNull());
        EXPECT_EQ(box.EroText->text(), "\nText"); // the bare carriage return breaks the line
    }
}

TEST(MessageBox, ButtonsEscapeAndNoButtonGiveTheirResults)
{
    // A pointer to member names the button without a box, so each row can run on a fresh box that
    // holds no earlier result.
    struct R {
        QPushButton *TErori::*button;
        int result;
    };
    const R rs[] = {{&TErori::BE1, 6}, {&TErori::BE2, 7}, {&TErori::BE3, 2}, {&TErori::BE4, 1}};
    for (const R &r : rs) {
        TErori box;
        // All four buttons are asked for, since each of them has to be on screen when its turn to
        // be clicked comes.
        box.prepare("H", "T", MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu | MsgButton::OK | MsgButton::Renunt);
        // open() returns while the box is still up, which lets the test itself send the click.
        box.open();
        QTest::mouseClick(box.*(r.button), Qt::LeftButton);
        EXPECT_EQ(box.boxResult(), r.result);
        EXPECT_FALSE(box.isVisible());
    }
    TErori box;
    box.prepare("H", "T", MsgKind::Information, MsgButton::OK);
    box.open();
    // Escape gives 2, the result of BE3, although this box shows only OK.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(box.boxResult(), 2);
    EXPECT_FALSE(box.isVisible());

    // With an empty mask prepare() counts 0 buttons, and ShowMessageBox() returns 2 with nobody
    // there to answer it.
    EXPECT_EQ(TErori().prepare("H", "T", MsgKind::Error, {}), 0);
    EXPECT_EQ(TErori::ShowMessageBox("H", "T", MsgKind::Error, {}), 2);
}

TEST(MessageBox, EnterPressesTheFocusedButton)
{
    TErori box;
    box.prepare("H", "T", MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu);
    box.show();
    // Focus is only given inside the active window, so the box is activated before hasFocus() is
    // asked.
    QApplication::setActiveWindow(&box);
    EXPECT_TRUE(box.BE1->hasFocus()); // the first button has the focus
    box.BE2->setFocus();
    QTest::keyClick(box.BE2, Qt::Key_Return);
    EXPECT_EQ(box.boxResult(), mrNu);
    EXPECT_FALSE(box.isVisible());
    // The same through the window, as the keyboard delivers it.
    box.prepare("H", "T", MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu);
    box.show();
    QApplication::setActiveWindow(&box);
    box.BE2->setFocus();
    // Here the key goes to the native window and Qt passes it on to the focused widget, where the
    // click above named the button directly. The handle exists only once the box has been shown.
    QTest::keyClick(box.windowHandle(), Qt::Key_Enter);
    EXPECT_EQ(box.boxResult(), mrNu);
    EXPECT_FALSE(box.isVisible());
}

TEST(MessageBox, BareCarriageReturnsBreakTheLines)
{
    TErori box;
    box.prepare("H", "Numele este ADMIN.\rPuteti modifica parola\r\nde la Contul meu", MsgKind::Information,
                MsgButton::OK);
    // A lone "\r" and the pair "\r\n" each end up as one "\n"; turning the two characters of the
    // pair into separate breaks would leave an empty line.
    EXPECT_EQ(box.EroText->text(), "Numele este ADMIN.\nPuteti modifica parola\nde la Contul meu");
}

// The box is as tall as its text, as wide as its longest word and wider
// when the screen is too short for it, and within the screen; a long folder
// name breaks after its separators: every word of the text is seen.
TEST(MessageBox, TheBoxFitsItsText)
{
    // The 70 letters at the end have no place to break, so this word sets the least width the text
    // needs.
    const QString program = "/srv/primaria-comunei/impozite-si-taxe-locale/birlova-2022/" + QString("x").repeated(70);
    const QString texts[] = {
        "T",
        "Dosarul de lucru " + program
            + "/Temp nu este un dosar obisnuit al programului (este o legatura, un fisier, un punct de montare sau "
              "tine dosarul bazei de date): programul nu il goleste si nu il sterge.\rProgramul lucreaza acum in "
              "dosarul nou "
            + program + "/Temp-k3J9xQ.",
        QString("Un rand lung de text care se rupe in box. ").repeated(60), // taller than the screen at first
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        TErori box;
        box.prepare("Dosare de lucru", text, MsgKind::Warning, MsgButton::OK);
        // Measures the text again with the label's own font, width and wrapping. The height of
        // 100000 is room to spare, so the result is the full height the text needs; a word too
        // long to wrap makes it wider than the label.
        const QRect needed = QFontMetrics(box.EroText->font())
                                 .boundingRect(QRect(0, 0, box.EroText->width(), 100000),
                                               Qt::AlignCenter | Qt::TextWordWrap, box.EroText->text());
        EXPECT_LE(needed.width(), box.EroText->width());
        EXPECT_LE(needed.height(), box.EroText->height());
        // Even the one-letter text keeps a label at least 73 high.
        EXPECT_GE(box.EroText->height(), 73);
        // QRect::bottom() is the last row inside the rectangle, so + 8 leaves 7 free rows above
        // the panel, and + 1 below means that the box ends exactly with the panel.
        EXPECT_EQ(box.BottomPanel->y(), box.EroText->geometry().bottom() + 8);
        EXPECT_EQ(box.height(), box.BottomPanel->geometry().bottom() + 1);
        EXPECT_EQ(box.TopPanel->width(), box.width());
        EXPECT_EQ(box.BottomPanel->width(), box.width());
        const QRect room = box.screen()->availableGeometry();
        EXPECT_LE(box.width(), room.width());
        EXPECT_LE(box.height(), room.height());
    }
}

TEST(MessageBox, RecorderAnswersAndRecordsInOrder)
{
    // The answers are used in order and the last one repeats: 6 for A, 7 for B, and 7 again for C,
    // which has no answer of its own.
    MessageBoxRecorder rec({mrDa, mrNu});
    EXPECT_EQ(TErori::ShowMessageBox("A", "a", MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu), 6);
    EXPECT_EQ(TErori::ShowMessageBox("B", "b", MsgKind::Warning, MsgButton::Da | MsgButton::Nu), 7);
    EXPECT_EQ(TErori::ShowMessageBox("C", "c", MsgKind::Warning, MsgButton::Da | MsgButton::Nu), 7);
    ASSERT_EQ(rec.calls().size(), 3);
    EXPECT_EQ(rec.calls()[0].heading, "A");
    EXPECT_EQ(rec.calls()[1].kind, MsgKind::Warning);
    EXPECT_EQ(int(rec.last().buttons), 3);
    {
        // The newer recorder takes the calls while it lives; when its block ends the outer one
        // answers again, still with its last answer, 7.
        MessageBoxRecorder inner(mrOk);
        EXPECT_EQ(TErori::ShowMessageBox("D", "d", MsgKind::Information, MsgButton::OK), 1);
    }
    EXPECT_EQ(rec.calls().size(), 3); // the inner one took the call
    EXPECT_EQ(TErori::ShowMessageBox("E", "e", MsgKind::Information, MsgButton::OK), 7);
}

} // namespace
