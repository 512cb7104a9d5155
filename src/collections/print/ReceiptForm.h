// The report form ChitL of the receipt "CHITANTA", A4 portrait, one title
// band: one table of the labels the receipt fills (name, place and size in
// mm, font size and style, alignment), one of its fixed texts and one of
// its frames and rules; the coat of arms, 60 x 86 px, from the resources.
#pragma once
#include "collections/print/ReceiptPrint.h"
#include <memory>

namespace rep {
class TReport;
}

namespace collections {

struct ReceiptFormItem {
    const char *name;  // the label's name, or the fixed text
    double x, y, w, h; // mm from the band's top left
    int size;          // points
    int style;         // canvas::FontStyle bits
    int align;         // 0 left, 1 right, 2 centre
};

// The labels filled at run time.
const QVector<ReceiptFormItem> &ReceiptFormLabels();
// The fixed texts.
const QVector<ReceiptFormItem> &ReceiptFormTexts();

// The report with every label set from `labels`.
std::unique_ptr<rep::TReport> BuildReceiptForm(const ReceiptLabels &labels);

} // namespace collections
