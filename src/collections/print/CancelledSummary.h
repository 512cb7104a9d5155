// TListare.PrintCancelledReceipts: the form LRapAnul (A4 landscape, mm), the
// summary of the cancelled documents of the list: the town hall, the title
// "CENTRALIZATOR CHITANTE ANULATE", the column captions and one numbered
// line per document.
#pragma once
#include "collections/receipts/CancelledDocuments.h"

namespace collections {

// Places of the form's columns, in mm from the paper's left edge.
struct SummaryColumn {
    const char *field, *caption;
    double x, w;
    bool right;
};
const QVector<SummaryColumn> &CancelledSummaryColumns();

// Previews the summary; with `pdfPath` writes it there instead. Returns
// false on an output failure (the box says so).
bool PrintCancelledReceipts(const QVector<CancelledDocument> &documents, const QString &pdfPath = {});

} // namespace collections
