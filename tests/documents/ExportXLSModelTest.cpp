// The template engine on the workbook library: detail rows grown where the
// "#DBF" row stood, header keys, and the numbered report files.
#include "XlsTemplateTestSupport.h"
#include "documents/ExportXLSModel.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellOpen.h"
#include "spreadsheet/XlsError.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace xlstpl;
using testsupport::MemDataSet;
using testsupport::readFile;

namespace {

// The serial day number a date cell holds, counted from 30 December 1899: 1 March 2022 is 44621.
// Date cells come back as plain numbers, so later dates are March1 plus whole days.
const double March1 = double(QDate(2022, 3, 1).toJulianDay() - QDate(1899, 12, 30).toJulianDay());

// A copy of the list fixture with some cells of its detail row (row 4) rewritten.
QString variant(const QTemporaryDir &dir, const QList<std::pair<int, QString>> &cells)
{
    xls::TXLSAdapter adapter;
    adapter.AllowOverwritingFiles = true;
    xls::TWorkbookImport book;
    book.Adapter = &adapter;
    book.OpenFile(fixture("Lista.xls"));
    for (const auto &c : cells) book.SetCellValue(4, c.first, c.second);
    const QString path = dir.filePath("variant.xls");
    book.Save(path);
    return path;
}

class ExportXLSModelTest : public ::testing::Test {
protected:
    // Reads the workbook that the engine holds open, so a test sees the fill before anything is
    // saved. Rows and columns count from 1. An emptied cell gives an invalid QVariant, which
    // toInt() would turn into 0, so emptiness is tested with isValid().
    QVariant at(int row, int col) const { return engine.XCell.GetCellValue(row, col); }
    TExportXLSModel engine;
    QTemporaryDir dir;
};

TEST_F(ExportXLSModelTest, RecordsFillRowsWhereTheMarkerRowStoodAndItGoes)
{
    for (int records : {3, 0}) {
        SCOPED_TRACE(records);
        ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls")));
        // Taken before the fill, because the template row that carries this format is removed by
        // it.
        const int detailXF = engine.XCell.File().GetCellValueX(4, 4).XF;
        std::unique_ptr<MemDataSet> data(payments(records));
        engine.FillDetailRows(*data);
        for (int k = 1; k <= records; ++k) {
            // Record 1 takes the place of template row 4, so three records fill rows 4 to 6.
            const int r = 3 + k;
            EXPECT_EQ(at(r, 1).toInt(), k);
            EXPECT_DOUBLE_EQ(at(r, 2).toDouble(), March1 + k - 1);
            EXPECT_EQ(at(r, 3).toString(), QStringLiteral("Platitor %1").arg(k));
            EXPECT_DOUBLE_EQ(at(r, 4).toDouble(), k * 10.25);
            EXPECT_FALSE(at(r, 5).isValid()) << "the #DBF cell is emptied";
            EXPECT_EQ(engine.XCell.File().GetCellValueX(r, 4).XF, detailXF) << "format copied";
        }
        // The rows below moved up or down, the template row is gone.
        EXPECT_EQ(at(4 + records, 3).toString(), "Total");
        // The template has six rows, with the total in row 5 and this line in row 6. Rows below
        // the marker move by records - 1: three records bring this line to row 8, no records to
        // row 5.
        EXPECT_EQ(at(5 + records, 1).toString(), "Intocmit");
        EXPECT_EQ(engine.XCell.MaxRow(), 5 + records);
        EXPECT_EQ(data->RecNo(), 1);
    }
}

TEST_F(ExportXLSModelTest, MarkerCellsTrimmedCaseIgnoredWholeTextOnly)
{
    // Column 3 " #numep " is a marker; 6 has a further word; 7 names no
    // field; 8 repeats SUMA; 9 the hash spelling of the running number.
    const QString path =
        variant(dir, {{3, "  #numep "}, {6, "#NUMEP Ion"}, {7, "#NUMEX"}, {8, "#suma"}, {9, "#NRCRT"}});
    ASSERT_TRUE(engine.OpenTemplate(path));
    // The fields stand in another order than the columns they fill, so the markers must find them
    // by name and not by position.
    MemDataSet data(
        {{"NUMEP", 'C', 20, 0}, {"SUMA", 'N', 10, 2}, {"DATAP", 'D', 8, 0}},
        {{db::Value::fromText("Ana"), db::Value::fromNumber(0), db::Value()},
         {db::Value::fromText("Dan"), db::Value::fromNumber(12.5), db::Value::fromDate(QDate(2022, 3, 1))}});
    engine.FillDetailRows(data);
    EXPECT_EQ(at(4, 3).toString(), "Ana");
    EXPECT_EQ(at(5, 3).toString(), "Dan");
    for (int r : {4, 5}) {
        EXPECT_EQ(at(r, 6).toString(), "#NUMEP Ion");
        EXPECT_EQ(at(r, 7).toString(), "#NUMEX");
        EXPECT_EQ(at(r, 9).toInt(), r - 3);
    }
    // Zero numbers and empty dates leave the cell empty.
    EXPECT_FALSE(at(4, 4).isValid());
    EXPECT_FALSE(at(4, 8).isValid());
    EXPECT_FALSE(at(4, 2).isValid());
    EXPECT_DOUBLE_EQ(at(5, 4).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(at(5, 8).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(at(5, 2).toDouble(), March1);
}

TEST_F(ExportXLSModelTest, StartsAtTheCurrentRecordAndReturnsToIt)
{
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls")));
    std::unique_ptr<MemDataSet> data(payments(5));
    // MoveTo() counts from 0 and RecNo() from 1, so this stands on record 3. Records 3 to 5 fill
    // rows 4 to 6, numbered from 1 again, and the total goes to row 7.
    data->MoveTo(2);
    engine.FillDetailRows(*data);
    EXPECT_EQ(at(4, 1).toInt(), 1);
    EXPECT_EQ(at(4, 3).toString(), "Platitor 3");
    EXPECT_EQ(at(6, 3).toString(), "Platitor 5");
    EXPECT_EQ(at(7, 3).toString(), "Total");
    EXPECT_EQ(data->RecNo(), 3);
}

TEST_F(ExportXLSModelTest, ClosedDatasetOrNoMarkerRowChangesNothing)
{
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls")));
    std::unique_ptr<MemDataSet> data(payments(2));
    data->Close();
    engine.FillDetailRows(*data);
    EXPECT_EQ(at(4, 5).toString(), "#DBF");
    EXPECT_EQ(engine.XCell.MaxRow(), 6);

    // Without its hash the text is no marker, so the fill has no row to grow even though this
    // dataset is open.
    ASSERT_TRUE(engine.OpenTemplate(variant(dir, {{5, "DBF"}})));
    std::unique_ptr<MemDataSet> open(payments(2));
    engine.FillDetailRows(*open);
    EXPECT_EQ(at(4, 3).toString(), "#NUMEP");
    EXPECT_EQ(engine.XCell.MaxRow(), 6);
}

TEST_F(ExportXLSModelTest, HeaderKeysTakeTextsAndAmounts)
{
    EXPECT_FALSE(engine.OpenTemplate(dir.filePath("missing.xls")));
    EXPECT_FALSE(engine.IsOpen);
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls")));
    EXPECT_TRUE(engine.IsOpen);
    // The key comes with a leading space and in small letters and must still find its cell.
    engine.SetKeyText(" #primaria", "Primaria Birlova");
    // Currency keeps four decimals in an integer: raw 1234500 / 10000 is 123.45.
    engine.SetKeyAmount("#PERIOADA", Currency::fromRaw(1234500));
    engine.SetKeyText("#ABSENT", "x");
    EXPECT_EQ(at(1, 1).toString(), "Primaria Birlova");
    EXPECT_DOUBLE_EQ(at(2, 3).toDouble(), 123.45);
    EXPECT_EQ(at(6, 2).toString(), "#USER");
}

TEST_F(ExportXLSModelTest, ReportsTakeTheFirstNameNotOpenElsewhere)
{
    testsupport::ScratchHome home;
    platform::OpenRecorder shell;
    const QString folder = platform::programFolder();
    // LibreOffice marks an open document with a lock file beside it, here .~lock.Rap0.xls#. With
    // both files present the name Rap0.xls counts as in use and the numbering moves on.
    for (const QString &name : {QStringLiteral("Rap0.xls"), QStringLiteral(".~lock.Rap0.xls#")}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("in use");
    }
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls")));
    engine.SaveAndOpen();
    EXPECT_EQ(engine.ReportFileName, folder + "/Rap1.xls");
    EXPECT_EQ(shell.opened(), QStringList{folder + "/Rap1.xls"});
    EXPECT_EQ(readFile(folder + "/Rap0.xls"), QByteArray("in use"));
    EXPECT_FALSE(engine.XCell.IsOpen());
    // A report not open anywhere is reused.
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls")));
    // Rap1.xls now exists but has no lock file, so its name is taken again instead of Rap2.xls.
    engine.SaveAndOpen();
    EXPECT_EQ(engine.ReportFileName, folder + "/Rap1.xls");
    // Saving again without a workbook fails and deletes no report.
    EXPECT_THROW(engine.SaveAndOpen(), xls::XlsError);
    // The save before had closed the workbook; the call that fails must leave the earlier report
    // in place.
    EXPECT_TRUE(QFile::exists(folder + "/Rap1.xls"));
}

TEST_F(ExportXLSModelTest, NoFreeReportNameIsAClearError)
{
    testsupport::ScratchHome home;
    platform::OpenRecorder shell;
    const QString folder = platform::programFolder();
    // Both ends count: the 101 names from Rap0.xls to Rap100.xls each get a report and a lock,
    // which makes Rap100.xls the last name tried.
    for (int n = 0; n <= 100; ++n)
        for (const QString &name : {QStringLiteral("Rap%1.xls"), QStringLiteral(".~lock.Rap%1.xls#")}) {
            QFile f(folder + "/" + name.arg(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    ASSERT_TRUE(engine.OpenTemplate(fixture("Lista.xls")));
    try {
        engine.SaveAndOpen();
        FAIL() << "no error";
    } catch (const platform::PlatformError &e) {
        EXPECT_TRUE(e.message().contains("Rap100.xls")) << qPrintable(e.message());
    }
    // After the failure the engine holds neither a report name nor an open workbook, and nothing
    // was shown.
    EXPECT_TRUE(engine.ReportFileName.isEmpty());
    EXPECT_FALSE(engine.XCell.IsOpen());
    EXPECT_TRUE(shell.opened().isEmpty());
}

} // namespace
