// The grid export over the extended grid: the grid's columns and captions,
// codes kept as text, hidden columns, row selection, and the grid's record
// back in place afterwards.
#include "core/ui/GridExportSource.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/storage/table/DbfTable.h"
#include "spreadsheet/export/TgxDBGridExport.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QFile>
#include <gtest/gtest.h>

using db::Value;

namespace {

// Exports a real table through a grid and reads the produced file back. SetUp() builds the chain:
// a DBF file on disk, a TTable opened on it, the grid showing that table, a TGridExportSource over
// the grid and the exporter fed by the source. A test then changes the selection, the options or
// the current record, runs the export and compares the lines. Failures of the exporter arrive in
// errors through OnError, so a test has to look there.
class GridExport : public ::testing::Test {
protected:
    // The rows are written through a DbfTable, which is let go before the TTable opens the same
    // path. The columns are added only after the grid has its data set. NUME gets an empty caption
    // and CNP is made invisible, two cases the tests rely on.
    void SetUp() override
    {
        const QString path = home.file("Somatii.dbf");
        engine.setPrivateFolder(home.path());
        engine.setDataFolder(home.path());
        auto t = db::DbfTable::create(
            path, {{"ROL", 'C', 9, 0}, {"NUME", 'C', 30, 0}, {"SUMA", 'N', 12, 2}, {"CNP", 'C', 13, 0}});
        const char *names[] = {"Pop Ion", "Ionescu, Maria", "Barbu Ana"};
        for (int i = 0; i < 3; ++i)
            t->append({Value::fromText(QString("0012%1").arg(i)), Value::fromText(names[i]),
                       Value::fromNumber(10.5 + i), Value::fromText("0790101123456")});
        t.reset();
        table = std::make_unique<db::TTable>(engine);
        table->setTableName(path);
        table->Open();
        grid.setDataSet(table.get());
        grid.AddColumn("ROL", "Rol", 40);
        grid.AddColumn("NUME", "", 140);
        grid.AddColumn("SUMA", "Suma", 80)->Alignment = Qt::AlignRight;
        grid.AddColumn("CNP", "CNP", 80)->Visible = false;
        source = new TGridExportSource(&grid);
        exporter.SetDBGrid(source);
        // The header is the only option set here, so every export starts with a caption line;
        // tests add further options with |=.
        exporter.Options = xoShowHeader;
        exporter.ExportStyle = xsFile;
        exporter.OnError = [this](TgxCustomExport *, TgxExportError e) { errors << e; };
    }

    // Runs one export and returns its lines. FileName has no extension: the exporter adds .CSV or
    // .TXT by type. Skipping empty parts drops the piece after the last "\r\n", so the size is the
    // header plus the rows.
    QStringList exportLines(TgxExportType type)
    {
        exporter.SetExportType(type);
        exporter.FileName = home.file("lista");
        exporter.Export();
        QFile f(home.file(type == xtCSV ? "lista.CSV" : "lista.TXT"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    testsupport::ScratchHome home;
    db::Engine engine;
    std::unique_ptr<db::TTable> table;
    widgets::TExtDBGrid grid;
    TGridExportSource *source = nullptr;
    TgxDBGridExport exporter;
    QList<TgxExportError> errors;
};

} // namespace

TEST_F(GridExport, ColumnsOfTheGridInItsOrder)
{
    ASSERT_EQ(source->fieldCount(), 4);
    const ExportColumn rol = source->column(0), nume = source->column(1), suma = source->column(2);
    EXPECT_EQ(rol.fieldName, "ROL");
    EXPECT_EQ(rol.titleCaption, "Rol");
    EXPECT_EQ(rol.kind, ExportFieldKind::String);
    EXPECT_EQ(rol.size, 9);
    // The empty caption given in SetUp() falls back to the field name.
    EXPECT_EQ(nume.titleCaption, "NUME");
    EXPECT_EQ(suma.kind, ExportFieldKind::Number);
    EXPECT_EQ(suma.alignment, alRight);
    EXPECT_FALSE(source->column(3).visible);
    // Four columns have the indexes 0 to 3; asking for 4 gives an entry with hasColumn false.
    EXPECT_FALSE(source->column(4).hasColumn);
}

TEST_F(GridExport, CsvKeepsCodesAsTextAndLeavesHiddenColumnsOut)
{
    // MoveTo() counts from 0 and RecNo() from 1, so this is record 2, the value expected again
    // after the export has gone through all the rows.
    table->MoveTo(1);
    const QStringList lines = exportLines(xtCSV);
    EXPECT_TRUE(errors.isEmpty());
    // Three rows and the header; CNP is missing from all of them because its column is not
    // visible.
    ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "Rol,NUME,Suma");
    EXPECT_EQ(lines[1], "00120,\"Pop Ion\",10.50");
    EXPECT_EQ(lines[2], "00121,\"Ionescu, Maria\",11.50");
    EXPECT_EQ(table->RecNo(), 2); // the grid's record again
    EXPECT_TRUE(grid.updatesEnabled());
}

TEST_F(GridExport, SelectedRowsOnlyFollowsTheGridSelection)
{
    grid.setGridOptions(grid.GridOptions() | widgets::TDBGridBase::dgRowSelect);
    // Rows 0 and 2 are selected, so 00121 must be missing: the header and two rows make 3 lines.
    grid.SelectedRows = {0, 2};
    exporter.Options |= xoSelectedRowsOnly;
    const QStringList lines = exportLines(xtCSV);
    ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[1].startsWith("00120,"));
    EXPECT_TRUE(lines[2].startsWith("00122,"));
}

TEST_F(GridExport, TheExportForgetsAGridThatGoes)
{
    auto *other = new widgets::TExtDBGrid;
    exporter.SetDBGrid(new TGridExportSource(other));
    // The grid goes while the exporter still uses its source. DBGrid() must then be null, and
    // Export() reports xeComponentIsNull through OnError instead of reading the deleted grid.
    delete other;
    EXPECT_EQ(exporter.DBGrid(), nullptr);
    exporter.Export();
    EXPECT_EQ(errors, QList<TgxExportError>{xeComponentIsNull});
}
