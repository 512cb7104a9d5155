// The export run: target names, errors through OnError (and a file that
// cannot be written through the message too), the dataset's position,
// selected rows, events, properties, clipboard and the forms.
#include "ExportTestSupport.h"
#include "support/Files.h"
#include "support/SmallDisk.h"
#include "spreadsheet/export/Tfrm_ProgressForm.h"
#include "spreadsheet/export/Tfrm_Selection.h"
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;

namespace {

// Runs the grid export against a source the tests control and checks how it behaves around the
// written data: which file it picks, what it reports and which events it fires. Most tests set the
// source, options and handlers of an ExportRun first, start the export through Export or
// writeFile, then read errors, messages, opened and ended. The property and selection form tests
// use a bare TgxDBGridExport. dataLines counts CRLF line ends less one for the caption line, so a
// file with captions alone gives 0 and a bare line feed inside a field adds nothing.
int dataLines(const QString &csvPath) { return int(readFile(csvPath).count("\r\n")) - 1; }

TEST(ExportComponent, ViewWritesNumberedTemporaryFileAndOpensIt)
{
    QTemporaryDir dir;
    ExportRun run;
    run.exporter.SetTempDir(dir.path());
    // The temporary QFile closes at the end of the statement and leaves an empty file behind, so
    // the first number is in use and the export has to move on to ZUV2.
    QFile(dir.filePath("ZUV1.XLS")).open(QIODevice::WriteOnly); // taken
    run.exporter.Export();
    EXPECT_TRUE(run.errors.isEmpty());
    EXPECT_EQ(run.opened, QStringList{dir.filePath("ZUV2.XLS")});
    EXPECT_GT(QFileInfo(dir.filePath("ZUV2.XLS")).size(), 100);
    EXPECT_EQ(run.ended, 1);
}

TEST(ExportComponent, ErrorsGoToOnError)
{
    QTemporaryDir dir;
    { // no file name for a file export: nothing written, position back
        ExportRun run;
        // A position other than the first row, so that a source left at its start or its end would
        // show up below.
        run.source.position = 3;
        run.exporter.ExportStyle = xsFile;
        run.exporter.Export();
        EXPECT_EQ(run.errors, QList<TgxExportError>{xeInvalidFileName});
        EXPECT_EQ(run.source.position, 3);
        EXPECT_EQ(run.source.restored, 1);
        // Without a file name the export stops before its end event; the folder that cannot be
        // written, further down, still gets one.
        EXPECT_EQ(run.ended, 0);
    }
    { // no open dataset: the source is not touched
        ExportRun run;
        run.source.active = false;
        run.exporter.Export();
        EXPECT_EQ(run.errors, QList<TgxExportError>{xeComponentIsNull});
        EXPECT_EQ(run.source.kept, -1);
        // The list grows over both calls, so it is emptied to let the next check see the error of
        // the missing grid alone.
        run.errors.clear();
        run.exporter.SetDBGrid(nullptr);
        run.exporter.Export();
        EXPECT_EQ(run.errors, QList<TgxExportError>{xeComponentIsNull});
    }
    { // an existing file kept when OnFileExist refuses it
        ExportRun run;
        const QString target = dir.filePath("old.CSV");
        QFile f(target);
        f.open(QIODevice::WriteOnly);
        f.write("keep");
        f.close();
        QString asked;
        // The answer goes back through the bool reference. The name handed in already has its
        // extension: "old" arrives as old.CSV in the target folder.
        run.exporter.OnFileExist = [&](TgxCustomExport *, const QString &name, bool &can) {
            asked = name;
            can = false;
        };
        run.writeFile(xtCSV, dir.path(), "old");
        EXPECT_EQ(asked, target);
        // A refusal is reported twice, first with its own code and then as a general export error;
        // the order is checked too.
        EXPECT_EQ(run.errors, QList<TgxExportError>({xeFileExist, xeGeneralExportError}));
        EXPECT_EQ(readFile(target), "keep");
    }
    { // a file that cannot be created
        ExportRun run;
        // QTemporaryDir starts out empty, so the folder "missing" does not exist and the file
        // cannot be created.
        run.writeFile(xtHTML, dir.filePath("missing/folder"), "x");
        EXPECT_EQ(run.errors, QList<TgxExportError>{xeGeneralExportError});
        EXPECT_EQ(run.ended, 1);
    }
}

// A view on a full disk, in every format that writes a file: the message
// names the file and the reason, no file is left under its name and none
// opens.
TEST(ExportComponent, AFullDiskWritesNoFileAndOpensNothing)
{
    testsupport::SmallDisk disk;
    // Where no small disk can be set up the test is skipped, not failed.
    if (!disk.available()) GTEST_SKIP() << disk.why().toStdString();
    disk.fill();
    // xtClipboard is left out because it writes no file.
    for (const TgxExportType type : {xtExcel, xtRTF, xtHTML, xtTXT, xtCSV, xtDIF, xtSYLK}) {
        SCOPED_TRACE(int(type));
        // A new run for each format keeps the error and message counts at one.
        ExportRun run;
        run.exporter.SetTempDir(disk.path());
        run.exporter.SetExportType(type);
        run.exporter.Export();
        EXPECT_EQ(run.errors, QList<TgxExportError>{xeGeneralExportError});
        ASSERT_EQ(run.messages.size(), 1);
        // The path is compared up to the dot only, since the extension differs between formats.
        EXPECT_TRUE(run.messages[0].contains(disk.path() + "/ZUV1.")) << run.messages[0].toStdString();
        EXPECT_TRUE(run.messages[0].contains("No space left on device")) << run.messages[0].toStdString();
        EXPECT_TRUE(run.opened.isEmpty());
        // Hidden files are listed as well, so a partial file under a dot name would also fail the
        // test. The ballast file is what keeps the disk full.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ballast"});
    }
}

TEST(ExportComponent, GridWithoutFieldsWritesNothing)
{
    QTemporaryDir dir;
    ExportRun run;
    run.source.columns.clear();
    const QString path = run.writeFile(xtCSV, dir.path(), "none");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(run.errors.isEmpty());
    // A grid with no columns ends quietly: no file, no error and no end event.
    EXPECT_EQ(run.ended, 0);
}

TEST(ExportComponent, SelectedRowsOnly)
{
    QTemporaryDir dir;
    struct Case {
        bool rowSelect;
        QSet<int> selected;
        int rows;
    };
    // A selection counts only when the grid selects whole rows. With rows 1 and 3 marked, the
    // first case exports nothing and the second exports two; row selection with nothing marked
    // exports nothing either.
    const Case cases[] = {{false, {1, 3}, 0}, {true, {1, 3}, 2}, {true, {}, 0}};
    for (const Case &c : cases) {
        ExportRun run;
        run.exporter.Options |= xoSelectedRowsOnly;
        run.source.selectsRows = c.rowSelect;
        run.source.selected = c.selected;
        QList<bool> canExport;
        // The handler runs for all five rows, including those left out; its last argument tells
        // which ones are written. In the second case it is true twice and false three times.
        run.exporter.OnExport = [&](TgxCustomExport *, quint32, quint32, TgxValues &, bool can) { canExport << can; };
        // The cases share one file name, so the line counts also depend on the earlier file being
        // replaced.
        const QString path = run.writeFile(xtCSV, dir.path(), "sel");
        EXPECT_EQ(dataLines(path), c.rows);
        EXPECT_EQ(canExport.size(), 5);
        EXPECT_EQ(canExport.count(true), c.rows);
    }
}

TEST(ExportComponent, RowWalkEndsAtTheEndOfUnknownCount)
{
    QTemporaryDir dir;
    ExportRun run;
    // The source gives no row count here, so the walk has to stop at the end of the data to reach
    // five lines.
    run.source.unknownCount = true;
    EXPECT_EQ(dataLines(run.writeFile(xtCSV, dir.path(), "u")), 5);
}

TEST(ExportComponent, EventsAndUnreadableFields)
{
    QTemporaryDir dir;
    ExportRun run;
    run.source.badField = 0;
    QList<quint32> seen;
    run.exporter.OnExport = [&](TgxCustomExport *, quint32 current, quint32 total, TgxValues &v, bool) {
        seen << current;
        EXPECT_EQ(total, 5u);
        // The values come by reference, so a change made here reaches the file. Index 3 is the
        // last column, which is why the text is searched for with a line end after it.
        v[3] = QStringLiteral("changed");
    };
    int begun = 0;
    run.exporter.OnBeginExport = [&](TgxCustomExport *) { ++begun; };
    // The extension is given without a dot; the export adds it and writes e.dat.
    run.exporter.OnGetExtension = [](TgxCustomExport *, QString &ext) { ext = "dat"; };
    run.writeFile(xtCSV, dir.path(), "e");
    const QString csv = QString::fromLatin1(readFile(dir.filePath("e.dat")));
    EXPECT_EQ(seen, QList<quint32>({0, 1, 2, 3, 4}));
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(csv.count("\" \","), 5); // unreadable field exported as " "
    EXPECT_EQ(csv.count(",changed\r\n"), 5);
}

TEST(ExportComponent, Properties)
{
    TgxDBGridExport e;
    QStringList boxes;
    e.ShowMessage = [&](const QString &t, bool error) {
        // Only messages flagged as errors are kept.
        if (error) boxes << t;
    };
    e.SetExportTypes(0);
    // The set cannot be emptied: the current format, xtExcel, stays in it.
    EXPECT_EQ(e.ExportTypes(), exportTypeBit(xtExcel));
    e.SetExportType(xtDIF);
    // Choosing a format outside the set adds it to the set.
    EXPECT_EQ(e.ExportTypes(), exportTypeBit(xtExcel) | exportTypeBit(xtDIF));

    e.SetRowNumberFormat("Nr. %d.");
    EXPECT_EQ(e.RowNumberFormat(), "Nr. %d.");
    // A format without %d is refused: the old one stays and a single message appears.
    e.SetRowNumberFormat("Nr.");
    EXPECT_EQ(e.RowNumberFormat(), "Nr. %d.");
    EXPECT_EQ(boxes, QStringList{"The format has to contain %d string."});

    EXPECT_EQ(e.Version(), "2.37");
    EXPECT_EQ(e.Messages.Caption, "Export Grila");
    e.SetTempDir("/var/x/");
    // The comparison ignores case and a trailing slash.
    e.SetTempDir("/VAR/X"); // the same folder: kept as it was
    EXPECT_EQ(e.TempDir(), "/var/x/");
    e.SetTempDir("/var/y");
    EXPECT_EQ(e.TempDir(), "/var/y");
}

TEST(ExportComponent, RowNumberTextsAndWidths)
{
    QTemporaryDir dir;
    ExportRun run;
    run.exporter.Options |= xoRowNumbers;
    run.exporter.SetRowNumberFormat("[%d]");
    run.source.columns.resize(1);
    const QStringList l = QString::fromLatin1(readFile(run.writeFile(xtCSV, dir.path(), "n"))).split("\r\n");
    // The number column has an empty caption, hence the leading comma. Row numbers start at 1,
    // while OnExport counts rows from 0.
    EXPECT_EQ(l.mid(0, 3), QStringList({",ROL", "[1],00123", "[2],00124"}));
}

TEST(ExportComponent, ClipboardGetsTheTextAndNoFileIsOpened)
{
    QTemporaryDir dir;
    ExportRun run;
    // An empty folder of its own, so that a stray temporary file would be noticed.
    run.exporter.SetTempDir(dir.path());
    run.exporter.SetExportType(xtClipboard);
    run.exporter.Export();
    EXPECT_TRUE(run.errors.isEmpty());
    EXPECT_TRUE(run.opened.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(run.messages, QStringList{"Tabelul a fost copiat in Clipboard!"});
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith("ROL    Nume si prenume")) << text.toStdString();
    // The line break inside the value becomes a blank, so the row stays on one line of text.
    EXPECT_TRUE(text.contains("00124  Ion \"Nelu\" Pop, & fiii str. Mare <1>")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Creat la 31.03.2022 10:20:30\r\n"));
}

TEST(ExportComponent, ProgressFormFollowsTheRows)
{
    QTemporaryDir dir;
    ExportRun run;
    run.exporter.Options |= xoShowProgress;
    QList<int> positions;
    run.exporter.OnExport = [&](TgxCustomExport *e, quint32, quint32, TgxValues &, bool) {
        positions << e->ProgressForm()->bar()->value();
        EXPECT_TRUE(e->ProgressForm()->isVisible());
        EXPECT_EQ(e->ProgressForm()->bar()->maximum(), 5);
    };
    run.writeFile(xtCSV, dir.path(), "p");
    // The bar trails the handler by one row: row 1 still reads 0 and row 4 reads 3.
    EXPECT_EQ(positions, QList<int>({0, 0, 1, 2, 3}));
    // The form outlives the run; it is hidden, not destroyed, so its title can still be read.
    EXPECT_FALSE(run.exporter.ProgressForm()->isVisible());
    EXPECT_EQ(run.exporter.ProgressForm()->windowTitle(), "Export Grila");
}

TEST(ExportComponent, SelectionFormChoosesFormatAndStyle)
{
    TgxDBGridExport e;
    e.SetExportTypes(exportTypeBit(xtHTML) | exportTypeBit(xtCSV));
    Tfrm_Selection &form = e.SelectionForm();
    form.load();
    EXPECT_EQ(form.windowTitle(), "Export...");
    ASSERT_EQ(form.SelectionCombo->count(), 3); // HTML, XLS (the current one), CSV
    // The form starts on the exporter's current format, not on the first entry of the list.
    EXPECT_EQ(form.selectedType(), xtExcel);
    EXPECT_TRUE(form.rdo_View->isChecked());

    // Index 2 is CSV, after HTML and XLS.
    form.SelectionCombo->setCurrentIndex(2);
    form.rdo_File->setChecked(true);
    // Stands in for the file dialog, so the click below returns without a user. The filter it
    // receives shows that the choice in the combo box was taken up.
    form.AskFileName = [](const QString &title, const QString &filter) {
        EXPECT_EQ(title, "Save document");
        EXPECT_EQ(filter, "CSV (Comma delimited) (*.csv)");
        return QStringLiteral("/tmp/lista.csv");
    };
    // The click runs the handler at once: it asks for the name, writes format, style and name back
    // to the exporter and accepts the form.
    form.btn_Selection->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(e.ExportType(), xtCSV);
    EXPECT_EQ(e.ExportStyle, xsFile);
    EXPECT_EQ(e.FileName, "/tmp/lista.csv");
    EXPECT_EQ(Tfrm_Selection::imageIndex(xtExcel), 5);
    EXPECT_EQ(Tfrm_Selection::formatIcon(xtRTF).size(), QSize(31, 31));
}

} // namespace
