// The list parameters read from the list dialog's result.
#include "enforcement/reports/tocollect/CollectionListParams.h"
#include "collections/search/TAddListDeInc.h"
#include <QComboBox>
#include <QPointer>
#include "platform/Clock.h"

namespace enforcement::reports {

// Turns the state of the list dialog into a plain parameter struct and its person index into the
// text stored in the taxpayer table. AskCollectionListParams runs the dialog and, once it is
// accepted, lets FromListDialog copy the values. An index other than 1 or 2 gives an empty person
// type, which means no filter on it.
QString CollectionListParams::personType() const
{
    if (personIndex == 1) return QStringLiteral("FIZICA");
    if (personIndex == 2) return QStringLiteral("JURIDICA");
    return {};
}

CollectionListParams FromListDialog(const collections::TAddListDeInc &d)
{
    CollectionListParams p;
    const collections::ListToCollectParams v = d.values();
    p.date = v.calcDate.isValid() ? v.calcDate : platform::Clock::today();
    // A combo box with nothing selected reports -1, which becomes 0 here and so counts as every
    // village; the operator index below follows the same rule.
    p.villageIndex = d.SatulX->currentIndex() < 0 ? 0 : d.SatulX->currentIndex();
    p.village = v.locality;
    p.operatorIndex = d.IndOp->currentIndex() < 0 ? 0 : d.IndOp->currentIndex();
    p.operatorText = v.operatorCode;
    // "F" gives 1, "J" gives 2 and everything else 0, the numbers personType() expects.
    p.personIndex = v.personType == QLatin1String("F") ? 1 : v.personType == QLatin1String("J") ? 2 : 0;
    p.siZero = v.withoutDebts;
    p.sumLimits = v.amountLimit;
    p.sumMin = v.minLei;
    p.sumMax = v.maxLei;
    p.withCredits = v.withCredits;
    return p;
}

bool AskCollectionListParams(const QString &list, CollectionListParams &p)
{
    // One dialog serves both lists and is reused between calls. QPointer turns null if the dialog
    // is destroyed elsewhere, and the next call then makes a new one.
    static QPointer<collections::TAddListDeInc> dialog;
    if (!dialog) dialog = new collections::TAddListDeInc;
    // "Detaliata" asks for the person type and the sum limits, "Rezumat"
    // for the person type only.
    if (!dialog->Execute(true, list == QLatin1String("Detaliata"))) return false;
    // Reached only after acceptance, so on cancel the caller's parameters stay as they were.
    p = FromListDialog(*dialog);
    return true;
}

} // namespace enforcement::reports
