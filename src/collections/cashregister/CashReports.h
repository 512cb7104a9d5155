// The cash-register reports filled into workbook templates ("Lista plati",
// "Incasari - Denumire Cont", "Conturi - Incasatori total", "Conturi -
// Totaluri", "Incasari Ramasite", "Nota de serviciu") and the printout of a
// register day. Each runs without a window from the period, the collector
// and the options, writes its workbook, opens it through the shell service
// and returns its path; a failure raises (platform::PlatformError,
// db::DbError or TooManyColumns) and opens nothing.
#pragma once
#include "collections/cashregister/CashRegister.h"
#include <QDate>
#include <QString>

namespace collections {

struct CashPeriod {
    QDate from, to;
    QString collector;      // empty: every collector
    bool transfers = false; // "Inclusiv platile prin virament"
};

// The collector a report filters on: ranks 0 and 1 the one chosen in the
// register (none for " * indiferent *"), any other rank its own name.
QString reportCollector(int rank, const QString &userName, const QString &chosen);

// The templates of these reports as resources (type = id, name "XLS").
void registerCashTemplates();

// "Listeaza Registru de casa": the day's rows into the data folder's RegCasa.xls.
QString PrintRegisterDay(const RegisterDay &day, const QDate &date, const QString &collector);

QString ListPayments(const CashPeriod &p);             // "Lista plati"
QString CollectionsByAccountName(const CashPeriod &p); // "Incasari - Denumire Cont"
QString AccountsByCollector(const CashPeriod &p);      // "Conturi - Incasatori total"
QString AccountTotals(const CashPeriod &p);            // "Conturi - Totaluri"
QString ArrearsCollections(const CashPeriod &p);       // "Incasari Ramasite"
// "Nota de serviciu": the collector is required.
QString ServiceNote(const CashPeriod &p);

} // namespace collections
