// The two lists of the register's page of the year's taxes: a taxpayer's
// manual taxes (Datorii.dbf, TIP "M") and in-year debits (Debit.dbf), each
// ordered by group and date. The SQL is set once per opening of the window;
// the taxpayer's line is set each time the page shows another taxpayer.
#pragma once
#include <QString>

namespace db { class TQuery; }

namespace reg::YearTaxLists {

// The lists' SQL, closed, waiting for a taxpayer.
void prepareManualTaxes(db::TQuery &list);
void prepareDebits(db::TQuery &list);
// The list of a taxpayer opened (-2: of nobody).
void openFor(db::TQuery &list, qint64 idgos);
// The list read again, on the row whose column key holds id (0 or an id no
// longer listed: the first row).
void reopenAt(db::TQuery &list, const QString &key, qint64 id);

} // namespace reg::YearTaxLists
