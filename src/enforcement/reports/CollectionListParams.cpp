// The list parameters read from the list dialog's result.
#include "enforcement/reports/CollectionListParams.h"
#include "core/MainActions.h"
#include "platform/Clock.h"

namespace enforcement::reports {

// Fills one parameter set for a list by running the dialog hook found in the action table and
// copying its result map key by key. The set starts from defaults with today's date, so the caller
// has usable values even when no hook is registered. The person index becomes the text FIZICA for
// 1, JURIDICA for 2 and an empty string for anything else.
QString CollectionListParams::personType() const
{
    if (personIndex == 1) return QStringLiteral("FIZICA");
    if (personIndex == 2) return QStringLiteral("JURIDICA");
    return {};
}

bool AskCollectionListParams(const QString &list, CollectionListParams &p)
{
    // The reset comes before the dialog, so a cancelled dialog leaves p at these defaults and not
    // at the caller's earlier values.
    p = CollectionListParams();
    p.date = platform::Clock::today();
    const core::MainActions &actions = core::MainActions::instance();
    const QString hook = QStringLiteral("TAddListDeIncExecute");
    // With no hook registered the defaults count as accepted.
    if (!actions.has(hook)) return true;
    core::MainActionContext c;
    c.handler = hook;
    c.argument = list;
    actions.run(c);
    if (!c.confirmed) return false;
    const QVariantMap &r = c.result;
    // A missing or invalid date keeps today's. The other keys have no such guard: an absent one
    // gives 0, false or an empty text.
    if (r.value(QStringLiteral("DATA")).toDate().isValid()) p.date = r.value(QStringLiteral("DATA")).toDate();
    p.villageIndex = r.value(QStringLiteral("SATULINDEX")).toInt();
    p.village = r.value(QStringLiteral("SATUL")).toString();
    p.operatorIndex = r.value(QStringLiteral("OPERATORINDEX")).toInt();
    p.operatorText = r.value(QStringLiteral("OPERATOR")).toString();
    p.personIndex = r.value(QStringLiteral("TIPPERS")).toInt();
    p.siZero = r.value(QStringLiteral("SIZERO")).toBool();
    p.sumLimits = r.value(QStringLiteral("SUMLIMITS")).toBool();
    p.sumMin = r.value(QStringLiteral("SUMMIN")).toLongLong();
    p.sumMax = r.value(QStringLiteral("SUMMAX")).toLongLong();
    p.withCredits = r.value(QStringLiteral("PLUSURI")).toBool();
    return true;
}

} // namespace enforcement::reports
