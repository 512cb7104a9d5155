// The fixed line texts (DENUM) of the assessed debt lines: land
// categories, vehicle classes, fees and fee arrears. They are the keys by
// which the next assessment finds a line again, so they are byte-exact.
#pragma once
#include <QString>
#include <QStringList>

namespace taxes::texts {

// Land outside the built-up area, c = 1..11 (index c - 1).
const QStringList &LandOutside();
// Land inside the built-up area, k = 1..8 (index k - 1).
const QStringList &LandInside();
inline const QString Yards = QStringLiteral("Curti cu constructii");
inline const QString Buildings = QStringLiteral("Cladiri");

// Cars, motorcycles and trailers: tariff control (= page control), Pag5
// column and line text, in the order of the assessment.
struct CarClass {
    QString control;
    QString column;
    QString text;
};
const QVector<CarClass> &CarClasses();

// Trucks over 12 t, n = 1..15, and road trains, n = 1..24 (index n - 1).
const QStringList &TruckClasses();
const QStringList &RoadTrainClasses();
inline const QString Pneumatic = QStringLiteral("susp.pneum.");
inline const QString NotPneumatic = QStringLiteral("fara susp.pneum.");

// Water vehicles, n = 1..13 (index n - 1).
const QStringList &WaterVehicles();

inline const QString UnregisteredSmall = QStringLiteral("Vehicule neinmatriculate pana la 4800 cmc");
inline const QString UnregisteredLarge = QStringLiteral("Vehicule neinmatriculate peste 4800 cmc");
inline const QString UnregisteredUnknown = QStringLiteral("Auto neinmat. cu cap.cil.neevidentiabila");

// Other fees, n = 1..6 (group = text).
const QStringList &Fees();
// Fee arrears in the order of Pag8 LIN5..LIN11 (group = text).
const QStringList &FeeArrears();

} // namespace taxes::texts
