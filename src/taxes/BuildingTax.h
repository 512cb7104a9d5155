// The yearly tax of one building (one row of Pag2.dbf): the fixed tables of
// value per square metre, zone and rank and age, the four branches by
// person type and use, and the lines of its calculation sheet.
#pragma once
#include "data/records/Pag2.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace taxes {

// Rates and switches of the administration settings (read by
// TariffsFromSettings), passed to each computation.
struct BuildingTaxRates {
    long double inflation = 0;              // RataInfE
    bool inflationResidentialPF = false;    // RataInfPFR
    bool inflationNonResidentialPF = false; // RataInfPFN
    bool inflationPJ = false;               // RataInfPJ
    long double cotaCRPF = 0.1, cotaCNPF = 0.4, cotaCRPJ = 0.1, cotaCNPJ = 0.4;
    int evalYears = 3; // EvalPJAni, truncated
    QString evalYearsText = QStringLiteral("3");
    long double majHCL = 0; // MajHCL
    int workingYear = 2022; // FiscalYear
};

enum class BuildingTaxIssue {
    None,
    UnknownKind,     // TIPC other than "R"/"N" (older data: "M"): taxed 0
    ZoneRankOutside, // zone or rank without a coefficient: taxed 0
};

struct BuildingTaxResult {
    long double taxableValue = 0; // rounded half away to hundredths
    long double tax = 0;          // not rounded
    BuildingTaxIssue issue = BuildingTaxIssue::None;
    qint64 roundedTax() const; // whole lei, half away from zero
};

// Texts of the descriptive lines of the sheet (the list's columns).
struct BuildingSheetTexts {
    QString village;     // header line 4
    QString heading;     // header line 5: name + ", nr.ROL: " + roll
    QString destination; // as the list's "Destinatie" column
    QString material;    // as the list's "Material" column
};

// Value per m² with the attic factor (destination 3: 0.75, other than
// 1/2/3: 0.5); any material but 0 counts as 1.
long double BuildingValuePerSqm(int destination, int material, const QString &utilities);
// Zone row (empty = "A") and rank column, less 0.10 in a block of flats;
// `ok` false (and 0) for a zone or rank outside the table.
long double ZoneRankCoefficient(const QString &zone, int rank, bool inBlock, bool *ok = nullptr);
bool ZoneRankKnown(const QString &zone, int rank);
// 1, 0.9, 0.7 or 0.5 by age in the working year; year 0 gives 1.
long double BuildingAgeCoefficient(int yearBuilt, int workingYear);

// The list's calculated texts.
QString DestinationText(int destination);
QString MaterialText(int material, bool naturalPerson);

// The computation. `sheet`, when given, receives the lines of the
// calculation sheet (header included, texts from `texts`).
BuildingTaxResult ComputeBuildingTax(const QString &personType, const records::BuildingRow &row,
                                     const BuildingTaxRates &rates, QStringList *sheet = nullptr,
                                     const BuildingSheetTexts &texts = {});

// The routine as the other windows call it: the columns one by one;
// returns the taxable value.
long double ComputeBuildingTax(long double &Tax, const QString &PersonType, const QString &Kind,
                               const QString &Utilities, const QString &Zone, const QString &Agricultural,
                               long double Area, long double CompanyResidentialValue, long double NonResidentialValue,
                               int Destination, int Material, int Rank, int YearBuilt, const QDate &EvaluationDate,
                               const QDate &EntryDate, bool InBlockOfFlats, const BuildingTaxRates &rates);

// "0.00" / "0" of the sheet: half away from zero, binary noise removed.
QString sheetNumber(long double value, int decimals);

} // namespace taxes
