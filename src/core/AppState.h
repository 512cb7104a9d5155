// Process-wide state of the core: the program's constants, its folders
// (program, local data, data in use, temp, the engine's private folder) and
// the operator name that documents, settings sections and the log carry.
#pragma once
#include "data/records/TaxGroups.h"
#include "platform/Currency.h"
#include <QString>
#include <QStringList>

namespace core {

inline const QString ProgramTitle = QStringLiteral("Birlova 2022");
inline constexpr Currency ProgramVersion = Currency::fromRaw(10021); // 1.0021
inline const QString FiscalYear = QStringLiteral("2022");
inline constexpr int ProductRegistryKey = 96;
inline constexpr int PreviousRegistryKey = 91;
inline const QString SettingsFileName = QStringLiteral("Birlova.set");
inline const QString BackupExtension = QStringLiteral(".b22");
inline const QString MoneyFormat = QStringLiteral("0.00");
inline const QString LineBreak = QStringLiteral("\r\n");
inline const QStringList TaxKindNames = {records::BuildingTax, records::InnerLandTax, records::OuterLandTax,
                                         records::VehicleTax, QStringLiteral("Alte taxe")};

// "Birlova 2022 ver.1.0021"
QString titleWithVersion();
// Registry key path of an edition ("Software\Vendrel\96").
QString registryKey(int edition = ProductRegistryKey);

struct Folders {
    QString program;    // BIRLOVA_HOME
    QString localData;  // program + "/Data"
    QString data;       // localData or the shared folder
    QString temp;       // program + "/Temp"
    QString sqlPrivate; // program + "/TmpSQL"
    bool isLocal() const { return data == localData; }
};

// The folders of this process.
Folders &folders();
// Sets the program folder and creates Data, TmpSQL and Temp under it; the
// data folder becomes the local one. Throws PlatformError.
void initFolders();
// The paths alone, nothing created nor told to the engine: the start makes
// the folders (makeFolders) and tells the engine the data folder once a
// restore cut part way there is undone (core/StartupService.h), so that a
// start that stops has made nothing.
void initFolderPaths();
// Creates the program folder with Data, TmpSQL and Temp, and sets the
// scratch folders. Throws PlatformError.
void makeFolders();
// Path of a file in the data folder, resolved without regard to case.
QString dataFile(const QString &name);
// The data-folder file of a row type of data/records (its Row::Table).
template <class Row>
QString dataFile()
{
    return dataFile(QLatin1String(Row::Table));
}
// Path of a file in the program folder, resolved without regard to case.
QString programFile(const QString &name);

// The operator name (the login's name edit; "ADMIN" before a login).
QString userName();
void setUserName(const QString &name);

} // namespace core
