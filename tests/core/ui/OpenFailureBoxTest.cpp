// A produced file the desktop cannot open gets a box naming it: with no
// opener on the path, and when the open service reports a failure.
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "core/ui/OpenFailureBox.h"
#include "platform/ShellOpen.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct BoxInstalled {
    BoxInstalled() { core::installOpenFailureBox(); }
    ~BoxInstalled() { platform::setOpenFailureHandler({}); }
};

TEST(OpenFailureBox, NamesTheFileTheDesktopCouldNotOpen)
{
    BoxInstalled installed;
    MessageBoxRecorder boxes;
    {
        platform::OpenRecorder failing(false);
        EXPECT_FALSE(platform::openWithAssociatedProgram("/tmp/Temp/Rap3.xls"));
    }
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Deschidere document");
    EXPECT_TRUE(boxes.last().text.contains("/tmp/Temp/Rap3.xls"));
    EXPECT_EQ(boxes.last().kind, MsgKind::Warning);

    // A desktop without an opener: nothing on the path opens files.
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    EXPECT_FALSE(platform::openWithAssociatedProgram(emptyPath.path() + "/Chit7.pdf"));
    qputenv("PATH", path);
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(boxes.last().text.contains("Chit7.pdf"));

    // An opened file gets no box.
    platform::OpenRecorder opening;
    EXPECT_TRUE(platform::openWithAssociatedProgram("/tmp/Temp/Rap4.xls"));
    EXPECT_EQ(boxes.calls().size(), 2);
}

TEST(OpenFailureBox, TheProgressWindowOfTheJobIsGoneWhenTheBoxShows)
{
    BoxInstalled installed;
    bool progressShown = true;
    const TErori::Hook previous = TErori::setHook([&](const MessageBoxCall &) {
        progressShown = TContor::instance().isVisible();
        return int(mrOk);
    });
    TContor::instance().ShowProgress();
    {
        platform::OpenRecorder failing(false);
        platform::openWithAssociatedProgram("/tmp/Temp/Rap5.xls");
    }
    TErori::setHook(previous);
    EXPECT_FALSE(progressShown);
    TContor::instance().HideProgress();
}

} // namespace
