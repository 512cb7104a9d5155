// TWorkbookImport and the workbook object: opening, failures that must
// neither crash nor write, cell values in and out, active sheet, saving.
#include "XlsTestSupport.h"
#include "spreadsheet/WorkbookImport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/storage/CompoundFile.h"
#include "support/Files.h"
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {
// The fixture with its workbook stream changed by a patch.
QByteArray patchedFixture(const std::function<void(QByteArray &)> &patch)
{
    // The container is taken apart and built again around the patched stream, so a patch reaches
    // the record reader and does not break the container itself.
    TCompoundFile cf = ReadCompoundFile(readFile(fixture("features.xls")), QString());
    for (auto &c : cf.Children)
        if (c.Name == QLatin1String("Workbook")) patch(c.Data);
    return WriteCompoundFile(cf);
}

// The book keeps a pointer to the adapter, so the adapter is declared first and destroyed last.
// The overwrite setting and the link are made before opening, and a failed OpenFile throws out of
// the constructor.
struct Opened {
    TXLSAdapter adapter;
    TWorkbookImport book;
    explicit Opened(const QString &path, bool overwrite = false)
    {
        adapter.AllowOverwritingFiles = overwrite;
        book.Adapter = &adapter;
        book.OpenFile(path);
    }
};
} // namespace

TEST(WorkbookImport, NoFileOpen)
{
    TXLSAdapter adapter;
    TWorkbookImport book;
    EXPECT_EQ(errorOf([&] { book.GetCellValue(1, 1); }), QStringLiteral("There is no open file"));
    // The missing adapter is reported before the file is looked at, although this fixture exists.
    EXPECT_EQ(errorOf([&] { book.OpenFile(fixture("features.xls")); }),
              QStringLiteral("There is no Adapter linked to the report"));
    book.Adapter = &adapter;
    EXPECT_EQ(errorOf([&] { book.OpenFile(QStringLiteral("/nowhere/missing.xls")); }),
              QStringLiteral("Can't find the file \"/nowhere/missing.xls\""));
    // The failed open left the book closed, so this gives the same message as a book that was
    // never opened.
    EXPECT_EQ(errorOf([&] { book.MaxRow(); }), QStringLiteral("There is no open file"));
    // Closing with nothing open, even twice, must do nothing; an exception here would fail the
    // test.
    book.CloseFile();
    book.CloseFile();
}

// Each bad file fails with its message, leaves nothing open and writes nothing.
TEST(WorkbookImport, BadFilesFailWithTheirMessage)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("text.xls");
    writeFile(text, "Nume;Suma\nIonescu;12\n");
    TCompoundFile noWorkbook;
    // The container is valid, but its only stream is called Book and not Workbook, so this gives a
    // record error and not the invalid file message.
    noWorkbook.Children.push_back({QStringLiteral("Book"), false, QByteArray(5000, 'x'), {}});
    const QString noBook = dir.filePath("nobook.xls");
    writeFile(noBook, WriteCompoundFile(noWorkbook));
    const QString biff5 = dir.filePath("biff5.xls");
    // Offset 4 is the first word after the header of the opening BOF record, which holds the
    // version.
    writeFile(biff5, patchedFixture([](QByteArray &s) { SetWord(s, 4, 0x0500); }));
    const QString encrypted = dir.filePath("encrypted.xls");
    writeFile(encrypted, patchedFixture([](QByteArray &s) {
                  QByteArray filePass(4 + 54, '\0');
                  SetWord(filePass, 0, 0x002F);
                  SetWord(filePass, 2, 54);
                  SetWord(filePass, 4, 1);
                  // The password record goes right behind the first BOF: 4 header bytes plus the
                  // data length read from offset 2.
                  s.insert(4 + GetWord(s, 2), filePass);
              }));
    const QString trailing = dir.filePath("trailing.xls");
    writeFile(trailing, patchedFixture([](QByteArray &s) {
                  // A record between the globals' EOF and the first sheet's BOF.
                  const qint64 firstSheet = GetCardinal(s, s.indexOf(QByteArray::fromHex("8500")) + 4);
                  s.insert(firstSheet, QByteArray::fromHex("420002000000"));
              }));
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {text, QStringLiteral("The file \"%1\" is invalid").arg(text)},
        {noBook, QStringLiteral("Error reading Excel records. File invalid")},
        {biff5, QStringLiteral("Template file is saved with an invalid Excel version")},
        {encrypted, QStringLiteral("File is password protected")},
        {trailing, QStringLiteral("Error reading Excel records. File invalid")},
    };
    // The folder is listed after the bad files are made and before they are opened, so the
    // comparison at the end shows that neither the failed opens nor the failed saves created a
    // file.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    for (const auto &c : cases) {
        TXLSAdapter adapter;
        TWorkbookImport book;
        book.Adapter = &adapter;
        EXPECT_EQ(errorOf([&] { book.OpenFile(c.path); }), c.error) << c.path.toStdString();
        EXPECT_FALSE(book.IsOpen());
        EXPECT_EQ(errorOf([&] { book.Save(dir.filePath("out.xls")); }), QStringLiteral("There is no open file"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

TEST(WorkbookImport, TrailingZerosAfterTheLastEofLoad)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, false);
    f.Connect();
    // Zeros after the last EOF count as padding, while the real record between sections in the
    // test above is an error.
    EXPECT_NO_THROW(f.OpenStream(patchedFixture([](QByteArray &s) { s.append(QByteArray(700, '\0')); })));
    EXPECT_EQ(f.SheetCount(), 3);
}

TEST(WorkbookImport, ReadsTheFixturesCells)
{
    Opened o(fixture("features.xls"));
    EXPECT_EQ(o.book.SheetCount(), 3);
    // Sheets are numbered from 1 here, and MaxRow and MaxCol answer for the active sheet only.
    o.book.SetActiveSheet(3);
    EXPECT_EQ(o.book.MaxRow(), 1);
    EXPECT_EQ(o.book.MaxCol(), 2);
    o.book.SetActiveSheet(1);
    // clang-format off
    const struct { int row, col; QVariant value; } cases[] = {
        {1, 1, QStringLiteral("Nume")}, {2, 1, QString::fromUtf8("Ionescu Ștefan")}, {2, 2, 125.5},
        {2, 3, 251.0}, {2, 4, true}, {3, 4, false}, {4, 4, -3.0}, {5, 4, QStringLiteral("#DIV/0!")},
        {4, 1, QString::fromUtf8("Țăran Îoana")}, {9, 9, QVariant()},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(o.book.GetCellValue(c.row, c.col), c.value) << c.row << "," << c.col;
    // GetCellValue returns just the result, 251.0; whether a formula stands behind it is seen only
    // through GetCellValueX.
    EXPECT_TRUE(o.book.File().GetCellValueX(2, 3).IsFormula);
    // An XF of -1 means there is no cell at all, which an empty value alone would not tell apart
    // from a formatted blank.
    EXPECT_EQ(o.book.File().GetCellValueX(9, 9).XF, -1);
    EXPECT_EQ(o.book.File().CellFormat(o.book.File().GetCellValueX(2, 2).XF).NumberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(o.book.MaxRow(), 7);
    EXPECT_EQ(o.book.MaxCol(), 5);
}

TEST(WorkbookImport, WritesValuesOfEveryKind)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, false);
    f.Connect();
    f.NewFile();
    f.SetActiveSheet(1);
    EXPECT_EQ(f.MaxRow(), 0);
    EXPECT_EQ(f.MaxCol(), 0);
    // clang-format off
    const struct { QVariant in; QVariant out; quint16 record; } cases[] = {
        {12, 12.0, 0x027E}, {0.1, 0.1, 0x027E}, {1e-300, 1e-300, 0x0203}, {qint64(123456789012), 123456789012.0, 0x0203},
        {QStringLiteral("Știință"), QString::fromUtf8("Știință"), 0x00FD}, {true, true, 0x0205},
        {QDate(2026, 12, 12), QStringLiteral("12.12.2026"), 0x00FD}, {QByteArray("\xBA" "a"), QString::fromUtf8("şa"), 0x00FD},
    };
    // clang-format on
    int row = 1;
    for (const auto &c : cases) {
        // Some kinds come back changed: integers as doubles, the date as the text 12.12.2026, and
        // the byte 0xBA as ş, so byte arrays are not read as Latin-1.
        f.SetCellValue(row, 2, c.in);
        EXPECT_EQ(f.GetCellValue(row, 2), c.out) << row;
        // The record kind depends on the value: 12 and 0.1 fit the short number form 0x027E, while
        // 1e-300 and 123456789012 need the full 0x0203. Cell counts from 0, unlike GetCellValue,
        // hence row - 1 and column 1.
        EXPECT_EQ(f.Workbook()->GetWorkSheet(0)->Cells.Cell(row - 1, 1)->Id, c.record) << row;
        ++row;
    }
    EXPECT_EQ(f.MaxRow(), 8);
    EXPECT_EQ(f.MaxCol(), 2);
    // Empty values remove the cell; removing the last row's only cell trims the rows.
    f.SetCellValue(8, 2, QString());
    // An empty string and an invalid QVariant both count as empty, so rows 8 and 7 go and MaxRow
    // falls from 8 to 6.
    f.SetCellValue(7, 2, QVariant());
    EXPECT_EQ(f.MaxRow(), 6);
    EXPECT_EQ(f.GetCellValueX(7, 2).XF, -1);
    // An empty value on a cell with its own format leaves a blank with that format.
    TWbFormat own = f.CellFormat(15);
    own.NumberFormat = QStringLiteral("0.000");
    const int xf = f.AddFormat(own);
    f.SetCellValueX(3, 3, TXlsCellValue{5.0, xf, false});
    // Compare this with the cells cleared above, which vanished: here the added format must stay,
    // so the XF is still found.
    f.SetCellValue(3, 3, QString());
    EXPECT_EQ(f.GetCellValueX(3, 3).XF, xf);
    // These are the first numbers past the limits of 65536 rows and 256 columns. The messages show
    // the position counted from 0, one less than the caller passed.
    EXPECT_EQ(errorOf([&] { f.SetCellValue(65537, 1, 1); }), QStringLiteral("Invalid Row (65536)"));
    EXPECT_EQ(errorOf([&] { f.SetCellValue(1, 257, 1); }), QStringLiteral("Invalid Column (256)"));
}

// A failed edit leaves nothing half-changed for a later save to write.
TEST(WorkbookImport, FailedEditChangesNothing)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, false);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    // The reference stream is saved before any edit and compared at the end, so a leftover outside
    // the cells, such as in the shared strings, would also show.
    const QByteArray before = workbookStream(f.SaveToBytes());
    // The same oversized text goes first to an empty position and then to a filled cell, since
    // adding a cell and replacing one can each leave something behind.
    EXPECT_EQ(errorOf([&] { f.SetCellValue(20, 1, QString(70000, QLatin1Char('x'))); }),
              QStringLiteral("Invalid String record"));
    EXPECT_EQ(errorOf([&] { f.SetCellValue(2, 1, QString(70000, QLatin1Char('x'))); }),
              QStringLiteral("Invalid String record"));
    // The format index is checked against the formats the workbook really has, so the upper bound
    // in the message is computed and not written out.
    EXPECT_EQ(errorOf([&] {
                  f.SetCellValueX(2, 1, TXlsCellValue{5, 4000, false});
              }),
              QStringLiteral("The index \"4000\" of the property \"XF\" is not in the range 0-%1")
                  .arg(f.Workbook()->Globals().XFs().Count() - 1));
    // Still 7: the refused write to row 20 left no empty row behind.
    EXPECT_EQ(f.MaxRow(), 7);
    EXPECT_EQ(f.GetCellValue(2, 1), QString::fromUtf8("Ionescu Ștefan"));
    EXPECT_EQ(workbookStream(f.SaveToBytes()), before);
}

TEST(WorkbookImport, ActiveSheetIsWhatTheSavedFileShows)
{
    QTemporaryDir dir;
    for (int sheet : {3, 1}) {
        const QString path = dir.filePath(QStringLiteral("a%1.xls").arg(sheet));
        {
            // This object lives in its own block, so the first book is gone before the saved file
            // is opened again.
            Opened o(fixture("features.xls"));
            o.book.SetActiveSheet(sheet);
            o.book.Save(path);
        }
        Opened again(path);
        EXPECT_EQ(again.book.ActiveSheet(), sheet);
        auto *file = static_cast<TXLSFile *>(&again.book.File());
        // Just one sheet may be marked as selected; were the old mark kept, two sheets would show
        // as a selected group. Sheet counts from 0 and the active sheet from 1, hence sheet - 1.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(file->Workbook()->Sheet(i)->GetSelected(), i == sheet - 1);
    }
}

TEST(WorkbookImport, SavingOverAnExistingFile)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("rap.xls");
    writeFile(existing, "old");
    Opened o(fixture("features.xls"));
    // The overwrite flag is off by default in Opened, so an existing target is refused.
    EXPECT_EQ(errorOf([&] { o.book.Save(existing); }),
              QStringLiteral("Can't write to file \"%1\". Check it is not in use by another user").arg(existing));
    EXPECT_EQ(readFile(existing), QByteArray("old"));
    // The refusal must not close the book, because the same data is then saved under a free name.
    EXPECT_TRUE(o.book.IsOpen());
    EXPECT_NO_THROW(o.book.Save(dir.filePath("rap1.xls")));
}

// A save that fails leaves the file under the target name as it was, and
// no half-written file beside it.
TEST(WorkbookImport, FailedSaveLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("rap.xls");
    writeFile(target, "previous report");
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.NewFile();
    // Taking away the sheet's EOF makes the workbook incomplete, so the save fails while the sheet
    // is being written, even though overwriting is not the issue in the message.
    f.Workbook()->GetWorkSheet(0)->Eof.reset();
    EXPECT_EQ(errorOf([&] { f.Save(target); }), QStringLiteral("A section of the workbook is not loaded"));
    EXPECT_EQ(readFile(target), QByteArray("previous report"));
    // Only the target may be left in the folder; a temporary file from the failed save would
    // appear in this list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rap.xls"});
    const QString unwritable = dir.filePath("missing-folder/rap.xls");
    TXLSFile g(&adapter, true);
    g.Connect();
    g.NewFile();
    // With the folder missing, just the presence of a message is checked, not its wording.
    EXPECT_FALSE(errorOf([&] { g.Save(unwritable); }).isEmpty());
}

TEST(WorkbookImport, FormatsAreFoundOrAdded)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, false);
    f.Connect();
    f.NewFile();
    TWbFormat money = f.CellFormat(15);
    money.NumberFormat = QStringLiteral("#,##0.00");
    money.Font.Style = fsBold;
    const int xf = f.AddFormat(money);
    // An equal format gives the first index again, so repeated calls do not make the format table
    // grow.
    EXPECT_EQ(f.AddFormat(money), xf);
    EXPECT_EQ(xf, 21);
    f.SetActiveSheet(1);
    f.SetCellValueX(1, 1, TXlsCellValue{1234.5, xf, false});
    EXPECT_EQ(f.CellFormat(f.GetCellValueX(1, 1).XF).NumberFormat, QStringLiteral("#,##0.00"));
}

// Damaged files fail with one of the library's messages, never a crash:
// every byte of the workbook stream is flipped in turn (in steps), and the
// file is cut short at many lengths.
TEST(WorkbookImport, DamagedFilesNeverCrash)
{
    const QByteArray good = readFile(fixture("features.xls"));
    const QByteArray stream = workbookStream(good);
    TXLSAdapter adapter;
    int failures = 0, loads = 0;
    // Opening alone is not enough, since damage may show only when a cell is read or the book is
    // saved. Only XlsError counts as an expected failure; any other exception leaves the lambda
    // and fails the test.
    auto tryOpen = [&](const QByteArray &file) {
        TXLSFile f(&adapter, false);
        f.Connect();
        try {
            f.OpenStream(file);
            f.SetActiveSheet(1);
            f.GetCellValue(2, 1);
            f.SaveToBytes();
            ++loads;
        } catch (const XlsError &) {
            ++failures;
        }
    };
    for (qsizetype at = 0; at < stream.size(); at += 7) {
        // 0xFF turns over every bit of the byte and 0x80 only the top one, so each position is
        // tried with two different wrong values.
        for (char flip : {char(0xFF), char(0x80)}) {
            const QByteArray file = patchedFixture([&](QByteArray &s) { s[at] = char(s[at] ^ flip); });
            tryOpen(file);
        }
    }
    // These cuts hit the container itself, starting with an empty file at length 0, whereas the
    // flips above change only the workbook stream.
    for (qsizetype len = 0; len < good.size(); len += 97) tryOpen(good.left(len));
    EXPECT_GT(failures, 0);
    // Both counters must move; if every file were refused at once, the cell reading and saving
    // would never be tried on damaged data.
    EXPECT_GT(loads, 0);
}

// Other elements of the container survive a save, sub-storages with their
// streams included; empty streams and empty storages are not written back.
TEST(WorkbookImport, KeptStreamsAndStoragesSurviveASave)
{
    TCompoundFile cf = ReadCompoundFile(readFile(fixture("features.xls")), QString());
    TXlsStorage macros{QStringLiteral("_VBA_PROJECT_CUR"), true, {}, {}};
    // The storage holds one filled and one empty stream, so the rule for empty streams is also
    // tried inside a storage.
    macros.Children = {{QStringLiteral("PROJECT"), false, QByteArray(300, 'p'), {}},
                       {QStringLiteral("Empty"), false, {}, {}}};
    cf.Children.push_back(macros);
    cf.Children.push_back({QStringLiteral("Nothing"), true, {}, {}});
    cf.Children.push_back({QStringLiteral("Zero"), false, {}, {}});
    TXLSAdapter adapter;
    TXLSFile f(&adapter, false);
    f.Connect();
    f.OpenStream(WriteCompoundFile(cf));
    const TCompoundFile saved = ReadCompoundFile(f.SaveToBytes(), QString());
    QStringList names;
    for (const auto &c : saved.Children) names << c.Name;
    // The order is that of the container's directory, shorter names first and equal lengths by
    // character, so the storage added after the others comes fourth. Two names are split in the
    // source because C and D are hex digits and would otherwise become part of the escape.
    EXPECT_EQ(names, (QStringList{QStringLiteral("\x01Ole"),
                                  QStringLiteral("\x01"
                                                 "CompObj"),
                                  QStringLiteral("Workbook"), QStringLiteral("_VBA_PROJECT_CUR"),
                                  QStringLiteral("\x05SummaryInformation"),
                                  QStringLiteral("\x05"
                                                 "DocumentSummaryInformation")}));
    for (const auto &c : saved.Children) {
        if (c.Name != QLatin1String("_VBA_PROJECT_CUR")) continue;
        // The empty stream is gone and only PROJECT is left. This is an ASSERT because the next
        // lines read element 0.
        ASSERT_EQ(c.Children.size(), 1u);
        EXPECT_EQ(c.Children[0].Name, QStringLiteral("PROJECT"));
        EXPECT_EQ(c.Children[0].Data, QByteArray(300, 'p'));
    }
}

// A value written over a formula replaces it and keeps its format; an
// empty sheet saves empty bounds.
TEST(WorkbookImport, ValuesOverFormulasAndEmptyBounds)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, false);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    // The format is noted while the cell is still a formula, since the write below replaces the
    // cell.
    const int xf = f.GetCellValueX(2, 3).XF;
    f.SetCellValue(2, 3, 5);
    EXPECT_FALSE(f.GetCellValueX(2, 3).IsFormula);
    EXPECT_EQ(f.GetCellValueX(2, 3).XF, xf);
    // Stops the test if the fixture cell is not a formula, because the next write would then prove
    // nothing.
    ASSERT_TRUE(f.GetCellValueX(5, 3).IsFormula);
    f.SetCellValue(5, 3, QStringLiteral("text"));
    // The saved bytes are opened in a second file, so the checks see what was written and not what
    // the first object still holds.
    TXLSFile g(&adapter, false);
    g.Connect();
    g.OpenStream(f.SaveToBytes());
    g.SetActiveSheet(1);
    EXPECT_EQ(g.GetCellValue(2, 3), 5.0);
    EXPECT_EQ(g.GetCellValue(5, 3), QStringLiteral("text"));
    EXPECT_EQ(g.GetCellValue(5, 4), QStringLiteral("#DIV/0!"));
    EXPECT_TRUE(g.GetCellValueX(5, 2).IsFormula);

    TXLSFile e(&adapter, false);
    e.Connect();
    e.NewFile();
    for (const Rec &r : records(workbookStream(e.SaveToBytes())))
        if (r.id == 0x0200) {
            // The fields are first row 0, end row 0, first column 0, end column 1 and a zero word.
            // The ends lie one past the last used position, so equal rows mean that none is used,
            // while the column end is 1 even for an empty sheet.
            EXPECT_EQ(r.data.toHex(), QByteArray("0000000000000000000001000000"));
        }
}
