// Styled buttons: schemes, kinds, glyph cells, caption fitting, grouping,
// hot tracking and the fade that runs through its own thread.
#include "widgets/StyledButton.h"
#include "widgets/StyledSpeedButton.h"
#include <QDialog>
#include <QCursor>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

TEST(StyledButtons, SchemeSetsColoursAndStyleButReadsCustom)
{
    TStyledSpeedButton b;
    b.setColorStyle(lcsGold);
    EXPECT_EQ(b.ColorStyle(), lcsCustom);
    EXPECT_EQ(b.Color(), 0x00C0C0u);
    EXPECT_EQ(b.LightColor(), 0x00FFFFu);
    EXPECT_EQ(b.ShadowColor(), 0x008080u);
    EXPECT_EQ(b.HotTrackColor(), 0x00DFDFu);
    EXPECT_EQ(b.Style(), bsModern);
    b.setColorStyle(lcsQuicken);
    EXPECT_EQ(b.Style(), bsQuicken);
    EXPECT_EQ(b.FontColor(), QColor(Qt::white));
    b.setColorStyle(lcsCustom); // changes nothing
    EXPECT_EQ(b.Color(), 0x603000u);
}

TEST(StyledButtons, KindsAndModalResult)
{
    struct K {
        TStyledButtonKind kind;
        const char *caption;
        int result;
    };
    const K kinds[] = {{bkYes, "Ja", 6},           {bkNo, "Nein", 7},    {bkOK, "OK", 1},
                       {bkCancel, "Abbrechen", 2}, {bkHelp, "Hilfe", 0}, {bkAll, "Alle", 8}};
    for (const K &k : kinds) {
        TStyledButton b;
        b.setKind(k.kind);
        EXPECT_EQ(b.Caption(), k.caption);
        EXPECT_EQ(b.ModalResult(), k.result);
        EXPECT_EQ(b.NumGlyphs(), 2);
        EXPECT_FALSE(b.Glyph().isNull());
        b.setModalResult(3);
        EXPECT_EQ(b.Kind(), bkCustom);
    }
    QDialog dlg;
    auto *ok = new TStyledButton(&dlg);
    ok->setKind(bkYes);
    dlg.open();
    QSignalSpy clicks(ok, &TStyledButton::OnClick);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(dlg.result(), 6);
}

TEST(StyledButtons, GlyphCellAndFittedCaption)
{
    EXPECT_EQ(GlyphCell(4, true, true, false), 3);
    EXPECT_EQ(GlyphCell(4, true, false, true), 2);
    EXPECT_EQ(GlyphCell(4, false, true, true), 1);
    EXPECT_EQ(GlyphCell(2, true, true, true), 0);
    EXPECT_EQ(GlyphCell(1, false, false, false), 0);
    QFont f("Liberation Sans");
    f.setPixelSize(12);
    const QString c = FittedCaption("Un text destul de lung", f, 60, false);
    EXPECT_LE(QFontMetrics(f).horizontalAdvance(c), 60);
    EXPECT_TRUE(QString("Un text destul de lung").startsWith(c));
    EXPECT_GT(c.size(), 3);
    EXPECT_EQ(FittedCaption("Un text destul de lung", f, 60, true), "Un text destul de lung");
}

TEST(StyledButtons, SpeedButtonGroups)
{
    QWidget parent;
    TStyledSpeedButton *b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = new TStyledSpeedButton(&parent);
        b[i]->setGroupIndex(1);
        b[i]->move(0, i * 30);
    }
    QTest::mouseClick(b[0], Qt::LeftButton);
    EXPECT_TRUE(b[0]->Down());
    QTest::mouseClick(b[1], Qt::LeftButton);
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[1]->Down());
    QTest::mouseClick(b[1], Qt::LeftButton); // without AllowAllUp it stays down
    EXPECT_TRUE(b[1]->Down());
    b[1]->setAllowAllUp(true);
    QTest::mouseClick(b[1], Qt::LeftButton);
    EXPECT_FALSE(b[1]->Down());

    TStyledSpeedButton plain;
    QSignalSpy clicks(&plain, &TStyledSpeedButton::clicked);
    QTest::mouseClick(&plain, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(plain.Down());
}

QColor faceAt(TStyledSpeedButton &b) { return b.grab().toImage().pixelColor(b.width() / 2, 3); }

TEST(StyledButtons, HotColourFadesBackInEightTicks)
{
    TStyledSpeedButton b;
    b.setColor(rgbValue(0, 0, 0));
    b.setHotTrackColor(rgbValue(240, 0, 0));
    // Away from the pointer, so that only the events sent here enter and leave.
    QCursor::setPos(0, 0);
    b.move(300, 300);
    b.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    EXPECT_EQ(faceAt(b), QColor(240, 0, 0));
    // Without SlowDecease the face returns at once.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.fadeStep(), 0);
    EXPECT_EQ(faceAt(b), QColor(0, 0, 0));

    b.setSlowDecease(true);
    ASSERT_NE(b.fadeThread(), nullptr);
    QApplication::sendEvent(&b, &enter);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.fadeStep(), 8);
    // The thread's ticks arrive on this thread, one step each.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.fadeStep() == 0; }, 5000));
    EXPECT_TRUE(b.fadeThread()->Suspended());
    EXPECT_EQ(faceAt(b), QColor(0, 0, 0));

    // Ticks by hand: 8 steps, blended colours on the way.
    QApplication::sendEvent(&b, &enter);
    b.fadeThread()->Suspend();
    b.fadeTick();
    b.fadeTick();
    b.fadeTick();
    b.fadeTick();
    EXPECT_EQ(b.fadeStep(), 4);
    EXPECT_EQ(faceAt(b), QColor(120, 0, 0));
    for (int i = 0; i < 4; ++i) b.fadeTick();
    EXPECT_EQ(b.fadeStep(), 0);
    b.setSlowDecease(false);
    EXPECT_EQ(b.fadeThread(), nullptr);
}

} // namespace
