// The simple lists of "Liste si Formulare": one selection each written
// straight into its workbook template through the detail-row engine.
#pragma once
#include <QDate>
#include <QString>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// "Lista Auto": every vehicle file with its owner.
bool ReportVehicleList(TFInstiintari &w);
// "Lista Scutiri impozit": exemption percentages and exempted amounts.
bool ReportExemptions(TFInstiintari &w);
// "Auto peste 12t pentru C.J.": heavy vehicles and their tax per taxpayer.
bool ReportHeavyVehicles(TFInstiintari &w);
// "Lista persoane fizice/juridice".
bool ReportPersons(TFInstiintari &w, bool legalPersons);
// "Lista numar persoane": natural persons of a locality (index 0: all of
// them, the text then being the chooser's first item).
bool ReportPersonCount(TFInstiintari &w, int localityIndex, const QString &localityText);
// The dispatch lists of the payment notes and of the summonses the logged-in
// operator issued in the period, in the data folder's editable templates.
bool ReportNoticeDispatch(TFInstiintari &w, const QDate &from, const QDate &to);
bool ReportSummonsDispatch(TFInstiintari &w, const QDate &from, const QDate &to);

} // namespace enforcement::reports
