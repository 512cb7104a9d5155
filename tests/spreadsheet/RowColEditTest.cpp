// Inserting, copying and deleting rows and columns: cells, row records,
// merged ranges, hyperlinks, page breaks, comments and picture anchors
// move together, and a call that fails changes nothing.
#include "XlsTestSupport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/drawing/EscherRecord.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <algorithm>
#include <set>
#include <functional>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;

namespace {
// The "Date" sheet of the fixture: heading row 1, rows 2..4 with values
// and formulas, totals on row 5, A6:C6 merged, numbers on row 7; a link on
// E2, a comment, and a picture near the top.
struct Book : FeaturesBook {
    TWorkSheet &sheet() const { return *f.Workbook()->GetWorkSheet(0); }
    QString text(int row, int col) const { return f.GetCellValue(row, col).toString(); }
    std::vector<TCellBlock> merged() const
    {
        std::vector<TCellBlock> m;
        for (qsizetype i = 0; i < sheet().Ranges.MergedCount(); ++i) m.push_back(sheet().Ranges.MergedRange(i));
        return m;
    }
};

// 0-based first column, first row, last column, last row
TCellBlock blk(int l, int t, int r, int b) { return {l, t, r, b}; }

// A FORMULA record at the 0-based cell with a numeric result.
std::unique_ptr<TFormulaRecord> formula(int row, int col, double result, int flags, const QByteArray &tokens)
{
    QByteArray value(8, 0);
    SetDouble(value, 0, result);
    return std::make_unique<TFormulaRecord>(rid::Formula, word(row) + word(col) + word(15) + value + word(flags)
                                                              + QByteArray(4, 0) + word(int(tokens.size())) + tokens);
}
} // namespace

TEST(RowColEdits, RowCopiesMoveEverythingBelow)
{
    struct Case {
        const char *name;
        std::function<void(TXLSFile &)> op;
        std::vector<std::pair<int, QString>> colA; // row → text of column A
        int maxRow;
        std::vector<TCellBlock> merged;
        int linkRow; // 0-based first row of the link, -1 when gone
    };
    // clang-format off
    const Case cases[] = {
        {"detail row copied onto itself", [](TXLSFile &f) { f.InsertAndCopyRows(3, 3, 3, 1, false); },
         {{2, "Ionescu"}, {3, "Popescu Ana"}, {4, "Popescu Ana"}, {5, QString::fromUtf8("Țăran Îoana")}, {6, "Total"}},
         8, {blk(0, 6, 2, 6)}, 1},
        {"three copies, as the template engines fill", [](TXLSFile &f) {
             for (int i = 0; i < 3; ++i) f.InsertAndCopyRows(3 + i, 3 + i, 3 + i, 1, false);
             f.DeleteRows(6, 1);
         },
         {{5, "Popescu Ana"}, {6, QString::fromUtf8("Țăran Îoana")}, {7, "Total"}}, 9, {blk(0, 7, 2, 7)}, 1},
        {"merged row copied above itself", [](TXLSFile &f) { f.InsertAndCopyRows(6, 6, 2, 2, false); },
         {{2, "Celule unite"}, {3, "Celule unite"}, {4, "Ionescu"}, {8, "Celule unite"}}, 9,
         {blk(0, 1, 2, 1), blk(0, 2, 2, 2), blk(0, 7, 2, 7)}, 3},
        {"block copied below, link copied with it", [](TXLSFile &f) { f.InsertAndCopyRows(2, 3, 8, 1, false); },
         {{8, "Ionescu"}, {9, "Popescu Ana"}}, 9, {blk(0, 5, 2, 5)}, 1},
        {"rows deleted", [](TXLSFile &f) { f.DeleteRows(2, 2); },
         {{2, QString::fromUtf8("Țăran Îoana")}, {3, "Total"}}, 5, {blk(0, 3, 2, 3)}, -1},
        {"deleted rows past the end change nothing", [](TXLSFile &f) { f.DeleteRows(100, 5); },
         {{5, "Total"}}, 7, {blk(0, 5, 2, 5)}, 1},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        c.op(b.f);
        for (const auto &[row, text] : c.colA)
            EXPECT_TRUE(b.text(row, 1).startsWith(text)) << row << " " << b.text(row, 1).toStdString();
        EXPECT_EQ(b.f.MaxRow(), c.maxRow);
        EXPECT_EQ(b.merged(), c.merged);
        if (c.linkRow < 0) {
            EXPECT_EQ(b.sheet().HyperLinks.Count(), 0);
        } else {
            EXPECT_EQ(b.sheet().HyperLinks[0]->GetCellRange().Top, c.linkRow);
        }
        // Every record sits at the row it is kept under, and the file reloads.
        TXLSFile again(&b.adapter, true);
        again.Connect();
        ASSERT_NO_THROW(again.OpenStream(b.f.SaveToBytes()));
        again.SetActiveSheet(1);
        EXPECT_EQ(again.MaxRow(), c.maxRow);
        for (const auto &[row, text] : c.colA) EXPECT_EQ(again.GetCellValue(row, 1), b.f.GetCellValue(row, 1));
    }
}

TEST(RowColEdits, ColumnCopiesAndDeletes)
{
    Book b;
    b.f.InsertAndCopyCols(2, 2, 2, 1, false); // column B copied onto itself
    EXPECT_EQ(b.text(1, 2), QStringLiteral("Suma"));
    EXPECT_EQ(b.text(1, 3), QStringLiteral("Suma"));
    EXPECT_EQ(b.text(1, 4), QStringLiteral("Dublu"));
    EXPECT_EQ(b.text(1, 6), QStringLiteral("Legatura"));
    EXPECT_EQ(b.merged(), std::vector<TCellBlock>{blk(0, 5, 3, 5)}); // spans the new column
    EXPECT_EQ(b.sheet().HyperLinks[0]->GetCellRange().Left, 5);
    b.f.DeleteCols(1, 2);
    EXPECT_EQ(b.text(1, 1), QStringLiteral("Suma"));
    EXPECT_EQ(b.text(1, 2), QStringLiteral("Dublu"));
    EXPECT_EQ(b.merged(), std::vector<TCellBlock>{blk(0, 5, 1, 5)});
    EXPECT_EQ(b.f.MaxCol(), 4);
}

TEST(RowColEdits, PageBreaksFollowRows)
{
    Book b;
    b.f.InsertHPageBreak(2); // a new page from 0-based row 2
    b.f.InsertHPageBreak(3);
    b.f.InsertAndCopyRows(4, 4, 4, 2, false); // two rows before 0-based row 3
    EXPECT_TRUE(b.sheet().HPageBreaks.HasBreak(2));
    EXPECT_TRUE(b.sheet().HPageBreaks.HasBreak(5));
    EXPECT_EQ(b.sheet().HPageBreaks.Count(), 2);
    b.f.DeleteRows(2, 3); // 0-based rows 1..3: the break at 2 goes
    EXPECT_EQ(b.sheet().HPageBreaks.Count(), 1);
    EXPECT_TRUE(b.sheet().HPageBreaks.HasBreak(2));
}

TEST(RowColEdits, RefusedCallsChangeNothing)
{
    struct Case {
        const char *name;
        std::function<void(TXLSFile &)> setup;
        std::function<void(TXLSFile &)> op;
    };
    const auto none = [](TXLSFile &) {};
    const Case cases[] = {
        {"destination inside the block", none, [](TXLSFile &f) { f.InsertAndCopyRows(5, 6, 6, 1, false); }},
        {"past the last row", none, [](TXLSFile &f) { f.InsertAndCopyRows(2, 3, 5, 40000, false); }},
        {"a cell would leave the sheet", [](TXLSFile &f) { f.SetCellValue(65536, 1, 1); },
         [](TXLSFile &f) { f.InsertAndCopyRows(2, 2, 2, 1, false); }},
        {"a page break would leave the sheet", [](TXLSFile &f) { f.InsertHPageBreak(65535); },
         [](TXLSFile &f) { f.InsertAndCopyRows(2, 2, 2, 1, false); }},
        {"a column would leave the sheet", [](TXLSFile &f) { f.SetCellValue(1, 256, 1); },
         [](TXLSFile &f) { f.InsertAndCopyCols(1, 2, 1, 1, false); }},
        {"negative count", none, [](TXLSFile &f) { f.DeleteRows(2, -1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        c.setup(b.f);
        const QByteArray before = b.f.SaveToBytes();
        EXPECT_THROW(c.op(b.f), XlsError);
        EXPECT_EQ(b.f.SaveToBytes(), before);
    }
}

TEST(RowColEdits, ShapesCopiedWithRowsAndRemovedWithThem)
{
    // kind: the anchor kind given to the fixture's picture (rows 0..1, 0-based).
    struct Case {
        const char *name;
        int kind;
        std::function<void(TXLSFile &)> op;
        int pictures;
        std::vector<int> firstRows; // of the pictures, in drawing order
    };
    const Case cases[] = {
        {"move only: copied twice", 2, [](TXLSFile &f) { f.InsertAndCopyRows(1, 2, 10, 2, false); }, 3, {0, 9, 11}},
        {"move and size: copied once", 0, [](TXLSFile &f) { f.InsertAndCopyRows(1, 2, 4, 1, false); }, 2, {0, 3}},
        {"neither: not copied", 3, [](TXLSFile &f) { f.InsertAndCopyRows(1, 2, 10, 2, false); }, 1, {0}},
        {"block below the destination", 2, [](TXLSFile &f) { f.InsertAndCopyRows(1, 2, 1, 1, false); }, 2, {2, 0}},
        {"move and size in deleted rows: removed", 0, [](TXLSFile &f) { f.DeleteRows(1, 2); }, 0, {}},
        {"move only in deleted rows: kept", 2, [](TXLSFile &f) { f.DeleteRows(1, 2); }, 1, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        TDrawing &d = b.sheet().Drawing;
        for (const auto &p : d.AnchorPlaces())
            if (p.ObjType == 8) {
                TDrawing::TAnchor a = d.GetAnchor(p);
                a.Options = quint16((a.Options & ~3) | c.kind);
                d.SetAnchor(p, a);
            }
        c.op(b.f);
        // Read back from the saved file: every shape where it should be,
        // with an id of its own.
        TXLSFile again(&b.adapter, true);
        again.Connect();
        ASSERT_NO_THROW(again.OpenStream(b.f.SaveToBytes()));
        again.SetActiveSheet(1);
        EXPECT_EQ(again.PicturesCount(0), c.pictures);
        TDrawing &read = again.Workbook()->GetWorkSheet(0)->Drawing;
        std::vector<int> rows;
        for (const auto &p : read.AnchorPlaces())
            if (p.ObjType == 8) rows.push_back(read.GetAnchor(p).Row1);
        EXPECT_EQ(rows, c.firstRows);
        std::vector<quint32> ids;
        for (const auto &top : read.Tree()) {
            std::vector<const TEscherRecord *> sp;
            top->FindAll(esc::Sp, sp);
            for (const TEscherRecord *s : sp) ids.push_back(GetCardinal(s->Data, 0));
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
        EXPECT_EQ(int(ids.size()), read.ShapeCount());
    }
}

TEST(RowColEdits, TotalsGrowWithTheFilledRows)
{
    // A heading, a detail row, a total summing from the heading to the
    // detail row, and a formula of the detail row: filled with n records
    // as the template engines fill, the template row deleted at the end.
    struct Case {
        int records;
        const char *total;
        const char *lastDetail; // formula of the last filled row
    };
    const Case cases[] = {{0, "=SUM(B1:B1)", nullptr}, {1, "=SUM(B1:B2)", "=B2*2"}, {3, "=SUM(B1:B4)", "=B4*2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        TXLSAdapter adapter;
        TXLSFile f(&adapter, true);
        f.Connect();
        f.NewFile();
        f.SetActiveSheet(1);
        f.SetCellValue(1, 2, QStringLiteral("Suma"));
        f.SetCellValue(2, 2, QStringLiteral("#SUMA"));
        f.SetCellFormula(2, 3, QStringLiteral("=B2*2"));
        f.SetCellFormula(3, 2, QStringLiteral("=SUM(B1:B2)"));
        f.SetCellFormula(5, 1, QStringLiteral("=B3+Sheet1!B2"));
        int row = 2;
        for (int i = 0; i < c.records; ++i, ++row) {
            f.InsertAndCopyRows(row, row, row, 1, false);
            f.SetCellValue(row, 2, 10 * (i + 1));
        }
        f.DeleteRows(row, 1);
        EXPECT_EQ(f.GetCellFormula(row, 2), QString::fromLatin1(c.total));
        if (c.lastDetail) {
            EXPECT_EQ(f.GetCellFormula(row - 1, 3), QString::fromLatin1(c.lastDetail));
        }
        // A formula below follows the total, and a 3-D reference into the
        // deleted template row turns into an error.
        EXPECT_EQ(f.GetCellFormula(row + 2, 1), QStringLiteral("=B%1+#REF!").arg(row));
    }
}

TEST(RowColEdits, ConditionalFormatsFollowRows)
{
    Book b;
    // A format over B2:B4 with the condition =$D5>0 (0-based row 4).
    QByteArray condFmt = QByteArray::fromHex(
        "0100"
        "0000"
        "01000300"
        "01000100"
        "0100"
        "010003000100"
        "0100");
    QByteArray cf = QByteArray::fromHex(
                        "02000500"
                        "0000"
                        "00000000"
                        "0000")
                    + QByteArray::fromHex("2404000380");
    auto entry = std::make_unique<TCondFmt>();
    entry->LoadFromRecord(TBaseRecord(rid::CondFmt, condFmt));
    entry->AddCF(std::make_unique<TBaseRecord>(rid::Cf, cf));
    TCondFmt *format = entry.get();
    b.sheet().Ranges.Add(std::move(entry));
    b.f.InsertAndCopyRows(3, 3, 3, 1, false); // 0-based row 2 copied onto itself
    EXPECT_EQ(format->Ranges.Items.size(), 1u);
    EXPECT_EQ(format->Ranges.Items[0].R1, 1);
    EXPECT_EQ(format->Ranges.Items[0].R2, 4);                // grew over the copy
    EXPECT_EQ(GetWord(format->CFRecords()[0]->Data, 13), 5); // =$D6>0
    b.f.DeleteRows(1, 3);
    EXPECT_EQ(GetWord(format->CFRecords()[0]->Data, 13), 2);
    // A condition of a kind the shift cannot follow stops the edit before
    // anything changes.
    format->CFRecords()[0]->Data[12] = char(0x01);
    const QByteArray before = b.f.SaveToBytes();
    EXPECT_THROW(b.f.InsertAndCopyRows(1, 1, 1, 1, false), XlsError);
    EXPECT_EQ(b.f.SaveToBytes(), before);
}

TEST(RowColEdits, CommentsCopiedWithTheirRows)
{
    Book b;
    ASSERT_EQ(b.sheet().Notes.Count(), 1);
    const int row = b.sheet().Notes[0]->GetRow() + 1, col = b.sheet().Notes[0]->GetColumn() + 1;
    const QString text = b.f.GetCellComment(row, col);
    ASSERT_FALSE(text.isEmpty());
    b.f.InsertAndCopyRows(row, row, row, 2, false);
    TXLSFile again(&b.adapter, true);
    again.Connect();
    again.OpenStream(b.f.SaveToBytes());
    again.SetActiveSheet(1);
    std::set<int> objects;
    for (int r = row; r <= row + 2; ++r) {
        EXPECT_EQ(again.CommentsCount(r), 1);
        EXPECT_EQ(again.GetCellComment(r, col), text);
    }
    const TWorkSheet &w = *again.Workbook()->GetWorkSheet(0);
    for (qsizetype i = 0; i < w.Notes.Count(); ++i) objects.insert(w.Notes[i]->ObjectId());
    EXPECT_EQ(objects.size(), 3u);
    // Deleting a commented row takes its box along.
    const int shapes = w.Drawing.ShapeCount();
    again.DeleteRows(row, 1);
    EXPECT_EQ(again.Workbook()->GetWorkSheet(0)->Drawing.ShapeCount(), shapes - 1);
    EXPECT_EQ(again.Workbook()->GetWorkSheet(0)->Notes.Count(), 2);
}

TEST(RowColEdits, ChartSeriesFollowTheirData)
{
    // The first rows of the 3-D areas the embedded chart's series name.
    auto seriesRows = [](TXLSFile &f) {
        std::vector<int> rows;
        for (TBaseSection *s : f.Workbook()->GetWorkSheet(1)->Drawing.Charts())
            if (auto *c = dynamic_cast<TWbChart *>(s))
                for (qsizetype i = 0; i < c->Records.Count(); ++i) {
                    const TBaseRecord *r = c->Records[i];
                    if (r->Id == rid::ChartAi && r->Data.size() >= 18 && GetWord(r->Data, 6) > 0
                        && (quint8(r->Data[8]) & 0x1F) == 0x1B)
                        rows.push_back(GetWord(r->Data, 11));
                }
        return rows;
    };
    Book b;
    const std::vector<int> before = seriesRows(b.f);
    ASSERT_FALSE(before.empty());
    b.f.SetActiveSheet(2); // the chart's own sheet
    b.f.InsertAndCopyRows(1, 1, 1, 2, false);
    std::vector<int> after = seriesRows(b.f);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i] + 2);
    b.f.SetActiveSheet(1); // rows of another sheet leave them alone
    b.f.InsertAndCopyRows(1, 1, 1, 1, false);
    EXPECT_EQ(seriesRows(b.f), after);
}

TEST(RowColEdits, SharedFormulasKeepTheirResults)
{
    Book b;
    // F41:F42 share =E(row-1)*2 with loaded results 8 and 10.
    const QByteArray tokens = char(0x4C) + word(0xFFFF) + word(0xC0FF) + QByteArray::fromHex("1e020005");
    const QByteArray shared = char(0x01) + word(40) + word(5);
    auto owner = formula(40, 5, 8, 0x0008, shared);
    owner->SetSharedRecord(std::make_unique<TBaseRecord>(rid::ShrFmla, word(40) + word(41) + char(5) + char(5) + word(0)
                                                                           + word(int(tokens.size())) + tokens));
    b.sheet().Cells.AddCell(std::move(owner));
    b.sheet().Cells.AddCell(formula(41, 5, 10, 0x0008, shared));
    b.sheet().Cells.EnsureRow(40);
    b.sheet().Cells.EnsureRow(41);
    // A row below them makes the formulas plain without changing them.
    b.f.InsertAndCopyRows(61, 61, 61, 1, false);
    TXLSFile again(&b.adapter, true);
    again.Connect();
    again.OpenStream(b.f.SaveToBytes());
    again.SetActiveSheet(1);
    for (TXLSFile *f : {&b.f, &again}) {
        SCOPED_TRACE(f == &b.f ? "edited" : "read back");
        EXPECT_EQ(f->GetCellValue(41, 6), QVariant(8.0));
        EXPECT_EQ(f->GetCellValue(42, 6), QVariant(10.0));
    }
    const auto *plain = static_cast<const TFormulaRecord *>(b.sheet().Cells.Cell(41, 5));
    EXPECT_EQ(plain->Tokens().toHex(' '),
              (char(0x44) + word(40) + word(0xC004) + QByteArray::fromHex("1e020005")).toHex(' '));
}

TEST(RowColEdits, DataTablesFollowRowsAndColumns)
{
    Book b;
    // A two-input data table over C51:D53 headed at C51, inputs B46 and B47.
    auto head = formula(50, 2, 3, 0, char(0x02) + word(50) + word(2));
    head->SetTableRecord(std::make_unique<TBaseRecord>(
        rid::Table, word(50) + word(52) + char(2) + char(3) + word(0x000C) + word(45) + word(1) + word(46) + word(1)));
    b.sheet().Cells.AddCell(std::move(head));
    // rows first..last, columns first..last, first input, second input (0-based)
    auto table = [&](int row, int col) {
        const auto *f = dynamic_cast<const TFormulaRecord *>(b.sheet().Cells.Cell(row, col));
        if (!f || !f->TableRecord()) return std::vector<int>{};
        const QByteArray &d = f->TableRecord()->Data;
        return std::vector<int>{GetWord(d, 0), GetWord(d, 2),  quint8(d[4]),   quint8(d[5]),
                                GetWord(d, 8), GetWord(d, 10), GetWord(d, 12), GetWord(d, 14)};
    };
    const struct {
        std::function<void()> edit;
        int row, col; // where the head then stands
        std::vector<int> data;
    } steps[] = {
        {[&] { b.f.InsertAndCopyRows(3, 3, 3, 2, false); }, 52, 2, {52, 54, 2, 3, 47, 1, 48, 1}},
        {[&] { b.f.InsertAndCopyCols(1, 1, 1, 1, false); }, 52, 3, {52, 54, 3, 4, 47, 2, 48, 2}},
        {[&] { b.f.DeleteRows(1, 1); }, 51, 3, {51, 53, 3, 4, 46, 2, 47, 2}},
        {[&] { b.f.DeleteCols(1, 1); }, 51, 2, {51, 53, 2, 3, 46, 1, 47, 1}},
        // A copy of the head row 10 rows lower carries its table along.
        {[&] { b.f.InsertAndCopyRows(52, 52, 62, 1, false); }, 61, 2, {61, 63, 2, 3, 56, 1, 57, 1}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].edit();
        EXPECT_EQ(table(steps[i].row, steps[i].col), steps[i].data) << "step " << i;
    }
    EXPECT_EQ(table(51, 2), (std::vector<int>{51, 53, 2, 3, 46, 1, 47, 1})); // the source stays
    // Deleted rows take the bounds in them back and leave their inputs unused.
    b.f.DeleteRows(53, 2);
    EXPECT_EQ(table(51, 2), (std::vector<int>{51, 51, 2, 3, 46, 1, 47, 1}));
    b.f.DeleteRows(47, 1);
    EXPECT_EQ(table(50, 2), (std::vector<int>{50, 50, 2, 3, 0xFFFF, 0xFFFF, 46, 1}));
}
