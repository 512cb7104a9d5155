// The administration values the subsystems read, typed: the town hall's
// identity, the register's default zone and rank, and the agricultural
// register's folder. The one reader of those controls outside the
// administration window.
#pragma once
#include <QString>

namespace core {

class AdminSettings;

struct TownHallIdentity {
    QString name;        // "U.A.T."
    QString locality;
    QString cui;
    QString county;
    QString mayor;
    QString accountant;
};

TownHallIdentity townHallIdentity(const AdminSettings &settings);
TownHallIdentity townHallIdentity();   // the process's settings

struct RegisterDefaults {
    QString zone;   // "A" .. "D"
    QString rank;   // "0" .. "V"
};

RegisterDefaults registerDefaults(const AdminSettings &settings);
RegisterDefaults registerDefaults();

// The agricultural register's folder (CALERA2020); empty when not chosen.
QString agriculturalRegisterFolder(const AdminSettings &settings);
QString agriculturalRegisterFolder();

} // namespace core
