// The names of the four main tax groups, as GRUPA holds them in the balance,
// debt, receipt and debit tables.
#pragma once
#include <QString>

namespace records {

inline const QString BuildingTax = QStringLiteral("Impozit pe cladiri");
inline const QString InnerLandTax = QStringLiteral("Impozit pe teren intravilan");
inline const QString OuterLandTax = QStringLiteral("Impozit pe teren extravilan");
inline const QString VehicleTax = QStringLiteral("Impozit pe mijloace de transport");

} // namespace records
