// The lists of amounts to collect run from the main window.
#include "enforcement/reports/CollectionListActions.h"
#include "core/MainActions.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/CollectionDegree.h"
#include "enforcement/reports/YearStartList.h"

namespace enforcement {

void installCollectionListActions(core::MainActions &a)
{
    a.set(QStringLiteral("GradRec"),
          [](core::MainActionContext &) { reports::ReportCollectionDegree(TFInstiintari::instance()); });
    a.set(QStringLiteral("ListaInc2Click"),
          [](core::MainActionContext &) { reports::ReportToCollectAtYearStart(TFInstiintari::instance()); });
}

} // namespace enforcement
