// The list windows' grid settings.
#include "widgets/grid/GridPresets.h"

namespace widgets {

TExtDBGrid::ExOptions GridPresetOptions(GridPreset p)
{
    using G = TExtDBGrid;
    switch (p) {
    case GridPreset::ReadOnlyList: return G::eoDisableDelete | G::eoDisableInsert | G::eoTitleWordWrap;
    case GridPreset::ReadOnlyBandedList:
        return G::eoDisableDelete | G::eoDisableInsert | G::eoDrawBands | G::eoTitleWordWrap;
    case GridPreset::EditableBanded:
        return G::eoENTERlikeTAB | G::eoKeepSelection | G::eoDrawBands | G::eoTitleWordWrap;
    case GridPreset::EditableBlob: return G::eoENTERlikeTAB | G::eoKeepSelection | G::eoBLOBEditor | G::eoTitleWordWrap;
    case GridPreset::Editable: return G::eoENTERlikeTAB | G::eoKeepSelection | G::eoTitleWordWrap;
    case GridPreset::NoInsertList: return G::eoDisableInsert | G::eoTitleWordWrap;
    case GridPreset::ReadOnlyPlainTitles: return G::eoDisableDelete | G::eoDisableInsert;
    }
    return G::DefaultExOptions;
}

void ApplyGridPreset(TExtDBGrid &grid, GridPreset preset, int rowHeight)
{
    grid.GridStyle().setStyle(gsCustom);
    grid.GridStyle().setOddColor(0xF7F0E8);
    grid.GridStyle().setEvenColor(clWindow);
    TExtGradientDraw &title = grid.GridStyle().TitleGradient();
    title.setStartColor(0xFFFFFF);
    title.setEndColor(0xDDDDDD);
    title.setDirection(fdTopToBottom);
    grid.setFlat(false);
    grid.setDefaultRowHeight(rowHeight);
    grid.TitleHeight().setPixelCount(24);
    grid.TitleHeight().setKind(hkAuto);
    grid.setWidthOfIndicator(11);
    grid.setExOptions(GridPresetOptions(preset));
    grid.UpdateTitleHeight();
}

} // namespace widgets
