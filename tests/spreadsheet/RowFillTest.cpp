// Filling a list from a template row: copies that leave out the written
// columns, each cell then written once with the template's format, or a
// band of rows whose cells are made while the workbook is saved, save the
// same workbook as full copies overwritten cell by cell.
#include "XlsTestSupport.h"
#include "spreadsheet/WorkbookImport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;

namespace {

// A sheet with a heading, a template row 3 and a total row 4: a formatted
// number, a text, a formatted blank, a text with the default format, a
// formula on the row and a text past the written columns.
QString templateBook(const QString &dir)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, false);
    f.Connect();
    f.NewFile();
    f.SetActiveSheet(1);
    TWbFormat own = f.CellFormat(15);
    own.NumberFormat = QStringLiteral("0.00");
    const int number = f.AddFormat(own);
    own.NumberFormat = QStringLiteral("@");
    const int text = f.AddFormat(own);
    f.SetCellValue(1, 1, QStringLiteral("Lista"));
    f.SetCellValueX(3, 1, TXlsCellValue{1.0, number, false});
    f.SetCellValueX(3, 2, TXlsCellValue{QStringLiteral("rol"), text, false});
    f.SetCellValueX(3, 3, TXlsCellValue{QString(), number, false});
    f.SetCellValue(3, 4, QStringLiteral("model"));
    f.SetCellFormula(3, 5, QStringLiteral("=A3+C3"));
    f.SetCellValue(3, 7, QStringLiteral("nota"));
    f.SetCellFormula(4, 1, QStringLiteral("=SUM(A3:A3)"));
    const QString path = dir + QStringLiteral("/model.xls");
    f.Save(path);
    return path;
}

// The records of the saved workbook stream, one "id:bytes" line each.
std::vector<std::string> saved(TWorkbookImport &book)
{
    std::vector<std::string> out;
    for (const Rec &r : records(workbookStream(book.File().SaveToBytes())))
        out.push_back(QByteArray::number(r.id, 16).append(':').append(r.data.toHex()).toStdString());
    return out;
}

// Per row: columns 1-4 and 6 (5 is the formula, 7 stays as copied);
// empty values over a formatted blank, a text and no cell at all.
const QList<int> cols = {1, 2, 3, 4, 6};
const QVariant rows[][5] = {
    {1.0, QStringLiteral("12"), 2.5, QStringLiteral("a"), 7.0},
    {2.0, QString(), QString(), QString(), QString()},
    {3.0, QStringLiteral("ș"), -1e9, QStringLiteral("model"), 0.1},
    {4.0, QStringLiteral("rol"), QString(), QString(), 3.0},
};
const int n = int(std::size(rows));

// The rows above as a band's values; how many times they were asked for.
class Rows : public TRowValues {
public:
    void Values(int index, QVariantList &out) const override
    {
        ++asked;
        for (const QVariant &v : rows[index]) out << v;
    }
    mutable int asked = 0;
};

} // namespace

TEST(RowFill, CopiesWithoutTheWrittenColumnsSaveTheSameWorkbook)
{
    QTemporaryDir dir;
    const QString path = templateBook(dir.path());
    for (int count : {n, 1, 0}) {
        TXLSAdapter adapter;
        TWorkbookImport old, fresh;
        old.Adapter = fresh.Adapter = &adapter;
        old.OpenFile(path);
        fresh.OpenFile(path);
        if (count > 1) old.InsertAndCopyRows(3, 3, 3, count - 1);
        else if (count == 0) old.DeleteRows(3, 1);
        QList<int> xfs;
        for (int col : cols) xfs << fresh.CellXF(3, col);
        if (count > 1) fresh.InsertAndCopyRowsExcept(3, 3, 3, count - 1, cols);
        else if (count == 0) fresh.DeleteRows(3, 1);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < cols.size(); ++c) {
                old.SetCellValue(3 + i, cols[c], rows[i][c]);
                fresh.SetCellValue(3 + i, cols[c], rows[i][c], xfs[c]);
            }
        EXPECT_EQ(saved(fresh), saved(old)) << count;
        EXPECT_EQ(fresh.GetCellValue(3 + count, 1), old.GetCellValue(3 + count, 1)) << count;
    }
}

TEST(RowFill, ABandOfRowsSavesTheSameWorkbook)
{
    QTemporaryDir dir;
    const QString path = templateBook(dir.path());
    QList<int> every;
    for (int col = 1; col <= 256; ++col) every << col;
    for (int count : {n, 1}) {
        TXLSAdapter adapter;
        TWorkbookImport old, band;
        old.Adapter = band.Adapter = &adapter;
        old.OpenFile(path);
        band.OpenFile(path);
        if (count > 1) old.InsertAndCopyRows(3, 3, 3, count - 1);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < cols.size(); ++c) old.SetCellValue(3 + i, cols[c], rows[i][c]);
        QList<int> xfs;
        for (int col : cols) xfs << band.CellXF(3, col);
        if (count > 1) band.InsertAndCopyRowsExcept(3, 3, 3, count - 1, every);
        const auto values = std::make_shared<Rows>();
        band.SetRowBand(3, count, cols, xfs, values);
        EXPECT_EQ(values->asked, count) << "the texts taken once";
        for (int i = 0; i < count; ++i)
            for (int col : {1, 2, 5, 7})
                EXPECT_EQ(band.GetCellValue(3 + i, col), old.GetCellValue(3 + i, col)) << count << " " << i << col;
        EXPECT_EQ(saved(band), saved(old)) << count;
        // Its rows and columns stay as they are until it is saved.
        EXPECT_THROW(band.InsertAndCopyRows(1, 1, 1, 1), XlsError);
        EXPECT_THROW(band.DeleteCols(1, 1), XlsError);
        EXPECT_THROW(band.SetCellValue(3, 1, 5.0), XlsError);
        band.SetCellValue(4 + count, 2, QStringLiteral("sub"));
        old.SetCellValue(4 + count, 2, QStringLiteral("sub"));
        EXPECT_EQ(saved(band), saved(old)) << count;
    }
}
