// The collection windows' read-only list grid.
#include "collections/ListGrid.h"
#include "core/ui/ReadOnlyList.h"
#include "widgets/grid/ExtDBColumn.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QStandardItemModel>

namespace collections {

// Builds a read-only grid over an item model from a single list of column descriptions. The list
// is walked twice, first for the model's headers and then for the grid's columns, so both carry
// the same field names in the same order.
widgets::TExtDBGrid *makeListGrid(QWidget *parent, const char *name, QStandardItemModel *model,
                                  const QStringList &bands, std::initializer_list<ListColumn> cols)
{
    auto *g = new widgets::TExtDBGrid(parent);
    g->setObjectName(QLatin1String(name));
    core::ApplyReadOnlyList(*g, bands.isEmpty() ? widgets::GridPreset::ReadOnlyList
                                                : widgets::GridPreset::ReadOnlyBandedList);
    if (!bands.isEmpty()) g->setBands(bands);
    // The columns must exist before the loop below, because setHeaderData does nothing for a
    // column the model does not have.
    model->setColumnCount(int(cols.size()));
    int i = 0;
    for (const ListColumn &c : cols) model->setHeaderData(i++, Qt::Horizontal, QLatin1String(c.field));
    g->setModel(model);
    for (const ListColumn &c : cols)
        static_cast<widgets::TExtDBColumn *>(g->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width))
            ->BandIndex = c.band;
    return g;
}

} // namespace collections
