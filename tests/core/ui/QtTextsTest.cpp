// The Qt dialogs and menus speak Romanian once the catalogue is installed:
// an edit's and a memo's context menu, and the file dialog's labels.
#include "core/ui/QtTexts.h"
#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Builds real Qt widgets once core::installQtTexts() has succeeded and compares the texts they
// show with the Romanian ones. menuTexts reduces a menu to the captions of its actions, skipping
// separators and cutting each caption at its first tab, so one expected list serves both the line
// edit and the memo. The file dialog is searched through its child labels and buttons, then shown
// in detail view to measure its date column. The install has to come first, because the menus and
// the dialog get their captions as they are built.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        if (!a->isSeparator()) out << a->text().section('\t', 0, 0);
    return out;
}

TEST(QtTexts, MenusAndFileDialogsSpeakRomanian)
{
    ASSERT_TRUE(core::installQtTexts());
    const QStringList edit = {"&Anuleaza", "&Refa", "&Taie", "&Copiaza", "&Lipeste", "Sterge", "Selecteaza tot"};
    QLineEdit line;
    // The caller owns a standard context menu, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> lineMenu(line.createStandardContextMenu());
    EXPECT_EQ(menuTexts(lineMenu.get()), edit);
    QPlainTextEdit memo;
    std::unique_ptr<QMenu> memoMenu(memo.createStandardContextMenu());
    EXPECT_EQ(menuTexts(memoMenu.get()), edit);

    QFileDialog save(nullptr, "Unde salvam arhiva ?");
    // A native dialog would have no Qt labels, buttons or tree for the searches below to find.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (QLabel *l : save.findChildren<QLabel *>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Cauta in:")) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains("&Nume fisier:"));
    EXPECT_TRUE(labels.contains("Fisiere de tipul:"));
    QStringList buttons;
    for (QPushButton *b : save.findChildren<QPushButton *>()) buttons << b->text();
    EXPECT_TRUE(buttons.contains("&Salveaza")) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("Renunt"));

    // The date column holds its heading and a date with its time.
    save.setViewMode(QFileDialog::Detail);
    save.show();
    auto *tree = save.findChild<QTreeView *>("treeView");
    ASSERT_TRUE(tree);
    // The bold font is a copy used only for measuring; the header keeps its own.
    QFont bold = tree->header()->font();
    bold.setBold(true);
    EXPECT_EQ(tree->model()->headerData(3, Qt::Horizontal).toString(), "Data modificarii");
    EXPECT_GE(tree->header()->sectionSize(3), QFontMetrics(bold).horizontalAdvance("Data modificarii") + 8);
    EXPECT_GE(tree->header()->sectionSize(3), tree->fontMetrics().horizontalAdvance("31.12.2022 23:59") + 8);
    save.hide();
}

} // namespace
