// What each declaration page of the register window holds, as one table:
// titles, headings, row captions, value controls with their table column
// and width, and the page's buttons, each at its cell of the page grid.
// The window builds its pages from it; the page store moves values by it.
#pragma once
#include <QString>
#include <QVector>

namespace reg {

enum class PageItemKind {
    Title,   // the page's title
    Heading, // a block or column heading
    Caption, // a row or cell caption
    Value,   // a value control
    Button,  // a button of the page (its own bar under the grid)
};

struct PageItem {
    int page = 0;
    PageItemKind kind = PageItemKind::Caption;
    QString name;   // object name; empty for an unnamed label
    QString text;   // labels and buttons: the text; values: the caption of their cell
    QString column; // values: the table column
    int width = 0;  // values: the greatest number of characters
    int row = 0, col = 0, span = 1;
};

// A page with values of its own table (1, 3 to 10).
struct DeclarationPageInfo {
    int page;
    QString sheet; // tab sheet name ("Pag1")
    QString table; // "Pag1.dbf"
    QString panel; // save/cancel panel ("Modi1"); its buttons Memorare<n>, Anulare<n>
    QString saveButton, cancelButton;
    bool floating; // floating edits (vehicles not registered)
    bool whole;    // values shown as whole numbers
};

// Every item of every page, in page order, each page top to bottom.
const QVector<PageItem> &DeclarationItems();
// The value controls of a page, top to bottom.
QVector<const PageItem *> PageValueItems(int page);
// The value or label item of that name; nullptr when none.
const PageItem *FindPageItem(const QString &name);
// The pages with values; nullptr for 0, 2, 11 and out of range.
const DeclarationPageInfo *DeclarationPage(int page);
QVector<int> DeclarationPageNumbers();

} // namespace reg
