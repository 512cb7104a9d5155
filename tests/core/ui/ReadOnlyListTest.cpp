// The read-only list: whole rows selected, no key opens an editor, inserts
// or deletes a row, and the model keeps its values.
#include "core/ui/ReadOnlyList.h"
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

using widgets::GridPreset;
using widgets::TDBGridBase;
using widgets::TExtDBGrid;

namespace {

// Applies both read-only presets to a small grid and checks its option flags, then sends it real
// key events and looks for any change in the model. ListOfThree gives each preset a fresh model
// and grid with a current record and column already set, so the keys have a cell to act on and
// nothing carries over from the preset before.
struct ListOfThree {
    ListOfThree()
    {
        for (int i = 0; i < 3; ++i)
            model.appendRow({new QStandardItem(QString::number(10 + i)), new QStandardItem("Taxa")});
        model.setHeaderData(0, Qt::Horizontal, "ROL");
        model.setHeaderData(1, Qt::Horizontal, "DENUM");
        grid.resize(300, 150);
        grid.setModel(&model);
        grid.AddColumn("ROL", "Rol", 60);
        grid.AddColumn("DENUM", "Denumire", 120);
        grid.setCurrentRecord(1);
        grid.setSelectedIndex(1);
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&grid, Qt::Key(k), m); }

    // Declared before the grid, which holds a pointer to it: members are destroyed in reverse
    // order, so the grid goes first.
    QStandardItemModel model{0, 2};
    TExtDBGrid grid;
};

TEST(ReadOnlyList, SelectsRowsAndNoKeyChangesTheList)
{
    for (GridPreset preset : {GridPreset::ReadOnlyList, GridPreset::ReadOnlyBandedList}) {
        ListOfThree l;
        core::ApplyReadOnlyList(l.grid, preset);
        EXPECT_EQ(l.grid.ExOptionsValue(), widgets::GridPresetOptions(preset));
        EXPECT_TRUE(l.grid.GridOptions() & TDBGridBase::dgRowSelect);
        EXPECT_FALSE(l.grid.GridOptions() & TDBGridBase::dgEditing);
        EXPECT_TRUE(l.grid.ReadOnly());
        EXPECT_FALSE(l.grid.CanModify());

        l.key(Qt::Key_F2);
        EXPECT_FALSE(l.grid.EditorMode());
        QTest::keyClicks(&l.grid, "X");
        EXPECT_FALSE(l.grid.EditorMode());
        l.key(Qt::Key_Insert);
        l.key(Qt::Key_Delete, Qt::ControlModifier);
        // The count would show an inserted or deleted row, and the text a typed X that reached the
        // cell.
        EXPECT_EQ(l.model.rowCount(), 3);
        EXPECT_EQ(l.model.item(1, 1)->text(), "Taxa");
    }
}

} // namespace
