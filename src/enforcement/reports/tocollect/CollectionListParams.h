// The parameters of the lists of amounts to collect, as the dialog of the
// list ("Lista de incasat": date, village, operator, person type, sum
// limits, credits) hands them over; the generators run headless from them.
#pragma once
#include <QDate>
#include <QString>

namespace collections {
class TAddListDeInc;
}

namespace enforcement::reports {

struct CollectionListParams {
    QDate date;           // the computation date (invalid: today)
    int villageIndex = 0; // 0: every village
    QString village;
    int operatorIndex = 0; // 0: every operator indicator
    QString operatorText;
    int personIndex = 0;    // 0 any, 1 "FIZICA", 2 "JURIDICA"
    bool siZero = false;    // taxpayers owing nothing too
    bool sumLimits = false; // "Doar datoriile de la" ticked on the shown sum panel
    qint64 sumMin = 0, sumMax = 0;
    bool withCredits = false; // "Include si plusurile"

    bool villageChosen() const { return villageIndex > 0 && !village.trimmed().isEmpty(); }
    QString personType() const;
};

// The parameters the list dialog holds after "Arata Lista".
CollectionListParams FromListDialog(const collections::TAddListDeInc &dialog);
// Runs the list's dialog (list "Detaliata" or "Rezumat") and reads its
// values; false when it was cancelled.
bool AskCollectionListParams(const QString &list, CollectionListParams &params);

} // namespace enforcement::reports
