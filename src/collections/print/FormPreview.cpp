// The preview settings of the cash desk's forms.
#include "collections/print/FormPreview.h"
#include "reporting/layout/TCustomReport.h"

namespace collections {

void SetFormPreview(rep::TCustomReport &report)
{
    report.PreviewMaximized = true;
    report.PrevInitialZoom = rep::TRepZoomState::rpZoomOther;
    report.SetZoom(100);
    report.PrevShowThumbs = false;
    report.PrevShowSearch = false;
}

} // namespace collections
