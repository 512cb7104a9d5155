// Payment notes ("Nota de plata") of the taxpayers of one village, or of
// one taxpayer: one block of NotaPlata.xls per taxpayer who owes something
// (or whose total lies in the amount range), a page break between blocks,
// one Instiintari.dbf row per note, numbered from the operator's NRINS.
// The rows and NRINS are written in pieces, and always before the batch
// ends, stopped or not; a note added for one taxpayer writes its log line
// with them (core::LoggedChange).
#pragma once
#include <QDate>
#include <QString>

namespace enforcement {

class TFInstiintari;

struct NotesChoice {
    QString village;
    QString rol0 = QStringLiteral("0"), rol1 = QStringLiteral("0");
    QString indOp;       // empty: any operator indicator
    QDate dataAzi;       // the amounts are computed at this date
    qint64 nrInreg = 1;  // number of the first note
    QDate dataInreg;     // date written on the notes
    bool sumLim = false; // only totals from sumMin to sumMax
    qint64 sumMin = 0, sumMax = 0;
    bool oneTaxpayer = false; // ROL is compared as text, whatever its value
    // Not empty (a note added for one taxpayer): the line of the activity
    // log, with rol0, written in the transaction of the first rows written.
    QString logAction;
};

struct NotesOutcome {
    bool ran = false;      // false: stopped with a message
    int taxpayers = 0;     // selected
    int notes = 0;         // made
    qint64 nextNumber = 0; // NRINS now
    QString workbook;      // the workbook shown (empty when none)
};

NotesOutcome MakePaymentNotes(TFInstiintari &w, const NotesChoice &c);

// The key text of a note's taxpayer: "name - C.N.P.code" for a natural
// person, "name - C.F.code" otherwise.
QString TaxpayerKey(const QString &name, const QString &code, bool isPerson);

} // namespace enforcement
