// "Situatia executarilor silite": every payment note, summons (not annulled)
// and garnishment of one person type in a period, one row per document,
// listed through the workbook template SITEXEC.
#pragma once
#include <QDate>
#include <QString>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// personType is "FIZICA" or "JURIDICA"; both ends of the period count.
bool ReportEnforcementSituation(TFInstiintari &worker, const QDate &from, const QDate &to, const QString &personType);

} // namespace enforcement::reports
