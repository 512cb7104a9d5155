// The payment notice ("Instiintare de plata", Formular 1) of one taxpayer:
// one workbook from Formular1.xls listing every line with a debit, a credit
// or an increase, with its account. Nothing is recorded in the tables.
#pragma once
#include <QDate>
#include <QString>

namespace enforcement {

class TFInstiintari;

struct NoticeChoice {
    QString village, rol;
    QDate dataAzi;   // amounts computed at this date
    QString number;  // written as the notice's number
    QDate dataInreg; // written as its date
};

// True when a notice was made and opened. A taxpayer not found or owing
// nothing in total gets an information message and no workbook.
bool MakePaymentNotice(TFInstiintari &w, const QString &templatePath, const NoticeChoice &c);

} // namespace enforcement
