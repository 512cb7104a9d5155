// Garnishments ("Poprire") of the payment window's taxpayer: the row of
// Popriri.dbf and the letters to a bank (PopBanca2.rtf) or an employer
// (PopAngaj2.rtf) written into Pop<n>.rtf of the program folder. The
// documents cannot be printed again, so the template and a free name are
// checked before the row is written.
#pragma once
#include <QDate>
#include <QString>

namespace collections {
class PaymentWindowView;
}

namespace enforcement {

class TFInstiintari;

// Numbered lines, groups and account lines filled ("  -" after the last).
inline constexpr int GarnishmentKeyCount = 60;

struct GarnishmentTitle {
    qint64 number = 0; // NRTITLU
    QDate date;        // the title's date
    QString kind;      // "BANCA" or "ANGAJATOR"
    QString tert, sediu;
};

// The template of a kind of third party, in the data folder.
QString GarnishmentTemplate(const QString &kind);

// Records the garnishment of the window's taxpayer with the lines of the
// detail table (SomDet.dbf layout) and writes its document. Returns the new
// IDPOP, or 0 (with a message) when the template is missing or no name is
// free; then nothing is written.
qint64 AddGarnishment(TFInstiintari &w, const collections::PaymentWindowView &view, const QString &detailPath,
                      qint64 total, const GarnishmentTitle &title, QString *written = nullptr);
// Removes the garnishment, with its line in the activity log (the
// taxpayer's roll) in the same transaction.
void DeleteGarnishment(qint64 idpop, const QString &roll);

} // namespace enforcement
