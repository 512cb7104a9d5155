// The page table of the administration window: every setting is placed
// exactly once, nothing else is placed as a setting, and every item goes
// into a box made before it on its page.
#include "app/AdminPageLayout.h"
#include "core/AdminSettings.h"
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace app;

TEST(AdminPageLayout, EverySettingPlacedOnceIntoBoxesMadeBeforeIt)
{
    QHash<QString, int> placed;
    for (const AdminPage &page : AdminPages()) {
        QSet<QString> boxes{QString()};
        for (const AdminPageItem &i : page.items) {
            EXPECT_TRUE(boxes.contains(i.box)) << page.sheet.toStdString() << ": " << i.box.toStdString();
            switch (i.kind) {
            case AdminItemKind::Grid:
            case AdminItemKind::Row:
            case AdminItemKind::Column:
            case AdminItemKind::Group:
            case AdminItemKind::List: boxes.insert(i.name); break;
            case AdminItemKind::Control:
                EXPECT_TRUE(core::AdminSettings::instance().contains(i.name)) << i.name.toStdString();
                ++placed[i.name.toUpper()];
                break;
            default: break;
            }
        }
    }
    for (const core::ControlDef &d : core::AdminSettings::instance().controls())
        EXPECT_EQ(placed.value(d.name.toUpper()), 1) << d.name.toStdString();
    EXPECT_EQ(placed.size(), core::AdminSettings::instance().controls().size());
}
