// The zone and rank texts from the administration settings.
#include "taxes/LandZoneTexts.h"
#include "core/AdminSettings.h"

namespace taxes {

// Fills the four text arrays from settings whose names are a prefix and a number. The names count
// from 1 and the arrays from 0, so TIZ1 goes to intravilanZone[0]; the loop bounds must match the
// array sizes.
LandZoneTexts LandZoneTextsFromSettings(const core::AdminSettings &s)
{
    LandZoneTexts t;
    for (int k = 1; k <= 6; ++k) {
        t.intravilanZone[k - 1] = s.text(QStringLiteral("TIZ%1").arg(k));
        t.intravilanRank[k - 1] = s.text(QStringLiteral("TIR%1").arg(k));
    }
    for (int k = 1; k <= 5; ++k) {
        t.extravilanZone[k - 1] = s.text(QStringLiteral("TEZ%1").arg(k));
        t.extravilanRank[k - 1] = s.text(QStringLiteral("TER%1").arg(k));
    }
    return t;
}

LandZoneTexts LandZoneTextsFromSettings() { return LandZoneTextsFromSettings(core::AdminSettings::instance()); }

} // namespace taxes
