// The kinds of bands and what a band's caption and name prefix are.
#pragma once
#include <QString>

namespace rep {

enum class TRepBandType {
    rbTitle = 0,
    rbPageHeader,
    rbDetail,
    rbPageFooter,
    rbSummary,
    rbGroupHeader,
    rbGroupFooter,
    rbSubDetail,
    rbColumnHeader,
    rbOverlay,
    rbChild
};

QString BandTypeCaption(TRepBandType t);
QString BandNamePrefix(TRepBandType t);

} // namespace rep
