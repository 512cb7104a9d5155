// Column and sheet operations of the workbook interface on the fixture,
// read back by LibreOffice (every sheet to CSV, one conversion for the
// suite) and by this library (drawing and shape ids).
#include "XlsTestSupport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/drawing/EscherRecord.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace xls;
using namespace xlstest;
using testsupport::convertOnce;
using testsupport::readFile;

namespace {
// The edited workbooks are made and converted once for the suite, since starting LibreOffice is
// the slow part. The tests then read the results without changing them, so they can run in any
// order. Each workbook starts from a fresh copy of the fixture, which keeps one edit from showing
// up in another's results.
class SheetEdits : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        TXLSAdapter adapter;
        {
            TXLSFile f(&adapter, true);
            f.Connect();
            f.OpenFile(fixture("features.xls"));
            f.SetActiveSheet(1);
            f.InsertAndCopyCols(2, 2, 2, 1, false); // column B twice
            // The copy of B pushed the old column C to position 4, so the order of these two calls
            // matters.
            f.DeleteCols(4, 1);                     // without the doubled amounts
            f.Save(path("cols.xls"));
        }
        {
            TXLSFile f(&adapter, true);
            f.Connect();
            f.OpenFile(fixture("features.xls"));
            f.SetActiveSheet(1);
            f.DeleteCols(1, 1); // the names go; sums over column B follow to A
            f.Save(path("cols2.xls"));
        }
        {
            // The template engines' road: the detail row copied three
            // times, then the template row deleted.
            TXLSFile f(&adapter, true);
            f.Connect();
            f.OpenFile(fixture("features.xls"));
            f.SetActiveSheet(1);
            // Each pass copies the row just made in front of the next one, so the detail fills
            // rows 3 to 6. Deleting row 6 then leaves three, two more than the fixture had.
            for (int i = 0; i < 3; ++i) f.InsertAndCopyRows(3 + i, 3 + i, 3 + i, 1, false);
            f.DeleteRows(6, 1);
            f.Save(path("rows.xls"));
        }
        {
            // Pictures and comments copied with their rows.
            TXLSFile f(&adapter, true);
            f.Connect();
            f.OpenFile(fixture("features.xls"));
            f.SetActiveSheet(1);
            TDrawing &d = f.Workbook()->GetWorkSheet(0)->Drawing;
            for (const auto &p : d.AnchorPlaces()) {
                TDrawing::TAnchor a = d.GetAnchor(p);
                // Both low bits are cleared before 2 is set, so the result doesn't depend on what
                // the fixture held, and the other bits stay. This has to happen before the rows
                // are copied.
                a.Options = quint16(a.Options & ~3) | 2; // move with the cells
                d.SetAnchor(p, a);
            }
            // Rows 1 and 2 go in twice before row 8, landing in rows 8-9 and 10-11.
            f.InsertAndCopyRows(1, 2, 8, 2, false);
            f.Save(path("shapes.xls"));
        }
        {
            TXLSFile f(&adapter, true);
            f.Connect();
            f.OpenFile(fixture("features.xls"));
            // The fixture's three sheets become five, so position 6 in the next call is one past
            // the last, and "Grafic" moves from 2 to 4.
            f.InsertAndCopySheets(1, 1, 2); // two copies of "Date" in front
            f.InsertAndCopySheets(0, 6, 1); // an empty sheet at the end
            f.SetActiveSheet(4);            // "Grafic"
            f.DeleteSheet(1);
            f.Save(path("sheets.xls"));
        }
        // The closing -1 writes every sheet to a file of its own, named after workbook and sheet,
        // such as cols-Date.csv.
        const QString allSheets =
            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1");
        // Runs after the blocks above have saved all five workbooks.
        convertOnce({path("cols.xls"), path("cols2.xls"), path("rows.xls"), path("shapes.xls"), path("sheets.xls")},
                    allSheets, s_dir->path() + "/csv");
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the workbooks and CSV files in it.
        delete s_dir;
        s_dir = nullptr;
    }
    static QString path(const QString &name) { return s_dir->filePath(name); }
    static QStringList csv(const QString &name)
    {
        // Blank lines are dropped, so an index counts the non-empty lines; a row of bare commas
        // still counts. An empty sheet gives an empty list.
        return QString::fromUtf8(readFile(s_dir->path() + "/csv/" + name)).split('\n', Qt::SkipEmptyParts);
    }
    // Static because googletest makes a new fixture object for each test, while the directory must
    // last for the whole suite.
    static QTemporaryDir *s_dir;
};
QTemporaryDir *SheetEdits::s_dir = nullptr;
} // namespace

TEST_F(SheetEdits, ColumnsCopiedAndDeleted)
{
    const QStringList rows = csv("cols-Date.csv");
    ASSERT_GE(rows.size(), 7);
    EXPECT_EQ(rows[0], QStringLiteral("Nume,Suma,Suma,Platit,Legatura"));
    EXPECT_EQ(rows[2], QStringLiteral("Popescu Ana,80,80,0,"));
    // 125.5 + 80 + 1234567.25 under both columns: the copied sum adds up the column it was copied
    // into.
    EXPECT_EQ(rows[4], QStringLiteral("Total,1234772.75,1234772.75,#DIV/0!,"));
    EXPECT_EQ(rows[6], QStringLiteral("150,50,50,,"));
}

TEST_F(SheetEdits, FormulasFollowDeletedColumnsAndCopiedRows)
{
    // Areas over a deleted column's right move left, on this sheet and
    // through the other sheet's 3-D references.
    const QStringList cols = csv("cols2-Date.csv");
    ASSERT_GE(cols.size(), 5);
    // The amounts now stand in column A, and the doubling formula still finds them: 2 x 125.5 =
    // 251.
    EXPECT_EQ(cols[1], QStringLiteral("125.5,251,1,Taxe locale"));
    EXPECT_EQ(cols[4], QStringLiteral("1234772.75,Nr 3,#DIV/0!,"));
    EXPECT_EQ(csv("cols2-Total.csv"), csv("cols-Total.csv"));
    // Column A held only names, so the grand total must come out the same as in the other column
    // test.
    EXPECT_EQ(csv("cols2-Total.csv"), QStringList{"Total general,1238522.75"});

    const QStringList rows = csv("rows-Date.csv");
    ASSERT_GE(rows.size(), 9);
    EXPECT_EQ(rows[2], QStringLiteral("Popescu Ana,80,160,0,"));
    EXPECT_EQ(rows[4], QStringLiteral("Popescu Ana,80,160,0,"));
    // 2 x 1234567.25: the row pushed down by the copies still doubles its own amount.
    EXPECT_TRUE(rows[5].startsWith(QString::fromUtf8("Țăran Îoana,1234567.25,2469134.5")));
    // The total grew with the rows: 125.5 + 3 x 80 + 1234567.25.
    EXPECT_EQ(rows[6], QStringLiteral("Total,1234932.75,Nr 5,#DIV/0!,"));
    EXPECT_EQ(rows[7], QStringLiteral("Celule unite pe trei coloane,,,,"));
    // Two more rows of 80 raise this total by 160 as well, from 1238522.75, so the other sheet's
    // reference grew with the rows.
    EXPECT_EQ(csv("rows-Total.csv"), QStringList{"Total general,1238682.75"});
}

TEST_F(SheetEdits, ShapesCopiedWithRowsStillRead)
{
    const QStringList rows = csv("shapes-Date.csv");
    ASSERT_GE(rows.size(), 11);
    EXPECT_TRUE(rows[7].startsWith(QStringLiteral("Nume,Suma"))) << rows[7].toStdString();
    EXPECT_TRUE(rows[9].startsWith(QStringLiteral("Nume,Suma"))) << rows[9].toStdString();
    EXPECT_TRUE(rows[10].startsWith(QString::fromUtf8("Ionescu Ștefan"))) << rows[10].toStdString();
}

TEST_F(SheetEdits, SheetsCopiedInsertedAndDeleted)
{
    // The list also proves the delete, as no file for "Grafic" is left.
    QStringList names = QDir(s_dir->path() + "/csv").entryList({"sheets-*.csv"});
    names.sort();
    EXPECT_EQ(names, (QStringList{"sheets-Date.csv", "sheets-Sheet.csv", "sheets-Sheet1.csv", "sheets-Sheet2.csv",
                                  "sheets-Total.csv"}));
    EXPECT_EQ(csv("sheets-Sheet.csv"), csv("sheets-Date.csv"));
    EXPECT_EQ(csv("sheets-Sheet1.csv"), csv("sheets-Date.csv"));
    EXPECT_TRUE(csv("sheets-Sheet2.csv").isEmpty());
    // The total's reference to the deleted sheet is gone.
    EXPECT_EQ(csv("sheets-Total.csv"), QStringList{"Total general,#REF!"});

    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(path("sheets.xls"));
    ASSERT_EQ(f.SheetCount(), 5);
    EXPECT_EQ(f.SheetName(1), QStringLiteral("Sheet1")); // the later insertion comes first
    EXPECT_EQ(f.SheetName(3), QStringLiteral("Date"));
    // No two shapes of the file share an id, nor two drawings theirs.
    const auto [shapes, drawings] = drawingIdsOf(f);
    // The lower bound keeps the uniqueness checks below from passing on an empty or nearly empty
    // list.
    EXPECT_GE(shapes.size(), 6u);
    EXPECT_EQ(std::set<quint32>(shapes.begin(), shapes.end()).size(), shapes.size());
    EXPECT_EQ(std::set<int>(drawings.begin(), drawings.end()).size(), drawings.size());
}

TEST(SheetEditChecks, RefusedSheetCalls)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    // The fixture has three sheets, so there is no fourth to copy. In the next call, position 5
    // lies beyond 4, the place just after the last sheet.
    EXPECT_THROW(f.InsertAndCopySheets(4, 1, 1), XlsError);
    EXPECT_THROW(f.InsertAndCopySheets(1, 5, 1), XlsError);
    f.SetActiveSheet(1);
    // Deleting all three would leave a workbook without sheets.
    EXPECT_THROW(f.DeleteSheet(3), XlsError);
    f.SetActiveSheet(3);
    EXPECT_THROW(f.DeleteSheet(2), XlsError); // would reach past the last sheet
    EXPECT_EQ(f.SheetCount(), 3);
    // The third sheet was active and is deleted, so the active number drops to 2, the new last
    // sheet.
    f.DeleteSheet(1);
    EXPECT_EQ(f.ActiveSheet(), 2);
}

TEST(SheetEditChecks, CopiedSheetFormulasNameTheCopy)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    TWorkbook &book = *f.Workbook();
    TReferences &refs = book.Globals().References();
    // Sheet 2 (0-based 1) holds a chart over its own cells; give it a name
    // of its own and a condition naming it through a 3-D reference.
    f.AddRange({QStringLiteral("Zona"), QStringLiteral("=A2:C4"), 0, 2});
    // Taken after the add, so it is also the 1-based number of the new "Zona", used as such in the
    // cell's name token below.
    const int names = f.NamedRangeCount();
    const int ixti = refs.AddSheetRange(book.SheetCount(), 1, 1);
    auto format = std::make_unique<TCondFmt>();
    format->LoadFromRecord(TBaseRecord(rid::CondFmt, QByteArray::fromHex("0100"
                                                                         "0000"
                                                                         "01000300"
                                                                         "01000100"
                                                                         "0100"
                                                                         "010003000100"
                                                                         "0100")));
    QByteArray cf = QByteArray::fromHex(
                        "02000700"
                        "0000"
                        "00000000"
                        "0000")
                    + QByteArray::fromHex("3a000004000080");
    // The formula starts at offset 12 with its token byte, so the sheet reference is the word at
    // 13. It is filled in here because its index is known only at run time.
    SetWord(cf, 13, quint32(ixti));
    format->AddCF(std::make_unique<TBaseRecord>(rid::Cf, cf));
    book.GetWorkSheet(1)->Ranges.Add(std::move(format));
    // And a cell =Sheet!A1+Zona at A60.
    QByteArray cell(22, 0);
    SetWord(cell, 0, 59);
    // Offset 4 is the cell format; the column at offset 2 stays 0, column A.
    SetWord(cell, 4, 15);
    SetWord(cell, 12, 0xFFFF); // no result known
    QByteArray tokens = QByteArray::fromHex("3a000000000000") + QByteArray::fromHex("4300000000") + char(0x03);
    // The first token takes 7 bytes with its sheet reference at 1. The name token starts at 7, so
    // its number is at 8. Behind the 22 fixed bytes of the cell these become offsets 23 and 30,
    // which the checks after the copy read.
    SetWord(tokens, 1, quint32(ixti));
    SetWord(tokens, 8, quint32(names));
    SetWord(cell, 20, quint32(tokens.size()));
    book.GetWorkSheet(1)->Cells.AddCell(std::make_unique<TFormulaRecord>(rid::Formula, cell + tokens));
    // The cell was added as a raw record, so its row is seen to separately.
    book.GetWorkSheet(1)->Cells.EnsureRow(59);

    // The sheets named by a worksheet's chart series and conditions.
    auto referred = [&](int sheet) {
        // Holds 0-based sheet positions, looked up anew on each call, so the same check works
        // before and after the sheets move.
        std::set<int> out;
        TWorkSheet &w = *book.GetWorkSheet(sheet);
        for (TBaseSection *s : w.Drawing.Charts())
            if (auto *c = dynamic_cast<TWbChart *>(s))
                for (qsizetype i = 0; i < c->Records.Count(); ++i) {
                    const TBaseRecord *r = c->Records[i];
                    // Skips links too short or without a formula. The mask drops the token's class
                    // bits, so 0x3A, 0x5A and 0x7A all give 0x1A; the tokens let through keep
                    // their sheet reference in the word at 9.
                    if (r->Id == rid::ChartAi && r->Data.size() >= 11 && GetWord(r->Data, 6) > 0
                        && (quint8(r->Data[8]) & 0x1F) >= 0x1A)
                        out.insert(refs.GetSheet(GetWord(r->Data, 9)));
                }
        for (qsizetype i = 0; i < w.Ranges.Count(); ++i)
            if (auto *c = dynamic_cast<TCondFmt *>(w.Ranges[i]))
                out.insert(refs.GetSheet(GetWord(c->CFRecords()[0]->Data, 13)));
        return out;
    };
    // The starting point: chart and condition name their own sheet and no other. Without it the
    // checks after the copy would prove little.
    ASSERT_EQ(referred(1), std::set<int>{1});

    f.InsertAndCopySheets(2, 1, 1); // the copy goes first
    // The copy at position 0 must name itself, while the original, pushed from 1 to 2, must still
    // name itself there. A reference copied unchanged would leave the copy pointing at the
    // original.
    EXPECT_EQ(referred(0), std::set<int>{0});
    EXPECT_EQ(referred(2), std::set<int>{2});
    ASSERT_EQ(f.NamedRangeCount(), names + 1);
    // The copy's cell names the copy and the copy's own name.
    const QByteArray copied = book.GetWorkSheet(0)->Cells.Cell(59, 0)->Data;
    EXPECT_EQ(refs.GetSheet(GetWord(copied, 23)), 0);
    EXPECT_EQ(GetWord(copied, 30), names + 1);
    EXPECT_EQ(refs.GetSheet(GetWord(book.GetWorkSheet(2)->Cells.Cell(59, 0)->Data, 23)), 2);
    // A multiset, so two names wrongly placed on one sheet would show as a repeated number. Sheets
    // count from 1 here: the copy is 1, the original 3.
    std::multiset<int> nameSheets;
    for (int i = 1; i <= f.NamedRangeCount(); ++i)
        if (f.NamedRangeName(i) == QStringLiteral("Zona")) nameSheets.insert(f.NamedRangeSheet(i));
    EXPECT_EQ(nameSheets, (std::multiset<int>{1, 3}));

    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    EXPECT_EQ(again.SheetCount(), 4);
}

TEST(SheetEditChecks, NamesAfterASheetDelete)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    // "Loc" becomes number names + 1 and "Glob" names + 2. Deleting the first sheet takes "Loc"
    // with it, so "Glob" moves down by one and the formula's token must be renumbered to match.
    const int names = f.NamedRangeCount();
    f.AddRange({QStringLiteral("Loc"), QStringLiteral("=A1"), 0, 1}); // the first sheet's own
    f.AddRange({QStringLiteral("Glob"), QStringLiteral("=B2:B3"), 0, 0});
    // =Glob on the third sheet, naming the later name by number, result 7.
    QByteArray d(22, 0);
    // Column 4 counted from 0, which is column 5 in the calls below.
    SetWord(d, 2, 4);
    SetWord(d, 4, 15);
    SetDouble(d, 6, 7.0);
    // The formula is 5 bytes long: the token byte and 4 more, with the name's number at offset 23,
    // right after the token byte.
    SetWord(d, 20, 5);
    d += char(0x43);
    d += QByteArray(4, 0);
    SetWord(d, 23, quint32(names + 2));
    f.Workbook()->GetWorkSheet(2)->Cells.AddCell(std::make_unique<TFormulaRecord>(rid::Formula, d));
    f.Workbook()->GetWorkSheet(2)->Cells.EnsureRow(0);
    f.SetActiveSheet(1);
    f.DeleteSheet(1);
    ASSERT_EQ(f.NamedRangeCount(), names + 1);
    EXPECT_EQ(f.NamedRangeName(names + 1), QStringLiteral("Glob"));
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    for (TXLSFile *book : {&f, &again}) {
        // The third sheet is now the second. Both the edited workbook and its saved copy are
        // checked, so the renumbering must hold in memory and in the file.
        book->SetActiveSheet(2);
        EXPECT_EQ(book->GetCellFormula(1, 5), QStringLiteral("=Glob"));
        EXPECT_EQ(book->GetCellValue(1, 5), QVariant(7.0)); // the same formula keeps its result
    }
}

TEST(SheetEditChecks, SheetDeleteTurnsItsNameUsedElsewhereIntoRefError)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.AddRange({QStringLiteral("Loc"), QStringLiteral("=A1"), 0, 1});
    TWorkbook &book = *f.Workbook();
    // The first sheet's Loc named from the third sheet (an own-workbook external name).
    QByteArray d(22, 0);
    SetWord(d, 4, 15);
    SetWord(d, 12, 0xFFFF);
    // Length of the single 7-byte token, which holds its sheet reference at 1 and the name's
    // number at 3.
    SetWord(d, 20, 7);
    QByteArray token = QByteArray::fromHex("39000000000000");
    SetWord(token, 1, quint32(book.Globals().References().AddSheetRange(book.SheetCount(), 0, 0)));
    // "Loc" was added last, so the count is its number.
    SetWord(token, 3, quint32(f.NamedRangeCount()));
    book.GetWorkSheet(2)->Cells.AddCell(std::make_unique<TFormulaRecord>(rid::Formula, d + token));
    book.GetWorkSheet(2)->Cells.EnsureRow(0);
    f.SetActiveSheet(1);
    f.DeleteSheet(1);
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    for (TXLSFile *b : {&f, &again}) {
        // A 3-D reference error of the name token's size, its sheet reference kept.
        const TWorkSheet &w = *b->Workbook()->GetWorkSheet(1);
        QByteArray data;
        // Picks the cell by record type as well as column, so a cell of another kind in column A
        // isn't taken for it. If no formula is found, data stays empty and the size check fails.
        for (int k = 0; k < w.Cells.CellCount(0); ++k)
            if (const TCellRecord *c = w.Cells.CellByIndex(0, k); c->Id == rid::Formula && GetWord(c->Data, 2) == 0)
                data = c->Data;
        // 22 fixed bytes and the 7-byte token. The error token must fill the same 7 bytes, or the
        // length stored at offset 20 would no longer fit the formula.
        ASSERT_EQ(data.size(), 29);
        EXPECT_EQ(data.mid(22, 1).toHex(), QByteArray("3c"));
        // Starts at 25 to pass over the sheet reference at 23; the 4 bytes that held the name's
        // number must be zero.
        EXPECT_EQ(data.mid(25).toHex(), QByteArray("00000000"));
    }
}
