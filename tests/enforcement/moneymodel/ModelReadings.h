// What each place other than the payment window should read of one of the
// model's taxpayers, each by the rule of its own: the documents and the
// lists to collect (to a person the bonus whatever the tax, once a year as
// the window grants it; a purchase or an increase of the year bears its
// increase whoever the taxpayer, a fee of the year none), the payment notes
// (the documents without a bonus), the taxpayer search's list (each main
// tax's arrears column of the window, a credit 0, and the arrears of the fee
// lines less their reductions), the summons export (the arrears, each
// instalment past due with its increase, every fee line without its
// reduction, no debit of the year).
#pragma once
#include "ModelTaxpayer.h"
#include <QMap>

namespace moneymodel {

// The documents' reading: what a main tax owes, with the debits of its
// group (the lists to collect count them with it), and in all.
qint64 documentOwed(const Taxpayer &p, int g, bool withBonus = true);
qint64 documentDebitDue(const Taxpayer &p, const DebitLine &d);
qint64 documentGroupOwed(const Taxpayer &p, int g);
qint64 documentTotal(const Taxpayer &p, bool withBonus = true);
// Per group: the four main taxes (with their debits) and the fee groups.
QMap<QString, qint64> documentGroups(const Taxpayer &p);

qint64 searchListArrears(const Taxpayer &p);

qint64 summonsTotal(const Taxpayer &p);

} // namespace moneymodel
