// The protected end of the reports: scratch tables and template copies
// deleted and the progress window hidden whether the generator ends well or
// by an error; a full Temp folder stops before any statement; the sheet
// limit stops with a message naming it.
#include "EnforcementFixture.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "platform/db/Value.h"
#include <QDir>
#include <QFile>

namespace {

using namespace enforcement;

class Guard : public enftest::EnforcementFixture {};

TEST_F(Guard, EndsEveryRunHidingTheProgressAndDeletingItsFiles)
{
    TFInstiintari &w = TFInstiintari::instance();
    for (bool fail : {false, true}) {
        QString table, copy;
        const bool ok = RunReport(w, "Registrul Matricol", [&](ReportGuard &g) {
            table = g.scratchName("MatCum");
            copy = g.tempFile("XLSTmp", ".xls");
            TContor::instance().ShowProgress();
            w.CreateTable(table, "ROL CHAR(9), A1 DECIMAL(12,4)");
            w.Exec({"INSERT INTO " + TFInstiintari::Quoted(table) + " (ROL, A1) VALUES (?, 1)"},
                   {db::Value::fromText("1")});
            EXPECT_EQ(w.ScratchTable, table);
            if (fail) w.Exec({"SELECT NOPE FROM " + TFInstiintari::Quoted(table)});
        });
        EXPECT_EQ(ok, !fail);
        EXPECT_FALSE(QFile::exists(table));
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_TRUE(w.ScratchTable.isEmpty());
        EXPECT_FALSE(TContor::instance().isVisible());
        EXPECT_EQ(boxes.calls().size(), fail ? 1 : 0);
    }
    EXPECT_EQ(boxes.last().heading, "Registrul Matricol");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
}

TEST_F(Guard, AFullTempFolderStopsBeforeAnyStatement)
{
    // Every name MatCum0..100.dbf is a folder, which cannot be deleted.
    for (int n = 0; n <= 100; ++n) QDir(core::folders().temp).mkpath(QStringLiteral("MatCum%1.dbf").arg(n));
    bool ran = false;
    EXPECT_FALSE(RunReport(TFInstiintari::instance(), "Registrul Matricol", [&](ReportGuard &g) {
        g.scratchName("MatCum");
        ran = true;
    }));
    EXPECT_FALSE(ran);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, NoTempNameText("MatCum", ".dbf"));
}

TEST(SheetLimit, AResultLongerThanASheetStopsNamingTheLimit)
{
    EXPECT_NO_THROW(CheckSheetRows(65536));
    EXPECT_NO_THROW(CheckSheetRows(65528, 8, 1)); // rows 8..65535 and a total row
    EXPECT_THROW(CheckSheetRows(65529, 8, 1), SheetLimitError);
    EXPECT_THROW(CheckSheetRows(65537), SheetLimitError);
    try {
        CheckSheetRows(70000, 8);
    } catch (const SheetLimitError &e) {
        EXPECT_TRUE(e.text().contains("65536")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("70000"));
    }
}

} // namespace
