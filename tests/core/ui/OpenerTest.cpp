// What a window opens stands above it: a dialog made without a parent, the
// message box and the progress window opened from a window that stays on
// top have it as transient parent. The progress window centres on the
// screen when its opener is a bar too low to hold it.
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "core/ui/TFAlegePerioada.h"
#include "core/ui/TSelPerPF.h"
#include "platform/WindowPlace.h"
#include <QApplication>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A window that stays on top, shown modally as the cash register is.
struct Opener {
    explicit Opener(const QRect &geometry) : window(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    {
        window.setWindowModality(Qt::ApplicationModal);
        window.setGeometry(geometry);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    bool isTransientParentOf(QWidget *w) const
    {
        return w->windowHandle() && w->windowHandle()->transientParent() == window.windowHandle();
    }
    QWidget window;
};

TEST(Opener, DialogsBoxesAndTheProgressWindowStandAboveTheirOpener)
{
    Opener opener(QRect(100, 100, 600, 400));
    ASSERT_EQ(QApplication::activeModalWidget(), &opener.window);

    core::TFAlegePerioada period;
    core::TSelPerPF situation;
    TErori box;
    box.prepare("Registru de Casa", "Text", MsgKind::Error, MsgButton::OK);
    for (QWidget *w : std::initializer_list<QWidget *>{&period, &situation, &box}) {
        SCOPED_TRACE(w->metaObject()->className());
        w->show();
        EXPECT_TRUE(opener.isTransientParentOf(w));
        w->hide();
    }
    TContor &c = TContor::instance();
    c.ShowProgress();
    EXPECT_TRUE(opener.isTransientParentOf(&c));
    c.HideProgress();
}

TEST(Opener, TheProgressWindowCentresOnTheScreenOverTheMainBar)
{
    const QRect area(0, 0, 1366, 728);
    platform::setAvailableArea(area);
    struct Case {
        QRect opener;
        QPoint centre;
    };
    const Case cases[] = {
        {QRect(0, 0, 1366, 71), area.center()},        // the main bar
        {QRect(100, 200, 600, 400), QPoint(399, 399)}, // a window that holds it
    };
    TContor &c = TContor::instance();
    for (const Case &k : cases) {
        Opener opener(k.opener);
        c.ShowProgress();
        EXPECT_TRUE(area.contains(c.frameGeometry()));
        EXPECT_LE((c.frameGeometry().center() - k.centre).manhattanLength(), 2);
        c.HideProgress();
    }
    platform::setAvailableArea({});
}

} // namespace
