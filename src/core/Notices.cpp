// Appending payment notes.
#include "core/Notices.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/Settings.h"
#include "data/records/RowIO.h"

namespace core {

qint64 InsertNotice(const records::NoticeRow &row)
{
    records::NoticeRow r = row;
    r.id = Settings::NextCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDINS")).trimmed().toLongLong();
    r.amount = row.amount.roundHalfAway();
    r.operatorName = userName();
    records::insert(dataFile<records::NoticeRow>(), r);
    return r.id;
}

qint64 InsertNotices(const QVector<records::NoticeRow> &rows)
{
    if (rows.isEmpty()) return 0;
    const QString server = QStringLiteral("SERVER"), key = QStringLiteral("IDINS");
    // Nothing written: the ids go back when nobody took later ones.
    CounterReservation taken;
    const qint64 first = taken.take(server, key, int(rows.size()));
    const QString user = userName();
    QVector<records::NoticeRow> out = rows;
    for (int i = 0; i < out.size(); ++i) {
        out[i].id = first + i;
        out[i].amount = rows[i].amount.roundHalfAway();
        out[i].operatorName = user;
    }
    records::append(dataFile<records::NoticeRow>(), out);
    taken.commit();
    return first;
}

} // namespace core
