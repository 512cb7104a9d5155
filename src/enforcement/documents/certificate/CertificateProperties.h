// What the fiscal certificate says a taxpayer owns: the property lines of
// the details dialog (yards, land inside and outside the built-up area by
// category and zone, buildings, vehicles) and the certificate's own texts
// of the buildings, the vehicles still registered and the unregistered
// vehicles.
#pragma once
#include "data/records/AutoDet.h"
#include "data/records/Pag2.h"
#include "taxes/BuildingTax.h"
#include "taxes/LandZoneTexts.h"
#include <QStringList>

namespace enforcement::documents {

struct PropertyContext {
    qint64 idgos = 0;
    bool isPerson = true; // TIP "FIZICA"
    QString personType;   // the taxpayer's TIP, for the building tax
    taxes::LandZoneTexts zones;
    taxes::BuildingTaxRates rates;
};

// The dialog's lines after " * toate proprietatile *", in order: yards,
// land inside, land outside, buildings, vehicles.
QStringList PropertyLines(const PropertyContext &c);
// A yard and land lines of Pag4.dbf / Pag1.dbf (rows of one taxpayer).
QStringList YardLines(const PropertyContext &c);
QStringList IntravilanLines(const PropertyContext &c);
QStringList ExtravilanLines(const PropertyContext &c);
// The dialog's building line and the certificate's building text.
QString DialogBuildingLine(const records::BuildingRow &b, const PropertyContext &c);
QString CertificateBuildingText(const records::BuildingRow &b, const PropertyContext &c);
// The buildings joined with "; ", "0 mp construiti" when none.
QString CertificateBuildingsText(const PropertyContext &c);
// The vehicle texts: the dialog's (every file, "Autoturism", "combustibil: ")
// and the certificate's (only those still registered, "combustibil ").
QString DialogVehicleLine(const records::VehicleFileRow &v);
QString CertificateVehicleText(const records::VehicleFileRow &v);
QStringList CertificateVehicleTexts(qint64 idgos);
// Pag6.dbf's VN1..VN10 capacities and VN11 count; " nu detine;" when none.
QString UnregisteredVehiclesText(qint64 idgos);

} // namespace enforcement::documents
