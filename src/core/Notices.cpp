// Appending a payment note.
#include "core/Notices.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace core {

qint64 InsertNotice(const NoticeRow &row)
{
    const qint64 id = Settings::NextCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDINS")).trimmed().toLongLong();
    db::TQuery q;
    q.SQL.Add(QStringLiteral("INSERT INTO %1").arg(db::quote(dataFile(QStringLiteral("Instiintari.dbf")))));
    q.SQL.Add(QStringLiteral("(IDINS, IDGOS, NR, DINDATA, SUMA, ROL, NUMEP, CNP, STRADA, ADRESA, OPERAT)"));
    q.SQL.Add(QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                  .arg(QString::number(id), QString::number(row.taxpayerId), QString::number(row.number),
                       db::quote(row.date), QString::number(row.amount.roundHalfAway().wholeLei()),
                       db::quote(row.roll), db::quote(row.name), db::quote(row.personalCode), db::quote(row.street),
                       db::quote(row.address), db::quote(userName())));
    q.ExecSQL();
    return id;
}

} // namespace core
