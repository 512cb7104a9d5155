// Band type captions and name prefixes.
#include "reporting/layout/TRepBandType.h"

namespace rep {

QString BandTypeCaption(TRepBandType t)
{
    static const char *c[] = {"Title",        "Page Header", "Detail",        "Page Footer", "Summary", "Group Header",
                              "Group Footer", "Sub Detail",  "Column Header", "Overlay",     "Child"};
    return QLatin1String(c[int(t)]);
}

QString BandNamePrefix(TRepBandType t)
{
    static const char *c[] = {"TitleBand",        "PageHeaderBand",  "DetailBand",      "PageFooterBand",
                              "SummaryBand",      "GroupHeaderBand", "GroupFooterBand", "SubDetailBand",
                              "ColumnHeaderBand", "OverlayBand",     "ChildBand"};
    return QLatin1String(c[int(t)]);
}

} // namespace rep
