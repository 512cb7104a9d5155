// CalculationSheets: the three "Fisa de calcul" workbooks of a taxpayer:
// land inside and land outside (the areas given beside the council's
// tariffs; the template computes and rounds the tax per category and the
// total) and vehicles (the files in the register at 1 January and the
// vehicle lines of the last assessment). Each returns the workbook written,
// which is opened.
#pragma once
#include "platform/Currency.h"
#include <QString>
#include <QStringList>
#include <QVector>

namespace reg {

// What a land sheet shows: the taxpayer's roll, locality and name, the
// captions of the zones, and the areas, one row per category in the
// sheet's order with one value per zone. Inside: the yards (m2), then the
// eight categories (ha), six zones; outside: eleven categories (ha), five
// zones. A missing caption or area is blank or 0.
struct LandSheetInput {
    QString rol, locality, name;
    QStringList zones;
    QVector<QVector<Currency>> areas;
};

class CalculationSheets {
public:
    // The one-use templates CALCULTI, CALCULTE and FISACALCAUTO (type MODEL).
    static void registerResources();
    static QString LandInside(const LandSheetInput &in);
    static QString LandOutside(const LandSheetInput &in);
    static QString Vehicles(qint64 idgos, const QString &rol, const QString &upperName);
};

} // namespace reg
