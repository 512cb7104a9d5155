// The confirmation of receipt of debts: what the taxpayer-and-confirmation
// dialog TAlegeROLF lists and checks (the classification items with their
// 12-character separators, the taxpayers of a village, the checks in
// order, the chosen taxpayer cut to its widths) and the document filled
// from ConfirmareD.rtf for a Confirm.dbf row.
#pragma once
#include "data/records/Confirm.h"
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace enforcement::documents {

// A taxpayer of the dialog's list, "NUMEP rol.ROL" in TitularX.
struct PickerTaxpayer {
    qint64 idgos = 0;
    QString satul, rol, numep, cnp, strada, adresa;
    QString numer() const { return numep + QStringLiteral(" rol.") + rol; }
};

// What the dialog's controls hold when "Am ales" is pressed.
struct PickerInput {
    QString village, titular, suma, bordNr, adrNr, numeDest, locDest, adrDest, codcl;
};

// The check that failed: its balloon and the control's name.
struct PickerRefusal {
    QString text, control;
    bool none() const { return text.isEmpty(); }
};

// TAlegeROLF.ChosenTaxpayer: each text cut to its width.
struct ChosenTaxpayer {
    QString idgos;   // 10
    QString cnp;     // 13
    QString address; // 40, street and address
    QString satul;   // 32
    QString numep;   // 40
    QString rol;     // 9
    QString codcl;   // 24, the account
    QString natcl;   // 60, the receivable
};

// "GRUPA  >> PF >>  CODCLF" for each distinct group and accounts of
// CODCL.dbf, in group order, and "GRUPA  >> PJ >>  CODCLJ" when the
// legal persons' account differs.
QStringList ClassificationItems();
// The receivable (before "  >> P") and the account (after the separator, trimmed).
QPair<QString, QString> SplitClassification(const QString &item);
// Every taxpayer, by village then "NUMEP rol.ROL".
QVector<PickerTaxpayer> PickerTaxpayers();
// The checks of "Am ales" in order; the three addressee texts come back
// with their blanks collapsed; `found` is the index of the taxpayer.
PickerRefusal CheckPick(PickerInput &input, const QVector<PickerTaxpayer> &taxpayers, int *found);
ChosenTaxpayer Choose(const PickerTaxpayer &t, const QString &codclItem);

// The pairs of the document for a row.
QVector<QPair<QString, QString>> DebtConfirmationPairs(const records::ConfirmationRow &row);
// Fills ConfirmareD.rtf of the data folder into "Confirm" + n + ".rtf" in
// the program folder and opens it; a missing template or no free name is
// told. The written file, or empty.
QString MakeDebtConfirmation(qint64 idconf);

} // namespace enforcement::documents
