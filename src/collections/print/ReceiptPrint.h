// TListare.PrintReceipt: the printed receipt "CHITANTA" of one collection
// document (receipts and bank-card payments only): the summary of its
// lines per group, the labels of the form ChitL filled from it, and the
// output to a PDF in Temp opened by the shell, to the preview or to the
// printer, as the administration settings say.
#pragma once
#include "data/records/Chitante.h"
#include <QMap>
#include <QString>
#include <QVector>

namespace collections {

// One row of the summary: the lines of a group, summed.
struct ReceiptSummaryRow {
    records::ReceiptLine line; // the identity columns
    qint64 ram1 = 0;           // arrears
    qint64 cur1 = 0;           // current and credit
    qint64 pen1 = 0;           // increases
    qint64 red1 = 0;           // bonus
    qint64 total() const { return cur1 + ram1 + pen1 - red1; }
};

// The document's lines grouped by the seventeen identity columns, ordered
// by GRUPA.
QVector<ReceiptSummaryRow> SummariseReceipt(const QVector<records::ReceiptLine> &lines);
// Whether the document prints: a receipt, or a transfer of series "CARD BANCA".
bool PrintableReceipt(const QVector<ReceiptSummaryRow> &rows);

// The texts of the labels of ChitL by name, and whether the seal notice
// (RepLabel12) prints.
struct ReceiptLabels {
    QMap<QString, QString> text;
    bool seal = false;
};
ReceiptLabels FillReceiptLabels(const QVector<ReceiptSummaryRow> &rows);

// Prints the document IDCHIT of the table at `tablePath`; a document that
// does not print is skipped without a word. Output errors show the box
// "Listare chitanta" (a PDF not written names the file and the reason, and
// nothing is opened). Returns the PDF written and opened, when one was.
QString PrintReceipt(qint64 idchit, const QString &tablePath);

} // namespace collections
