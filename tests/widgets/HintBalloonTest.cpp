// The balloon: corner choice and window geometry relative to its control,
// panel contents, scrolling for long texts.
#include "widgets/HintBalloon.h"
#include <QLabel>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

const QSize kScreen(1024, 768);

TEST(HintBalloon, CornerAndWindowFollowTheRoom)
{
    struct Case {
        QRect target;
        int preferred;
        int corner;
        QPoint tip;
    };
    const QSize panel(200, 60);
    const Case cases[] = {
        // Room everywhere: the preferred corner.
        {QRect(500, 400, 100, 20), 0, 0, QPoint(500, 400)},
        {QRect(500, 400, 100, 20), 3, 3, QPoint(600, 420)},
        // Bottom right of the screen: only above and to the left has room.
        {QRect(950, 740, 60, 20), 3, 0, QPoint(950, 740)},
        // Top left: only below and to the right.
        {QRect(10, 10, 50, 20), 0, 3, QPoint(60, 30)},
        // Top right: below and to the left.
        {QRect(900, 10, 100, 20), 0, 2, QPoint(900, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.x());
        BalloonPlacement p = THintBalloon::place(c.target, true, kScreen, panel, c.preferred);
        EXPECT_EQ(p.corner, c.corner);
        EXPECT_EQ(p.tip, c.tip);
        const int w = panel.width() + 1;
        EXPECT_EQ(p.window.width(), w);
        switch (p.corner) {
        case 0:
            EXPECT_EQ(p.window.height(), panel.height() + 19);
            EXPECT_EQ(p.window.left(), c.tip.x() + 20 - w);
            EXPECT_EQ(p.window.top(), c.tip.y() - p.window.height());
            break;
        case 2:
            EXPECT_EQ(p.window.height(), 22 + panel.height() + 1);
            EXPECT_EQ(p.window.left(), c.tip.x() + 20 - w);
            EXPECT_EQ(p.window.top(), c.tip.y() - 2);
            break;
        case 3:
            EXPECT_EQ(p.window.left(), c.tip.x() - 20);
            EXPECT_EQ(p.window.top(), c.tip.y() - 2);
            break;
        }
    }
}

TEST(HintBalloon, SmallPanelKeepsTheStemWidth)
{
    BalloonPlacement p = THintBalloon::place(QRect(500, 400, 10, 10), true, kScreen, QSize(10, 5), 0);
    EXPECT_EQ(p.window.width(), 41);
    EXPECT_EQ(p.window.height(), 24);
}

TEST(HintBalloon, SettingsTextQuotesValues)
{
    QString s = THintBalloon::settingsItem("Title", "it's") + ";" + THintBalloon::settingsItem("Text", "a;b=c");
    EXPECT_EQ(s, "Title='it''s';Text='a;b=c'");
    EXPECT_EQ(THintBalloon::settingValue(s, "Text"), "a;b=c");
    EXPECT_EQ(THintBalloon::settingValue(s, "title"), "it's");
}

TEST(HintBalloon, PanelContents)
{
    QWidget form;
    form.resize(600, 400);
    auto *target = new QWidget(&form);
    target->setGeometry(200, 200, 100, 20);
    form.show();
    THintBalloonControl hint;
    hint.setAnimationSpeed(0);

    THintBalloon *b = hint.ShowBalloon(1, "Problema !", "Textul mesajului", 300, 10, 10, target, 0);
    ASSERT_TRUE(b->iconLabel());
    EXPECT_EQ(b->iconLabel()->pos(), QPoint(10, 10));
    EXPECT_EQ(b->titleLabel()->y(), 12);
    EXPECT_EQ(b->titleLabel()->x(), 10 + 16 + 8);
    EXPECT_GE(b->textLabel()->y(), 26 + 8);
    EXPECT_EQ(b->textLabel()->width(), 280);
    EXPECT_FALSE(b->scrolls());
    b->close();

    b = hint.ShowBalloon(3, "", "Fara icoana", 300, 10, 10, target, 0);
    EXPECT_EQ(b->iconLabel(), nullptr);
    EXPECT_EQ(b->titleLabel(), nullptr);
    EXPECT_EQ(b->textLabel()->pos(), QPoint(10, 10));
    b->close();

    QString longText;
    for (int i = 0; i < 600; ++i) longText += "cuvant ";
    b = hint.ShowBalloon(2, "Lung", longText, 300, 10, 10, target, 0);
    EXPECT_TRUE(b->scrolls());
    BalloonPlacement p = THintBalloon::place(QRect(target->mapToGlobal(QPoint()), target->size()), true,
                                             b->screen()->geometry().size(), QSize(1, 1), 0);
    EXPECT_LE(b->panel()->height(), p.maxPanelHeight);
    EXPECT_LE(b->panel()->width(), p.maxPanelWidth);
    b->close();
}

TEST(HintBalloon, WipeRevealsTheWholeBalloonAndDurationClosesIt)
{
    QWidget form;
    form.resize(600, 400);
    auto *target = new QWidget(&form);
    target->setGeometry(200, 200, 100, 20);
    form.show();
    THintBalloonControl hint;
    hint.setAnimationType(batWipeTopToBottom);
    hint.setAnimationSpeed(40);
    QPointer<THintBalloon> b = hint.ShowBalloon(0, "Info", "Text", 300, 10, 10, target, 0);
    EXPECT_LT(b->mask().boundingRect().height(), b->height() / 2); // the wipe starts at the top
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->mask().boundingRect().height() >= b->height() - 1; }, 2000));
    EXPECT_TRUE(b->isVisible()); // Duration 0: it stays
    b->close();
    hint.setDuration(50);
    b = hint.ShowBalloon(0, "Info", "Text", 300, 10, 10, target, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.isNull(); }, 2000)); // closed by its duration
}

} // namespace
