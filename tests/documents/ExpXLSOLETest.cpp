// The multi-block template engine: keys replaced whole or inside texts,
// row blocks, the detail row filled from the top, and the working file.
#include "XlsTemplateTestSupport.h"
#include "documents/ExpXLSOLE.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellOpen.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace xlstpl;
using testsupport::MemDataSet;
using testsupport::readFile;

namespace {

// A workbook of the given text cells (row, column, text) on one sheet.
QString book(const QTemporaryDir &dir, const QList<std::tuple<int, int, QVariant>> &cells)
{
    // The adapter is declared before the file built on it, so it is destroyed after it.
    xls::TXLSAdapter adapter;
    xls::TXLSFile f(&adapter, true);
    f.Connect();
    f.NewFile();
    f.SetActiveSheet(1);
    // Rows and columns count from 1. The variant's own type is kept, so 42.0 goes in as a number
    // and "[ROL]" as text.
    for (const auto &[r, c, v] : cells) f.SetCellValue(r, c, v);
    // The name is fixed, so a second call with the same folder would replace the first workbook.
    const QString path = dir.filePath("book.xls");
    f.Save(path);
    return path;
}

// The framework builds a new object for each test, so the engine, the program's home folder and
// the temporary folder start fresh every time.
class ExpXLSOLETest : public ::testing::Test {
protected:
    QVariant at(int row, int col) const { return engine.XCell.GetCellValue(row, col); }
    // Declared before the engine, so the scratch home is in place when the engine is built and
    // outlasts it.
    testsupport::ScratchHome home;
    TExpXLSOLE engine;
    QTemporaryDir dir;
};

TEST_F(ExpXLSOLETest, RecordsFillTheMarkerRowAndCopiesAboveIt)
{
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls"), false));
    EXPECT_FALSE(engine.UseExcel);
    std::unique_ptr<MemDataSet> data(payments(4));
    // Moves off the first record on purpose: the fill must still list all four from the first one,
    // and the RecNo check at the end shows that the cursor is not left after the last.
    data->MoveTo(1);
    engine.FillFromDataSet(*data);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(at(3 + k, 1).toInt(), k);
        EXPECT_EQ(at(3 + k, 3).toString(), QStringLiteral("Platitor %1").arg(k));
        EXPECT_DOUBLE_EQ(at(3 + k, 4).toDouble(), k * 10.25);
        // Column 5 of the marker row held "#DBF", which must be gone from each filled row.
        EXPECT_FALSE(at(3 + k, 5).isValid());
    }
    // The template has six rows with the marker in row 4 and "Total" in row 5. Four records need
    // three extra rows, so "Total" moves to row 8 and the sheet grows to 9.
    EXPECT_EQ(at(8, 3).toString(), "Total");
    EXPECT_EQ(engine.RowCount(), 9);
    EXPECT_EQ(data->RecNo(), 2);
}

TEST_F(ExpXLSOLETest, EmptyQueryKeepsTheRowWithoutMarkers)
{
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls"), true));
    std::unique_ptr<MemDataSet> data(payments(0));
    engine.FillFromDataSet(*data);
    // With no records the marker row is neither copied nor deleted. Its markers are blanked, so
    // "Total" stays in row 5 and the sheet keeps its six rows.
    for (int c = 1; c <= 5; ++c) EXPECT_FALSE(at(4, c).isValid()) << c;
    EXPECT_EQ(at(5, 3).toString(), "Total");
    EXPECT_EQ(engine.RowCount(), 6);
}

TEST_F(ExpXLSOLETest, HashRunningNumberIsNoMarkerHere)
{
    ASSERT_TRUE(
        engine.OpenTemplate(book(dir, {{1, 1, "#NRCRT"}, {1, 2, " %nrcrt"}, {1, 3, "#numep"}, {1, 4, "#DBF"}}), true));
    std::unique_ptr<MemDataSet> data(payments(2));
    engine.FillFromDataSet(*data);
    // "#NRCRT" stays as plain text and is carried into the copied row. " %nrcrt" does give the
    // running number, despite its leading blank and small letters, and "#numep" finds its field in
    // either case.
    EXPECT_EQ(at(1, 1).toString(), "#NRCRT");
    EXPECT_EQ(at(2, 1).toString(), "#NRCRT");
    EXPECT_EQ(at(1, 2).toInt(), 1);
    EXPECT_EQ(at(2, 2).toInt(), 2);
    EXPECT_EQ(at(2, 3).toString(), "Platitor 2");
}

TEST_F(ExpXLSOLETest, UnreadableNumbersCountAsZero)
{
    ASSERT_TRUE(engine.OpenTemplate(book(dir, {{1, 1, "#SUMA"}, {1, 2, "#DBF"}}), true));
    // The column is numeric but the stored values are text, so the engine has to convert them:
    // "abc" cannot be read and "7.5" can.
    MemDataSet data({{"SUMA", 'N', 10, 2}}, {{db::Value::fromText("abc")}, {db::Value::fromText("7.5")}});
    engine.FillFromDataSet(data);
    // A value counted as zero leaves the cell empty and does not write a 0.
    EXPECT_FALSE(at(1, 1).isValid());
    EXPECT_DOUBLE_EQ(at(2, 1).toDouble(), 7.5);
}

TEST_F(ExpXLSOLETest, ReplacementsWholeAndInsideTexts)
{
    // "[ROL]" stands alone in rows 2 and 12 and twice inside the text of row 10, so one workbook
    // covers both kinds of replacement. The number in row 14 must come through untouched.
    const QList<std::tuple<int, int, QVariant>> cells{{2, 1, "[ROL]"},
                                                      {3, 2, "Nr. 5 [NRDATA] x [nrdata]"},
                                                      {10, 3, "Rol: [ROL] si [ROL]"},
                                                      {12, 1, "[ROL]"},
                                                      {14, 2, 42.0}};
    // Only the cells listed in expect are checked after the action, so a case names those it
    // changes and the neighbours that must stay.
    struct Case {
        const char *name;
        std::function<void(TExpXLSOLE &)> act;
        QList<std::tuple<int, int, QVariant>> expect;
    };
    // Keys match in any case. A value that fills a whole cell keeps its type, while inside a text
    // it is written as characters: 12 becomes the number 12 in row 2 and "Rol: 12 si 12" in row
    // 10. Inserted text is not searched again, otherwise "[ROL]-[ROL]" would be replaced without
    // end.
    const QList<Case> cases{
        {"first from row 10 changes only the first occurrence at or below it",
         [](TExpXLSOLE &e) { e.ReplaceFirstFrom("[ROL]", "R7", 10); },
         {{2, 1, "[ROL]"}, {10, 3, "Rol: R7 si [ROL]"}, {12, 1, "[ROL]"}}},
        {"first from row 11 reaches the whole cell, which takes a number",
         [](TExpXLSOLE &e) { e.ReplaceFirstFrom("[rol]", 7.5, 11); },
         {{10, 3, "Rol: [ROL] si [ROL]"}, {12, 1, 7.5}}},
        {"first below every key changes nothing",
         [](TExpXLSOLE &e) { e.ReplaceFirstFrom("[ROL]", "R7", 13); },
         {{12, 1, "[ROL]"}, {14, 2, 42.0}}},
        {"all: whole cells take the value, texts every occurrence",
         [](TExpXLSOLE &e) { e.ReplaceAll("[rol]", 12); },
         {{2, 1, 12.0}, {10, 3, "Rol: 12 si 12"}, {12, 1, 12.0}, {14, 2, 42.0}}},
        {"a key inside a longer text, in any case",
         [](TExpXLSOLE &e) { e.ReplaceAll("[NRDATA]", "Nr.3 / 01.03.2022"); },
         {{3, 2, "Nr. 5 Nr.3 / 01.03.2022 x Nr.3 / 01.03.2022"}}},
        {"a value that holds its own key ends",
         [](TExpXLSOLE &e) { e.ReplaceAll("[ROL]", "[ROL]-[ROL]"); },
         {{10, 3, "Rol: [ROL]-[ROL] si [ROL]-[ROL]"}}},
        {"first from a value that holds its own key",
         [](TExpXLSOLE &e) { e.ReplaceFirstFrom("[NRDATA]", "([NRDATA])", 1); },
         {{3, 2, "Nr. 5 ([NRDATA]) x [nrdata]"}}},
    };
    const QString path = book(dir, cells);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the workbook anew for each case, so the replacements of one case are not seen by
        // the next.
        ASSERT_TRUE(engine.OpenTemplate(path, true));
        c.act(engine);
        for (const auto &[r, col, v] : c.expect) {
            // Variants holding the int 12 and the double 12.0 compare equal, so the type is
            // checked separately from the value.
            EXPECT_EQ(at(r, col).typeId(), v.typeId()) << r << "," << col;
            EXPECT_EQ(at(r, col), v) << r << "," << col;
        }
    }
}

TEST_F(ExpXLSOLETest, BlocksCopiedBrokenAndTrimmed)
{
    // Three blocks of the six template rows, a break above each further one,
    // then the unused last block deleted.
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls"), true));
    const int b = engine.RowCount();
    // With b at 6 this copies rows 1 to 6 twice, starting at row 7, which makes 18 rows.
    engine.CopyRowBlock(1, b, b + 1, 2, 5);
    EXPECT_EQ(engine.RowCount(), 3 * b);
    // The breaks go to rows 7 and 13, the first rows of the second and third blocks.
    for (int h = 1; h <= 2; ++h) engine.AddPageBreak(h * b + 1);
    for (int h = 0; h < 3; ++h) {
        EXPECT_EQ(at(h * b + 1, 1).toString(), "#PRIMARIA");
        EXPECT_EQ(at(h * b + 4, 5).toString(), "#DBF");
    }
    // The search starts at row 7, so the key in row 1 is passed over, and it stops after one hit,
    // so the key in row 13 remains for the third block.
    engine.ReplaceFirstFrom("#PRIMARIA", "Bloc 2", b + 1);
    EXPECT_EQ(at(b + 1, 1).toString(), "Bloc 2");
    EXPECT_EQ(at(2 * b + 1, 1).toString(), "#PRIMARIA");
    // Both ends are included: rows 13 to 18 go and 12 remain.
    engine.DeleteRows(2 * b + 1, 3 * b);
    EXPECT_EQ(engine.RowCount(), 2 * b);
    // Adds two copies directly below row 2, in rows 3 and 4, bringing the sheet to 14 rows.
    engine.DuplicateRow(2, 2);
    EXPECT_EQ(at(3, 1).toString(), "Lista platilor");
    EXPECT_EQ(at(4, 1).toString(), "Lista platilor");
    EXPECT_EQ(engine.RowCount(), 2 * b + 2);
}

TEST_F(ExpXLSOLETest, FinishSavesTheWorkingCopyAndOpensIt)
{
    platform::OpenRecorder shell;
    // A missing template is reported by the return value. It uses up no working name either, as
    // the next document still gets XLSTmp0.xls.
    EXPECT_FALSE(engine.OpenTemplate(dir.filePath("missing.xls"), true));
    const QByteArray before = readFile(fixture("Lista.xls"));
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls"), true));
    const QString expected = platform::programFolder() + "/Temp/XLSTmp0.xls";
    EXPECT_EQ(engine.WorkFileName, expected);
    EXPECT_TRUE(engine.ZeroText.isEmpty());
    engine.ReplaceAll("#PRIMARIA", "Primaria");
    // Saves the working copy, hands it to the shell and closes the workbook. The recorder declared
    // above notes the path that was opened.
    engine.Finish(true);
    EXPECT_EQ(shell.opened(), QStringList{expected});
    EXPECT_FALSE(engine.XCell.IsOpen());
    EXPECT_EQ(readFile(fixture("Lista.xls")), before) << "the template is never written";
    // The next document takes the next name while the first is open elsewhere.
    QFile lock(platform::programFolder() + "/Temp/.~lock.XLSTmp0.xls#");
    // The file only has to exist, so it is created and closed empty. LibreOffice leaves a lock
    // file of this name beside a document it has open, which makes XLSTmp0.xls count as taken.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls"), true));
    EXPECT_EQ(engine.WorkFileName, platform::programFolder() + "/Temp/XLSTmp1.xls");
    engine.Finish(false);
    // Still the one entry from the first document, because Finish(false) opens nothing.
    EXPECT_EQ(shell.opened().size(), 1);
}

} // namespace
