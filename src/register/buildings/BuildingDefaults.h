// The zone and rank a building of the register gets when its page has no
// field for them: the defaults of the administration settings, read here
// only.
#pragma once
#include <QString>

namespace reg {

struct BuildingDefaults {
    QString zone;  // ComboBox2
    int rank = -1; // ComboBox3, as an index of RankItems()

    static BuildingDefaults fromSettings();
};

} // namespace reg
