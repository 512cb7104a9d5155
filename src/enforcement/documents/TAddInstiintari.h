// TAddInstiintari: the documents of the payment window's taxpayer. Here the
// payment notice of that taxpayer, numbered and dated in TAddInsF.
#pragma once
#include <QDate>
#include <QString>

namespace collections { class PaymentWindowView; }

namespace enforcement {

class TFInstiintari;

class TAddInstiintari {
public:
    // The notice of the window's taxpayer with the number and date given,
    // its amounts at that date; logged only when a notice was made.
    static bool PrintFormular1(TFInstiintari &w, const collections::PaymentWindowView &view, qint64 number,
                               const QDate &date);
};

} // namespace enforcement
