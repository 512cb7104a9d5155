// Ini.dbf, the stored values of the administration controls: one row
// (FORMA, NUME, VALOARE) per persisted control, created from the design
// values, read back into the settings at every load and updated on save.
#pragma once
#include <QString>

namespace core {

class AdminSettings;

class SettingsTable {
public:
    static QString path();
    // Deletes and recreates Ini.dbf with one "FORM4" row per persisted control.
    static void CreateSettingsTable(const AdminSettings &settings);
    // Creates and fills Ini.dbf so when it is missing, once whoever comes
    // first: a table another workstation made meanwhile is its maker's to
    // fill. True when this call created it.
    static bool EnsureSettingsTable(const AdminSettings &settings);
    // Ini.dbf rows, then the settings-file stores and the derived flags.
    // False when Ini.dbf does not exist (only the settings-file stores
    // are loaded).
    static bool LoadSettings(AdminSettings &settings);
    // The settings-file stores, then every persisted control's row of the
    // groups "FORM4" and "FR12" (rows only updated, never added).
    static void SaveSettings(const AdminSettings &settings);
};

} // namespace core
