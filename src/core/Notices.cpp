// Appending a payment note.
#include "core/Notices.h"
#include "core/AppState.h"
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

} // namespace core
