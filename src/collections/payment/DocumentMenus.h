// The payment window's menus "Executare silita" (payment notes, summonses
// and executory titles, garnishments of the taxpayer) and "Alte formulare"
// (the form 1 payment notice, the fiscal inspection notice, the payment
// commitment). The notices' windows are reached through the dispatch
// table with the taxpayer's IDGOS as argument; until they are installed
// they say they are not yet available:
//   "NotePlataP"        payment notes of the taxpayer
//   "SomatiiP"          summonses and executory titles of the taxpayer
//   "PopririP"          garnishments of the taxpayer
//   "InstiintarePlataP" the numbered form 1 notice, printed when confirmed
//   "AngajamentNrP"     the number of a payment commitment; it sets the
//                       context's `confirmed` when the user accepted it
// Before the summonses and the garnishments the window's date moves to
// today and the amounts are computed again, so that the documents read
// amounts of one date.
#pragma once
#include "data/records/Gospodar.h"
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace collections {

class TGospodarieF;

const QStringList &EnforcementEntries(); // "Note de plata", ...
const QStringList &OtherFormEntries();   // "Instiintare de plata", ...
// The handlers of the notices' windows the menus run (list above).
const QStringList &DocumentMenuHandlers();

// Runs entry `index` of a menu for the window's taxpayer.
void RunEnforcementEntry(TGospodarieF &window, int index);
void RunOtherFormEntry(TGospodarieF &window, int index);
// Shows the menu under its button and runs the entry chosen.
void PopUpEnforcement(TGospodarieF &window);
void PopUpOtherForms(TGospodarieF &window);

using Pairs = QVector<QPair<QString, QString>>;
// The placeholders of Aviz.rtf and Angajament.rtf.
Pairs InspectionNoticePairs(const records::TaxpayerRecord &tp);
Pairs CommitmentPairs(const records::TaxpayerRecord &tp, const QString &total);

} // namespace collections
