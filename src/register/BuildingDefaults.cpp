// Reading the building defaults by control name.
#include "register/BuildingDefaults.h"
#include "core/AdminSettings.h"
#include "register/BuildingForm.h"

namespace reg {

BuildingDefaults BuildingDefaults::fromSettings()
{
    const core::AdminSettings &s = core::AdminSettings::instance();
    return {s.text(QStringLiteral("ComboBox2")), RankIndex(s.text(QStringLiteral("ComboBox3")))};
}

} // namespace reg
