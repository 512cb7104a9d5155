// The extended grid over a small table: keys, title height, layout save and
// load, footer and grouping rows, row colours, editing that reaches the file.
#include "platform/Registry.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/DatasetModel.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/TestSupport.h"
#include "widgets/grid/BlobEditor.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QApplication>
#include <QDialog>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace widgets;
using db::Value;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = home.file("Datorii.dbf");
        engine.setPrivateFolder(home.path());
        engine.setDataFolder(home.path());
        auto t = db::DbfTable::create(
            path, {{"ROL", 'C', 9, 0}, {"DENUM", 'C', 30, 0}, {"SUMA", 'N', 12, 2}, {"NOTA", 'C', 254, 0}});
        const char *names[] = {"Impozit cladiri", "Impozit teren", "Taxa auto", "Amenda", "Salubrizare"};
        for (int i = 0; i < 5; ++i)
            t->append({Value::fromText(QString::number(10 + i)), Value::fromText(names[i]),
                       Value::fromNumber(100.5 + i), Value::fromText("")});
        t.reset();
        table = std::make_unique<db::TTable>(engine);
        table->setTableName(path);
        table->Open();
        grid.resize(420, 200);
        grid.setDataSet(table.get());
        grid.AddColumn("ROL", "Rol", 40);
        grid.AddColumn("DENUM", "Denumire", 140);
        grid.AddColumn("SUMA", "Suma", 80)->Alignment = Qt::AlignRight;
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&grid, Qt::Key(k), m); }

    testsupport::ScratchHome home;
    QString path;
    db::Engine engine;
    std::unique_ptr<db::TTable> table;
    TExtDBGrid grid;
};

TEST_F(GridTest, EnterTabArrowsFollowTheCursor)
{
    grid.setExOptions(TExtDBGrid::eoENTERlikeTAB | TExtDBGrid::eoTitleWordWrap);
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int record, column;
    };
    // clang-format off
    const Step steps[] = {
        {Qt::Key_Return, {}, 0, 1}, {Qt::Key_Return, {}, 0, 2},
        {Qt::Key_Return, {}, 0, 0},              // past the last column: the first, same record
        {Qt::Key_Down, {}, 1, 0}, {Qt::Key_Tab, {}, 1, 1}, {Qt::Key_Right, {}, 1, 2},
        {Qt::Key_Up, {}, 0, 2}, {Qt::Key_End, Qt::ControlModifier, 4, 2},
        {Qt::Key_Home, Qt::ControlModifier, 0, 2}, {Qt::Key_Left, {}, 0, 1},
    };
    // clang-format on
    for (const Step &s : steps) {
        key(s.key, s.mods);
        EXPECT_EQ(grid.CurrentRecord(), s.record) << s.key;
        EXPECT_EQ(table->RecNo(), s.record + 1) << s.key;
        EXPECT_EQ(grid.SelectedIndex(), s.column) << s.key;
    }
    // The dataset's cursor moved by the program: the grid follows.
    table->MoveTo(3);
    QTest::qWait(0);
    grid.grab();
    EXPECT_EQ(grid.CurrentRecord(), 3);
    // In edit state Enter does not move the column.
    grid.setSelectedIndex(1);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    key(Qt::Key_Return);
    EXPECT_EQ(grid.SelectedIndex(), 1);
    EXPECT_EQ(grid.DataState(), TDBGridBase::dsBrowse);
}

TEST_F(GridTest, InsertAndDeleteBlockedOrAllowed)
{
    int appended = 0, deleted = 0;
    grid.setExOptions(TExtDBGrid::eoDisableInsert | TExtDBGrid::eoDisableDelete);
    grid.setCurrentRecord(4);
    key(Qt::Key_Down);
    EXPECT_EQ(grid.DataState(), TDBGridBase::dsBrowse);
    key(Qt::Key_Insert);
    EXPECT_EQ(grid.DataState(), TDBGridBase::dsBrowse);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table->RecordCount(), 5);

    grid.setExOptions(0);
    grid.OnAppendRecord = [&] { ++appended; };
    grid.OnDeleteRecord = [&] { ++deleted; };
    key(Qt::Key_Down);
    EXPECT_EQ(appended, 1);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(deleted, 1);
    grid.OnAppendRecord = nullptr;
    key(Qt::Key_Down);
    EXPECT_EQ(grid.DataState(), TDBGridBase::dsInsert);
    key(Qt::Key_Escape);
    EXPECT_EQ(grid.DataState(), TDBGridBase::dsBrowse);
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST_F(GridTest, OnKeyDownSeesEachKeyOnceAndMayClearIt)
{
    grid.setExOptions(TExtDBGrid::eoENTERlikeTAB);
    QList<int> seen;
    grid.OnKeyDown = [&](int &k, Qt::KeyboardModifiers) {
        seen << k;
        if (k == Qt::Key_Down) k = 0;
    };
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_Down, Qt::Key_Return}));
    EXPECT_EQ(grid.CurrentRecord(), 0);
    EXPECT_EQ(grid.SelectedIndex(), 1);
}

TEST_F(GridTest, EditingACellAndPostingReachesTheFile)
{
    grid.setCurrentRecord(2);
    grid.setSelectedIndex(1);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    auto *editor = grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    int edits = 0;
    grid.OnEditChange = [&] { ++edits; };
    QTest::keyClicks(editor, "ab");
    EXPECT_EQ(edits, 2);
    editor->setText("Taxa mijloace transport");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid.DataState(), TDBGridBase::dsBrowse);
    auto file = db::DbfTable::open(path);
    EXPECT_EQ(file->value(2, 1).text, "Taxa mijloace transport");

    // Typing starts an edit; Escape cancels it.
    grid.setCurrentRecord(0);
    QTest::keyClicks(&grid, "X");
    ASSERT_TRUE(grid.EditorMode());
    key(Qt::Key_Escape);
    EXPECT_EQ(grid.DisplayText(0, 1), "Impozit cladiri");

    // A read-only column never opens the editor.
    grid.Column(1)->ReadOnly = true;
    key(Qt::Key_F2);
    EXPECT_FALSE(grid.EditorMode());
}

// In a window: Esc with nothing to cancel closes the dialog (while a cell
// is edited it only cancels the edit); Tab in a grid of whole rows moves on
// to the next control and Shift+Tab comes back.
TEST_F(GridTest, EscAndTabReachTheWindow)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    grid.setParent(&dialog);
    layout->addWidget(&grid);
    auto *close = new QPushButton("Inchide", &dialog);
    layout->addWidget(close);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    grid.setFocus();
    QTest::keyClicks(&grid, "X");
    ASSERT_TRUE(grid.EditorMode());
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_TRUE(dialog.isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.show();
    QApplication::setActiveWindow(&dialog);
    grid.setFocus();
    key(Qt::Key_Tab); // cells: Tab moves the column
    EXPECT_TRUE(grid.hasFocus());
    grid.setGridOptions(grid.GridOptions() | TDBGridBase::dgRowSelect);
    key(Qt::Key_Tab);
    EXPECT_TRUE(close->hasFocus());
    QTest::keyClick(close, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(grid.hasFocus());
    dialog.hide();
    grid.setParent(nullptr);
}

// A window that selects its last row while the grid is still small: once
// the grid has its size every row that fits is in view, the last one too.
TEST_F(GridTest, AGrownGridShowsTheRowsAboveItsTop)
{
    grid.resize(420, 60);
    grid.show();
    grid.setCurrentRecord(4);
    ASSERT_GT(grid.TopRecord(), 0);
    grid.resize(420, 300);
    EXPECT_EQ(grid.TopRecord(), 0);
    EXPECT_EQ(grid.VisibleRowCount(), 5);
    EXPECT_EQ(grid.CurrentRecord(), 4);
    // Still too small for all: the current row stays the last in view.
    grid.resize(420, 60);
    grid.setCurrentRecord(0);
    grid.setCurrentRecord(4);
    const int top = grid.TopRecord();
    grid.resize(420, 61);
    EXPECT_EQ(grid.TopRecord(), top);
    EXPECT_GE(grid.TopRecord() + grid.VisibleRowCount(), 5);
    grid.hide();
}

TEST_F(GridTest, TitleHeightWithWrappedCaptionsAndBands)
{
    grid.setExOptions(TExtDBGrid::eoTitleWordWrap | TExtDBGrid::eoDrawBands);
    grid.Column(1)->TitleCaption = "Suma|datorata";
    grid.UpdateTitleHeight();
    EXPECT_EQ(grid.Column(1)->TitleCaption, "Suma\rdatorata");
    QFontMetrics fm(grid.TitleFont());
    const int w = grid.Column(1)->Width - 1 - 2 * grid.GridLineWidth() - 3;
    const int wrapped = fm.boundingRect(QRect(0, 0, w, 1000), Qt::TextWordWrap, "Suma\ndatorata").height();
    EXPECT_GE(wrapped, 2 * fm.height());
    EXPECT_EQ(grid.TitleRowHeight(), wrapped + 3 + 2); // no band captions: no band row
    grid.setBands({"RESTANTE", "CURENTE"});
    EXPECT_EQ(grid.TitleRowHeight(), wrapped + 3 + 17 + 2);
    grid.setExOptions(grid.ExOptionsValue() | TExtDBGrid::eoBandsOverTitles);
    EXPECT_EQ(grid.TitleRowHeight(), wrapped + 3 + 2);
    grid.TitleHeight().setPixelCount(0);
    grid.TitleHeight().setKind(hkPixelCount);
    EXPECT_EQ(grid.TitleRowHeight(), wrapped + 3 + 2); // unchanged
}

TEST_F(GridTest, LayoutSavedAndLoadedBackEqual)
{
    grid.RegistrySection = "TestGrid";
    grid.Column(0)->TitleCaption = "Rol, nr.";
    grid.Column(1)->Visible = false;
    grid.Column(2)->ReadOnly = true;
    grid.Column(2)->TitleAlignment = Qt::AlignHCenter;
    grid.Column(2)->TitleFont.setBold(true);
    grid.Column(2)->hasOwnTitleFont = true;
    grid.Column(2)->Color = 0x00E0FFFF;
    grid.ExtColumn(2)->setSortType(stDescending);
    grid.ExtColumn(2)->BandIndex = 1;
    grid.ExtColumn(2)->setFooterValue("1.234,5");
    grid.ExtColumn(2)->Tag = 7;
    grid.SaveLayout();

    TExtDBGrid other;
    other.setDataSet(table.get());
    other.RegistrySection = "TestGrid";
    other.LoadLayout();
    ASSERT_EQ(other.ColumnCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TColumn *a = grid.Column(i), *b = other.Column(i);
        EXPECT_EQ(b->FieldName, a->FieldName);
        EXPECT_EQ(b->TitleCaption, a->TitleCaption);
        EXPECT_EQ(b->Visible, a->Visible);
        if (a->Visible) {
            EXPECT_EQ(b->Width, a->Width);
        }
        EXPECT_EQ(b->ReadOnly, a->ReadOnly);
        EXPECT_EQ(b->Alignment, a->Alignment);
        EXPECT_EQ(b->TitleAlignment, a->TitleAlignment);
        EXPECT_EQ(b->Color, a->Color);
        EXPECT_EQ(b->TitleFont.bold(), (a->hasOwnTitleFont ? a->TitleFont : grid.TitleFont()).bold());
        EXPECT_EQ(other.ExtColumn(i)->SortType(), grid.ExtColumn(i)->SortType());
        EXPECT_EQ(other.ExtColumn(i)->BandIndex, grid.ExtColumn(i)->BandIndex);
        EXPECT_EQ(other.ExtColumn(i)->Tag, grid.ExtColumn(i)->Tag);
    }
    EXPECT_EQ(other.ExtColumn(2)->FooterValue().toString(), "1.234,5");
    EXPECT_EQ(other.ExtColumn(0)->FooterValue().toString(), "");

    // "Count" 3 without a value for column 1 rebuilds two columns.
    platform::Registry::write(grid.RegistryKey + "\\TestGrid", "1", "");
    other.LoadLayout();
    EXPECT_EQ(other.ColumnCount(), 2);
    // A missing section leaves the columns alone.
    other.RegistrySection = "Nothing";
    other.LoadLayout();
    EXPECT_EQ(other.ColumnCount(), 2);
}

QColor pixel(const QImage &img, const QPoint &p) { return img.pixelColor(p); }

TEST_F(GridTest, FooterUnderItsColumnAndGroupingRows)
{
    grid.setExOptions(TExtDBGrid::eoShowFooter);
    grid.setFooterColor(rgbValue(200, 220, 240));
    const QRect client = grid.viewport()->rect();
    EXPECT_EQ(grid.DataClientRect().bottom(), client.bottom() - 21);
    EXPECT_EQ(grid.FooterRect().bottom() - grid.FooterRect().top(), 20);
    grid.ExtColumn(2)->setFooterValue("515.00");
    QImage img = grid.viewport()->grab().toImage();
    const QRect col = grid.CellRect(2 + grid.IndicatorOffset(), 0);
    const QRect foot = grid.FooterRect();
    auto darkPixels = [&](const QRect &area) {
        int n = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (img.pixelColor(x, y).lightness() < 90) ++n;
        return n;
    };
    const QRect inner(col.left() + 3, foot.top() + 4, col.width() - 6, foot.height() - 8);
    EXPECT_GT(darkPixels(inner), 5); // the text of the footer value
    const QRect other = grid.CellRect(1 + grid.IndicatorOffset(), 0);
    EXPECT_EQ(darkPixels(QRect(other.left() + 3, foot.top() + 4, other.width() - 6, foot.height() - 8)), 0);
    EXPECT_EQ(pixel(img, QPoint(other.left() + 5, foot.top() + 5)), toQColor(rgbValue(200, 220, 240)));

    // Grouping: rows whose amount is above 103 get a band; the first
    // grouping that holds wins, one with an empty expression is skipped.
    TExtGrouping empty;
    TExtGrouping big;
    big.Expression = "SUMA>103";
    big.Color = rgbValue(255, 200, 0);
    TExtGrouping never;
    never.Expression = "ALL";
    never.Color = rgbValue(0, 0, 255);
    grid.Groupings = {empty, big, never};
    QStringList asked;
    grid.OnExpression = [&](const QString &e, QString &text, bool &value) {
        asked << e;
        value = (e == "SUMA>103" && text.toDouble() > 103) || e == "ALL";
        if (value) text = "Grupa";
    };
    grid.setExOptions(0);
    img = grid.viewport()->grab().toImage();
    EXPECT_FALSE(asked.contains(""));
    const QRect row4 = grid.CellRect(2 + grid.IndicatorOffset(), 4 + grid.TitleOffset()); // 104.5
    const QRect row1 = grid.CellRect(2 + grid.IndicatorOffset(), 1 + grid.TitleOffset()); // 101.5
    EXPECT_EQ(pixel(img, row4.topLeft() + QPoint(1, 1)), toQColor(rgbValue(255, 200, 0)));
    EXPECT_EQ(pixel(img, row1.topLeft() + QPoint(1, 1)), toQColor(rgbValue(0, 0, 255)));
}

TEST_F(GridTest, RowColoursFollowScreenRows)
{
    grid.GridStyle().setOddColor(rgbValue(250, 240, 200));
    grid.GridStyle().setEvenColor(rgbValue(200, 240, 250));
    EXPECT_EQ(grid.GridStyle().Style(), gsCustom);
    grid.setCurrentRecord(4);
    grid.setTopRecord(0);
    auto at = [&](int dataRow) {
        const QImage img = grid.viewport()->grab().toImage();
        return img.pixelColor(grid.CellRect(2, dataRow + grid.TitleOffset()).topLeft() + QPoint(1, 1));
    };
    EXPECT_EQ(at(0), toQColor(rgbValue(250, 240, 200)));
    EXPECT_EQ(at(1), toQColor(rgbValue(200, 240, 250)));
    grid.setTopRecord(1);
    EXPECT_EQ(at(0), toQColor(rgbValue(250, 240, 200)));
    grid.Column(1)->Color = rgbValue(10, 200, 10); // a column of its own colour is not striped
    EXPECT_EQ(at(1), toQColor(rgbValue(10, 200, 10)));
    grid.Column(1)->Color = clWindow;
    grid.GridStyle().setStyle(gsNormal);
    EXPECT_EQ(grid.GridStyle().OddColor(), grid.GridColor());
    EXPECT_EQ(at(2), toQColor(grid.GridColor()));
}

TEST_F(GridTest, FrozenColumns)
{
    grid.setFixedCols(1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_FALSE(grid.TabStop(1));
    grid.setSelectedIndex(2);
    // A press on the frozen column moves the record, not the column.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 3).center());
    EXPECT_EQ(grid.CurrentRecord(), 2);
    EXPECT_EQ(grid.SelectedIndex(), 2);
    key(Qt::Key_Home);
    EXPECT_EQ(grid.SelectedIndex(), 1); // the first scrolling column
    key(Qt::Key_Left);
    EXPECT_EQ(grid.SelectedIndex(), 1);
    grid.setFixedCols(9);
    EXPECT_EQ(grid.FixedCols(), 2); // at most all but one column
}

TEST_F(GridTest, PropertyRules)
{
    grid.setGridOptions(grid.GridOptions() | TDBGridBase::dgMultiSelect);
    EXPECT_TRUE(grid.GridOptions() & TDBGridBase::dgMultiSelect);
    EXPECT_FALSE(grid.FrameworkOptions() & TDBGridBase::dgMultiSelect);
    grid.SelectAll();
    EXPECT_EQ(grid.SelectedRows.size(), 5);
    grid.setGridOptions(grid.GridOptions() & ~TDBGridBase::Options(TDBGridBase::dgMultiSelect));
    EXPECT_TRUE(grid.SelectedRows.isEmpty());
    int widths = 0;
    grid.OnColWidthsChanged = [&] { ++widths; };
    grid.setColWidth(1, 55);
    EXPECT_EQ(widths, 1);
    EXPECT_EQ(grid.Column(0)->Width, 55);
    grid.setFooterHeight(-3);
    EXPECT_EQ(grid.FooterHeight(), 0);
    grid.setWidthOfIndicator(5);
    EXPECT_EQ(grid.WidthOfIndicator(), 11);
    grid.setExOptions(grid.ExOptionsValue() | TExtDBGrid::eoCheckBoxSelect);
    EXPECT_EQ(grid.WidthOfIndicator(), 4 + 13 + 6);
    grid.setExOptions(grid.ExOptionsValue() & ~TExtDBGrid::ExOptions(TExtDBGrid::eoCheckBoxSelect));
    EXPECT_EQ(grid.WidthOfIndicator(), 11);
}

TEST_F(GridTest, SelectionKeepsOrDropsWithPageDown)
{
    grid.setGridOptions(grid.GridOptions() | TDBGridBase::dgMultiSelect);
    grid.setExOptions(TExtDBGrid::eoKeepSelection);
    grid.SelectRecord(0, true);
    grid.SelectRecord(1, true);
    key(Qt::Key_PageDown);
    EXPECT_EQ(grid.SelectedRows.size(), 2);
    grid.setExOptions(0);
    key(Qt::Key_PageDown);
    EXPECT_TRUE(grid.SelectedRows.isEmpty());
    // Shift+Down selects the rows passed.
    grid.setCurrentRecord(0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedRows, (QSet<int>{0, 1, 2}));
}

TEST_F(GridTest, LargeFieldEditorOnDoubleClick)
{
    grid.AddColumn("NOTA", "Nota", 100);
    ApplyGridPreset(grid, GridPreset::EditableBlob);
    EXPECT_TRUE(grid.has(TExtDBGrid::eoBLOBEditor));
    grid.setSelectedIndex(3);
    TBlobEditor &ed = TBlobEditor::instance();
    ed.prepare(&grid, grid.Column(3));
    EXPECT_EQ(ed.windowTitle(), "NOTA");
    EXPECT_TRUE(ed.OkButton->isEnabled());
    ed.Text->setPlainText("Observatie lunga");
    ed.apply();
    EXPECT_EQ(grid.DataState(), TDBGridBase::dsEdit);
    grid.Post();
    EXPECT_EQ(db::DbfTable::open(path)->value(0, 3).text, "Observatie lunga");
    grid.Column(3)->ReadOnly = true;
    ed.prepare(&grid, grid.Column(3));
    EXPECT_FALSE(ed.OkButton->isEnabled());
}

TEST_F(GridTest, PopupMenuEntriesFollowOptionsAndEvents)
{
    grid.setExOptions(TExtDBGrid::eoStandardPopup | TExtDBGrid::eoDisableInsert | TExtDBGrid::eoDisableDelete);
    grid.UpdatePopupMenu();
    auto entry = [&](const char *caption) {
        QAction *a = grid.PopupAction(caption);
        EXPECT_NE(a, nullptr) << caption;
        return a;
    };
    EXPECT_FALSE(entry("Add record")->isEnabled());
    EXPECT_FALSE(entry("Insert record")->isEnabled());
    EXPECT_FALSE(entry("Delete record")->isEnabled());
    EXPECT_TRUE(entry("Edit record")->isEnabled());
    EXPECT_TRUE(entry("Refresh")->isEnabled());
    EXPECT_FALSE(entry("Save changes")->isEnabled());
    for (const char *c : {"Print ...", "Export ...", "Filter ...", "Search ..."})
        EXPECT_FALSE(entry(c)->isVisible()) << c;
    EXPECT_FALSE(entry("Save column layout")->isVisible());
    EXPECT_FALSE(entry("Setup...")->isVisible());

    int exported = 0;
    grid.OnExportData = [&] { ++exported; };
    grid.setExOptions(TExtDBGrid::eoStandardPopup | TExtDBGrid::eoLayout);
    grid.UpdatePopupMenu();
    EXPECT_TRUE(entry("Add record")->isEnabled());
    EXPECT_TRUE(entry("Delete record")->isEnabled());
    EXPECT_TRUE(entry("Export ...")->isVisible());
    EXPECT_FALSE(entry("Print ...")->isVisible());
    EXPECT_TRUE(entry("Restore column layout")->isVisible());
    entry("Export ...")->trigger();
    EXPECT_EQ(exported, 1);

    // A right click on a data cell shows the menu; the form's own menu
    // takes the right button over.
    const QRect cell = grid.CellRect(2, 2);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_TRUE(grid.StandardPopup()->isVisible());
    grid.StandardPopup()->hide();
    QMenu own;
    grid.PopupMenu = &own;
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_FALSE(grid.StandardPopup()->isVisible());
}

TEST_F(GridTest, PopupDeleteAsksAndRefreshKeepsTheRecord)
{
    QStringList asked;
    grid.ConfirmDelete = [&](const QString &q) {
        asked << q;
        return false;
    };
    grid.setGridOptions(grid.GridOptions() | TDBGridBase::dgMultiSelect);
    grid.setExOptions(TExtDBGrid::eoStandardPopup);
    grid.PopupAction("Delete record")->trigger();
    for (int r : {0, 1, 3}) grid.SelectRecord(r, true);
    grid.PopupAction("Delete record")->trigger();
    EXPECT_EQ(asked, (QStringList{"Delete a record?", "Do you really want to delete a selected records?"}));
    EXPECT_EQ(table->RecordCount(), 5);

    grid.PopupAction("UnSelect All records")->trigger();
    EXPECT_TRUE(grid.SelectedRows.isEmpty());
    grid.setCurrentRecord(3);
    grid.PopupAction("Refresh")->trigger();
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(grid.CurrentRecord(), 3);
}

TEST_F(GridTest, CellHintsAndRecordPositionHint)
{
    QString text;
    QRect cell;
    // Without eoCellHint or HintField the control's own hint applies.
    grid.HintField = "DENUM";
    // The narrow first column shows the name of the debt as its hint.
    EXPECT_TRUE(grid.CellHint(grid.CellRect(1, 2).center(), text, cell));
    EXPECT_EQ(text, "Impozit teren");
    EXPECT_EQ(cell, grid.CellRect(1, 2));
    // The wide name column: the text fits, no hint.
    EXPECT_FALSE(grid.CellHint(grid.CellRect(2, 2).center(), text, cell));
    // Titles: only a caption wider than its column.
    EXPECT_FALSE(grid.CellHint(grid.CellRect(2, 0).center(), text, cell));
    grid.Column(0)->TitleCaption = "Rol nominal unic";
    EXPECT_TRUE(grid.CellHint(grid.CellRect(1, 0).center(), text, cell));
    EXPECT_EQ(text, "Rol nominal unic");
    // The indicator column has none.
    EXPECT_FALSE(grid.CellHint(grid.CellRect(0, 2).center(), text, cell));

    grid.resize(420, 90);
    grid.show();
    QApplication::processEvents();
    grid.setExOptions(TExtDBGrid::eoShowRecNo);
    QScrollBar *bar = grid.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 1);
    bar->setSliderDown(true);
    bar->setSliderPosition(2);
    EXPECT_EQ(grid.RecNoHint(), "rec.3 of 5");
    EXPECT_EQ(table->RecNo(), 3);
    bar->setSliderDown(false);
    EXPECT_EQ(grid.RecNoHint(), "");
}

TEST_F(GridTest, TitleButtonsWheelAndHotTrack)
{
    grid.setExOptions(TExtDBGrid::eoTitleButtons);
    QList<TColumn *> clicked;
    QObject::connect(&grid, &TDBGridBase::OnTitleClick, [&](TColumn *c) { clicked << c; });
    const QPoint title = grid.CellRect(2, 0).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(grid.TrackedTitle(), 2);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(grid.TrackedTitle(), -1);
    EXPECT_EQ(clicked, (QList<TColumn *>{grid.Column(1)}));
    grid.OnCheckButton = [](int dataCol, bool &enabled) { enabled = dataCol != 1; };
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(grid.TrackedTitle(), -1);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, title);

    // The wheel moves the record unless the form's handler takes it.
    auto wheel = [&](int dy) {
        QWheelEvent e(grid.viewport()->rect().center(), grid.viewport()->mapToGlobal(grid.viewport()->rect().center()),
                      {}, QPoint(0, dy), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
    };
    wheel(-120);
    EXPECT_EQ(grid.CurrentRecord(), 1);
    bool take = true;
    grid.OnMouseWheelDown = [&](Qt::KeyboardModifiers, const QPoint &, bool &handled) { handled = take; };
    wheel(-120);
    EXPECT_EQ(grid.CurrentRecord(), 1);
    wheel(120);
    EXPECT_EQ(grid.CurrentRecord(), 0);

    grid.setExOptions(TExtDBGrid::eoHotTrack);
    const QPoint at = grid.CellRect(2, 4).center();
    QMouseEvent move(QEvent::MouseMove, at, grid.viewport()->mapToGlobal(at), Qt::NoButton, {}, {});
    QApplication::sendEvent(grid.viewport(), &move);
    EXPECT_EQ(grid.CurrentRecord(), 3);
}

TEST(GridPaging, OnePageReadsOnlyItsRows)
{
    QStandardItemModel model(100000, 4);
    model.setHorizontalHeaderLabels({"A", "B", "C", "D"});
    struct Counting : QIdentityProxyModel {
        mutable int reads = 0;
        QVariant data(const QModelIndex &i, int role) const override
        {
            ++reads;
            return QIdentityProxyModel::data(i, role);
        }
    } counting;
    counting.setSourceModel(&model);
    TExtDBGrid g;
    g.resize(400, 300);
    g.setModel(&counting);
    counting.reads = 0;
    g.viewport()->grab();
    EXPECT_GT(counting.reads, 0);
    EXPECT_LE(counting.reads, 2 * (g.VisibleRowCount() + 1) * 4);
}

} // namespace

namespace {

TEST_F(GridTest, RowSizingByDragBecomesTheDefaultRowHeight)
{
    QWidget holder;
    grid.setParent(&holder);
    grid.setDefaultRowHeight(17);
    auto drag = [&](int dy) {
        const QRect r = grid.CellRect(0, 2); // indicator cell of the second data row
        const QPoint from(r.center().x(), r.bottom() + 1);
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(0, dy), grid.viewport()->mapToGlobal(from + QPoint(0, dy)),
                         Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(grid.viewport(), &move);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, from + QPoint(0, dy));
    };
    // Without eoRowSizing the border is not a handle.
    drag(10);
    EXPECT_EQ(grid.DefaultRowHeight(), 17);
    grid.setExOptions(grid.ExOptionsValue() | TExtDBGrid::eoRowSizing);
    drag(10);
    EXPECT_EQ(grid.DefaultRowHeight(), 27);
    EXPECT_EQ(grid.RowHeight(1), 27);
    // Too low for a line of text: raised to the text height + 2.
    drag(-25);
    EXPECT_EQ(grid.DefaultRowHeight(), QFontMetrics(grid.font()).height() + 2);
    // With eoRowHeightAutofit only the dragged row changes.
    grid.setDefaultRowHeight(17);
    grid.setExOptions(grid.ExOptionsValue() | TExtDBGrid::eoRowHeightAutofit);
    grid.setDataSet(nullptr);
    grid.setDataSet(table.get());
    drag(10);
    EXPECT_EQ(grid.DefaultRowHeight(), 17);
    grid.setParent(nullptr);
}

} // namespace

namespace {

TEST_F(GridTest, AutoWidthFillsTheGridOnceItIsBuilt)
{
    grid.setExOptions(TExtDBGrid::eoAutoWidth);
    EXPECT_EQ(grid.Column(0)->Width, 40); // still being built: widths untouched
    grid.show();                          // polished: the window is built
    QApplication::processEvents();
    EXPECT_FALSE(grid.layoutGuard());
    int sum = 0;
    for (TColumn *c : grid.Columns()) sum += c->Width;
    const int avail = grid.width() - 2 * grid.frameWidth() - grid.GridLineWidth() * (grid.ColCount() + 1)
                      - (grid.verticalScrollBar()->isVisible() ? grid.verticalScrollBar()->width() : 0)
                      - grid.WidthOfIndicator();
    EXPECT_LE(sum, avail);
    EXPECT_GE(sum, avail - grid.ColumnCount());              // truncation only
    EXPECT_GT(grid.Column(1)->Width, grid.Column(0)->Width); // "Impozit cladiri" is wider than "10"
    grid.hide();
}

} // namespace

#include <QBuffer>

namespace {

TEST(GridPictures, PictureFieldDrawnScaledIntoItsCell)
{
    QImage red(40, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({"NUME", "POZA"});
    model.setHeaderData(1, Qt::Horizontal, "G", Qt::UserRole);
    auto *name = new QStandardItem("SIGLA");
    auto *picture = new QStandardItem;
    picture->setData(png, Qt::EditRole);
    auto *broken = new QStandardItem;
    broken->setData(QByteArray("not a picture"), Qt::EditRole);
    model.appendRow({name, picture});
    model.appendRow({new QStandardItem("ALTA"), broken});
    TExtDBGrid grid;
    grid.resize(300, 120);
    grid.setModel(&model);
    grid.setDefaultRowHeight(20);
    grid.AddColumn("NUME", "Nume", 80);
    grid.AddColumn("POZA", "Poza", 120);
    auto pixel = [&](int row, QPoint offset) {
        const QImage shot = grid.viewport()->grab().toImage();
        const QRect cell = grid.CellRect(2, row);
        return QColor(shot.pixel(cell.center() + offset));
    };
    EXPECT_NE(pixel(1, {}), QColor(Qt::red)); // without the option: no picture
    grid.setExOptions(grid.ExOptionsValue() | TExtDBGrid::eoDrawGraphicField);
    // 40 x 10 into a cell 20 high and 120 wide: scaled to the height, 80 x 20 centred.
    EXPECT_EQ(pixel(1, {}), QColor(Qt::red));
    EXPECT_EQ(pixel(1, {35, 0}), QColor(Qt::red));
    EXPECT_NE(pixel(1, {45, 0}), QColor(Qt::red));
    EXPECT_NE(pixel(2, {}), QColor(Qt::red)); // a value that is no picture leaves the cell empty
}

} // namespace
