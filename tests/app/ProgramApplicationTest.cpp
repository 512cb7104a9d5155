// A failure that escapes a window's handler is shown in the error box, and
// the event loop goes on.
#include "app/ProgramApplication.h"
#include "core/ui/Errori.h"
#include "platform/PlatformError.h"
#include <gtest/gtest.h>

namespace {

TEST(ProgramApplication, AFailureEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    MessageBoxRecorder boxes;
    EXPECT_FALSE(app::deliverGuarded([]() -> bool {
        throw platform::PlatformError(QStringLiteral("nu pot scrie fisierul /d/Birlova.set: Disc plin"));
    }));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_EQ(boxes.last().text, "\rnu pot scrie fisierul /d/Birlova.set: Disc plin");
    EXPECT_FALSE(app::deliverGuarded([]() -> bool { throw 7; }));
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(app::deliverGuarded([] { return true; }));
    EXPECT_EQ(boxes.calls().size(), 2);
}

} // namespace
