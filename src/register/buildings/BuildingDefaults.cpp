// Reading the building defaults by control name.
#include "register/buildings/BuildingDefaults.h"
#include "core/AdminSettings.h"
#include "register/buildings/BuildingForm.h"
#include "core/TownHallSettings.h"

namespace reg {

BuildingDefaults BuildingDefaults::fromSettings()
{
    const core::AdminSettings &s = core::AdminSettings::instance();
    return {core::registerDefaults(s).zone, RankIndex(core::registerDefaults(s).rank)};
}

} // namespace reg
