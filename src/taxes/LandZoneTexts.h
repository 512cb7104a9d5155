// The zone and rank texts of the five land zones inside (TIZ/TIR) and
// outside (TEZ/TER) the built-up area, read once from the administration
// settings for the documents that name them.
#pragma once
#include <QString>

namespace core { class AdminSettings; }

namespace taxes {

struct LandZoneTexts {
    QString intravilanZone[5], intravilanRank[5];  // TIZ1..5, TIR1..5
    QString extravilanZone[5], extravilanRank[5];  // TEZ1..5, TER1..5
};

LandZoneTexts LandZoneTextsFromSettings(const core::AdminSettings &settings);
LandZoneTexts LandZoneTextsFromSettings();

} // namespace taxes
