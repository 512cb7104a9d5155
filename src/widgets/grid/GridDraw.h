// Drawing routines of the grid: banded gradient fill, cell text with
// insets, ellipsis and word wrap, check boxes and small buttons.
#pragma once
#include "widgets/grid/GridStyle.h"
#include <QPainter>

namespace widgets {

void GradientFillRect(QPainter &p, const QRect &r, TColor start, TColor end, TExtGradientDirection direction,
                      int colourCount);

// Writes text into a cell: alignment left, right or centre, vertically
// centred for single lines; with word wrap the text starts at the top.
void WriteCellText(QPainter &p, const QRect &rect, int dx, int dy, const QString &text, Qt::Alignment alignment,
                   TExtTextEllipsis ellipsis, bool wordWrap, bool rightToLeft, const QColor &brush = QColor());

QSize CheckBoxSize();
// state 0 unchecked, 1 checked, 2 grayed; placement 0 left, 1 right, 2 centre.
void DrawCheckBox(QPainter &p, const QRect &r, int state, int placement, bool flat);
void DrawDropDownButton(QPainter &p, const QRect &r);
void DrawEllipsisButton(QPainter &p, const QRect &r);
// A raised or sunken edge (flat: none).
void DrawEdge(QPainter &p, const QRect &r, bool sunken, bool flat);
// Glyph of the grid by name ("EG_BLOB", "EG_ARROWASC", ...).
QPixmap GridGlyph(const char *name);
constexpr int SortMarkerWidth = 10;

} // namespace widgets
