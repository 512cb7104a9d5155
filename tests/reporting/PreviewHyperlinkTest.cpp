// Link areas of the preview's page image: the pointer over an area and away
// from it, a click on it, and where a followed link goes.
#include "platform/ShellOpen.h"
#include "reporting/preview/TRepHyperlink.h"
#include "reporting/preview/TRepPreview.h"
#include <QTest>
#include <gtest/gtest.h>

using namespace rep;

namespace {

struct Call {
    TRepHyperlinkEventType type;
    QString link;
    bool operator==(const Call &) const = default;
};

} // namespace

TEST(PreviewHyperlink, PointerOverAnAreaAndAwayAndAClick)
{
    TRepPreview preview;
    preview.resize(400, 400);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.SetZoom(200);
    TRepPreviewImage *image = preview.Image();
    image->LinkAreas.push_back({QRect(10, 10, 50, 20), "EXT:https://example.org/taxe"});
    std::vector<Call> calls;
    bool handle = false;
    preview.SetOnHyperlink([&](TRepPrinter *, TRepHyperlinkEventType t, const QString &link, bool &handled) {
        calls.push_back({t, link});
        handled = handle;
    });
    platform::OpenRecorder opened;

    QTest::mouseMove(image, QPoint(10, 10)); // page point (5, 5): outside
    EXPECT_TRUE(calls.empty());
    QTest::mouseMove(image, QPoint(40, 30));  // (20, 15): inside
    QTest::mouseMove(image, QPoint(100, 40)); // (50, 20): still inside, no new call
    EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(100, 40));
    handle = true;
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseMove(image, QPoint(120, 40)); // (60, 20): the area's right edge is outside
    EXPECT_EQ(image->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(120, 40));

    const std::vector<Call> expected = {
        {TRepHyperlinkEventType::heCursorMoveOver, "EXT:https://example.org/taxe"},
        {TRepHyperlinkEventType::heGoto, "EXT:https://example.org/taxe"},
        {TRepHyperlinkEventType::heGoto, "EXT:https://example.org/taxe"},
        {TRepHyperlinkEventType::heCursorMoveAway, ""},
    };
    EXPECT_EQ(calls, expected);
    // Only the click the handler left unhandled opened the link.
    EXPECT_EQ(opened.opened(), QStringList({"https://example.org/taxe"}));
}

TEST(PreviewHyperlink, FollowedLinksGoToTheSourcesOrTheDesktop)
{
    QStringList taken;
    int userData = 7;
    RegisterHyperlinkSource(
        "page:",
        [&](void *data, TRepPrinter *, const QString &rest) {
            taken << QString("%1 %2").arg(*static_cast<int *>(data)).arg(rest);
        },
        &userData);
    struct Case {
        const char *link;
        const char *taken;  // what the source got, or ""
        const char *opened; // what the desktop opened, or ""
    };
    const Case cases[] = {
        {"INT:page:3", "7 3", ""}, {"page:4", "7 4", ""},    {"ext:raport.pdf", "", "raport.pdf"},
        {"INT:other", "", ""},     {"Page:5", "", "Page:5"}, // prefixes compare exactly
    };
    for (const Case &c : cases) {
        platform::OpenRecorder opened;
        taken.clear();
        FollowHyperlink(nullptr, c.link);
        EXPECT_EQ(taken.join(""), c.taken) << c.link;
        EXPECT_EQ(opened.opened().join(""), c.opened) << c.link;
    }
    UnregisterHyperlinkSource("page:");
    EXPECT_FALSE(PassToHyperlinkSources(nullptr, "page:1"));
}
