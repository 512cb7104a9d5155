// The documents of the payment window's taxpayer.
#include "enforcement/documents/TAddInstiintari.h"
#include "collections/PaymentWindowView.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "enforcement/documents/PaymentNotice.h"

namespace enforcement {

// Fills a notice request from the window's open taxpayer, has the notice made and records it in
// the activity log under the taxpayer's rol, returning false as soon as one step yields nothing.
bool TAddInstiintari::PrintFormular1(TFInstiintari &w, const collections::PaymentWindowView &view, qint64 number,
                                     const QDate &date)
{
    const std::optional<records::TaxpayerRecord> t = view.AOm();
    if (!t) return false;
    NoticeChoice c;
    c.village = t->satul.trimmed();
    c.rol = t->rol.trimmed();
    // The one date serves both as the day of the amounts and, below, as the registration date.
    c.dataAzi = date;
    c.number = QString::number(number);
    c.dataInreg = date;
    if (!MakePaymentNotice(w, core::dataFile(QStringLiteral("Formular1.xls")), c)) return false;
    core::ActivityLog::LogAction(c.rol, QStringLiteral("Adaugare Formular 1 nr.%1/%2")
                                            .arg(number)
                                            .arg(date.toString(QStringLiteral("dd.MM.yyyy"))));
    return true;
}

} // namespace enforcement
