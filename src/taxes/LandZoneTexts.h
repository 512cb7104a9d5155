// The zone and rank texts of the six land zones inside (TIZ/TIR) and the
// five outside (TEZ/TER) the built-up area, read once from the administration
// settings for the documents that name them.
#pragma once
#include <QString>

namespace core {
class AdminSettings;
}

namespace taxes {

struct LandZoneTexts {
    QString intravilanZone[6], intravilanRank[6]; // TIZ1..6, TIR1..6
    QString extravilanZone[5], extravilanRank[5]; // TEZ1..5, TER1..5
};

LandZoneTexts LandZoneTextsFromSettings(const core::AdminSettings &settings);
LandZoneTexts LandZoneTextsFromSettings();

} // namespace taxes
