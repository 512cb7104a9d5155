// The grid of a list window that only shows rows: its preset, whole rows
// selected, no editor, read-only.
#pragma once
#include "widgets/grid/GridPresets.h"

namespace core {

// Applies the preset, then turns on row select, turns off editing and
// makes the grid read-only.
void ApplyReadOnlyList(widgets::TExtDBGrid &grid, widgets::GridPreset preset = widgets::GridPreset::ReadOnlyList);

} // namespace core
