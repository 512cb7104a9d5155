// Appending payment notes, with their log line where asked.
#include "core/Notices.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/LoggedChange.h"
#include "data/records/RowIO.h"
#include <optional>

namespace core {

namespace {
// The row as it is stored: its id, its amount in whole lei, the operator.
records::NoticeRow stored(const records::NoticeRow &row, qint64 id, const QString &user)
{
    records::NoticeRow r = row;
    r.id = id;
    r.amount = row.amount.roundHalfAway();
    r.operatorName = user;
    return r;
}
} // namespace

qint64 InsertNotice(const records::NoticeRow &row)
{
    CounterReservation taken;
    const records::NoticeRow r = stored(row, taken.next(QStringLiteral("SERVER"), QStringLiteral("IDINS")), userName());
    records::insert(dataFile<records::NoticeRow>(), r);
    taken.commit();
    return r.id;
}

qint64 InsertNotices(const QVector<records::NoticeRow> &rows, const QString &logRoll, const QString &logAction)
{
    if (rows.isEmpty()) return 0;
    const QString server = QStringLiteral("SERVER"), key = QStringLiteral("IDINS");
    // Nothing written: the ids go back when nobody took later ones.
    CounterReservation taken;
    const qint64 first = taken.take(server, key, int(rows.size()));
    const QString user = userName();
    QVector<records::NoticeRow> out;
    out.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) out << stored(rows[i], first + i, user);
    // The ids taken above, so that the log is held for the rows alone; with
    // no line, the append is one statement.
    std::optional<LoggedChange> logged;
    if (!logAction.isEmpty()) logged.emplace(QStringList{dataFile<records::NoticeRow>()}, logRoll, logAction);
    records::append(dataFile<records::NoticeRow>(), out);
    if (logged) logged->commit();
    taken.commit();
    return first;
}

} // namespace core
