// Builds the widgets of one declaration page from the page table: labels,
// numeric edits (limited by their width and the digits of their column),
// the page's buttons and its save/cancel panel, every one named as the
// table names it.
#pragma once
#include <QString>

class QWidget;

namespace reg {

struct DeclarationPageInfo;

// The tab sheet of a page (named as the sheet), inside a scroll area.
// The value controls are TNumericEdit (TNumericF on the floating page)
// with the object property "column" holding their table column.
QWidget *BuildDeclarationPage(int page, QWidget *parent);

// The edit pattern of a value control of a table column: integer digits
// of the column, its decimals; negatives only for the amounts of page 10.
QString ValueMask(const QString &table, const QString &column, bool allowNegative);

} // namespace reg
