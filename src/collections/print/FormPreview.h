// How the forms of the cash desk (the receipt, the roll sheet, the summary
// of cancelled receipts) open in the preview: maximised, at zoom 100, with
// neither page thumbnails nor search.
#pragma once

namespace rep {
class TCustomReport;
}

namespace collections {

void SetFormPreview(rep::TCustomReport &report);

} // namespace collections
