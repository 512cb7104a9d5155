// ListGrid: the read-only lists of documents and lines of the collection
// windows: a grid over a model of text items, whole-row selection, columns
// by field, caption, width and band.
#pragma once
#include <QStringList>
#include <initializer_list>

class QStandardItemModel;
class QWidget;
namespace widgets {
class TExtDBGrid;
}

namespace collections {

struct ListColumn {
    const char *field, *title;
    int width, band;
};

// A grid named `name` showing `model`, with bands when given.
widgets::TExtDBGrid *makeListGrid(QWidget *parent, const char *name, QStandardItemModel *model,
                                  const QStringList &bands, std::initializer_list<ListColumn> cols);

} // namespace collections
