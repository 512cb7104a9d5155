// What each page of the administration window holds, as one table: the
// page's sheet name and title, then its boxes (grids, lines, framed
// groups), labels, setting controls, buttons and list grids, each in the
// box it goes into. Items are listed in the order they are made, which is
// the order the keyboard walks them. The window builds its pages from it.
#pragma once
#include <QString>
#include <QVector>
#include <Qt>

namespace app {

enum class AdminItemKind {
    // Boxes; later items name them by `name` as the box they go into.
    Grid,   // a grid of cells; `size`: its horizontal spacing (0: the style's)
    Row,    // a horizontal line
    Column, // a vertical line
    Group,  // a framed group titled `text`; the box put in it is its layout
    // Things placed in a box.
    Caption,  // a plain label
    Bold,     // a bold label, its text centred
    BoldLeft, // a bold label, its text at the left
    Control,  // the control of the administration setting `name`
    Button,   // a button
    List,     // a read-only list grid; `text`: the title of its band ("": none),
              // `size`: its least height; its Field items give the columns
    Field,    // a column of the list `box`: the field `name`, the title `text`,
              // `size` its width, `col` its band (-1: none)
    Stretch,  // in a line: the room left; in a grid: column `col` (or row `row`
              // when `col` < 0) takes the room left
    Gap,      // in a line: `size` pixels; in a grid: column `col` at least `size` wide
};

struct AdminPageItem {
    AdminItemKind kind = AdminItemKind::Caption;
    QString name; // boxes: their key; controls, buttons, lists: the object name
    QString text;
    QString box;                    // the box it goes into; empty: the page itself
    int row = 0, col = 0, span = 1; // its cell when the box is a grid
    Qt::Alignment align;            // within its cell
    int stretch = 0;                // its share of the room left when the box is a line
    int size = 0;
    QString tip; // tooltip
};

struct AdminPage {
    QString sheet; // object name of the page ("PGen")
    QString title; // the heading at its top
    QVector<AdminPageItem> items;
};

// The pages in the order of the window's list (its heading entry has none).
const QVector<AdminPage> &AdminPages();

} // namespace app
