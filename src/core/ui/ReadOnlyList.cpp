// Read-only list grids.
#include "core/ui/ReadOnlyList.h"

namespace core {

// Applies the preset before its own settings, so that row select, no editing and read-only have
// the last word over it.
void ApplyReadOnlyList(widgets::TExtDBGrid &grid, widgets::GridPreset preset)
{
    using widgets::TDBGridBase;
    widgets::ApplyGridPreset(grid, preset);
    grid.setGridOptions((grid.GridOptions() | TDBGridBase::dgRowSelect)
                        & ~TDBGridBase::Options(TDBGridBase::dgEditing));
    grid.setReadOnly(true);
}

} // namespace core
