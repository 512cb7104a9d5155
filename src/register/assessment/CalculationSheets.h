// CalculationSheets: the three "Fisa de calcul" workbooks of the register
// window for the current taxpayer: land inside and land outside (the page's
// areas beside the council's tariffs; the template computes and rounds the
// tax per category and the total) and vehicles (the files in the register
// at 1 January and the vehicle lines of the last assessment). Each returns
// the workbook written, which is opened.
#pragma once
#include <QString>

namespace reg {

class TGospodarii;

class CalculationSheets {
public:
    // The one-use templates CALCULTI, CALCULTE and FISACALCAUTO (type MODEL).
    static void registerResources();
    static QString LandInside(TGospodarii &g);
    static QString LandOutside(TGospodarii &g);
    static QString Vehicles(qint64 idgos, const QString &rol, const QString &upperName);
};

} // namespace reg
