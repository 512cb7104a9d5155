// The import of an agricultural-register backup (.pz3) into the register:
// unpacked into Temp/RA of the program folder, pruned to the fiscal year,
// checked (duplicate rolls, volume kinds, zone letters), then taxpayers,
// land pages, buildings and the empty pages of every taxpayer written in one
// engine transaction with its log line. Runs on folders given as paths,
// without a window.
#pragma once
#include <QHash>
#include <QString>
#include <functional>

namespace reg {

struct AgriculturalImportSettings {
    QString dataFolder;    // the register's tables
    QString programFolder; // Temp/RA lives here
    int fiscalYear = 2022;
    QString defaultZone; // ComboBox2
    int defaultRank = 4; // ComboBox3, 0..5
};

class AgriculturalImport {
public:
    explicit AgriculturalImport(AgriculturalImportSettings s);

    std::function<void(const QString &caption, int maximum)> onStep;
    std::function<void()> onAdvance;

    // <program>/Temp/RA.
    QString copyFolder() const;
    // Empties the copy folder and unpacks the backup into it; an error text
    // when that failed (the folder is then removed), empty on success.
    QString unpack(const QString &backup);
    // Deletes cancelled identifications and those without a usable roll,
    // the other years of Cap2A and CAP7, and the chapters not read.
    void prune() const;
    int countIdentifications() const;
    // Empty when no roll is repeated within a locality.
    QString checkDuplicates() const;
    // Empty when every household can be written: a volume kind of 1 to 4
    // and, with land, a zone letter that has columns on both land pages.
    QString checkHouseholds(bool withLand) const;
    // Writes everything in one engine transaction with the import's line in
    // the data folder's log ("Preluare date din salvare RA2020.", roll "X"),
    // this computer's line after it. Throws db::DbError; the register is
    // then as it was.
    void transfer(bool withLand, bool withBuildings);
    // Removes the copy folder: empty when it went, else the warning naming
    // it with the reason.
    QString removeCopy() const;

private:
    struct Zone {
        QString letter;
        int rank = 0;
    };
    Zone zoneOf(const QString &locality) const;
    void step(const QString &caption, int maximum) const;
    void advance() const;

    AgriculturalImportSettings m_s;
    QHash<QString, Zone> m_zones;
};

} // namespace reg
