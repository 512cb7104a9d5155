// The list of copies the remote service keeps for an account, as its reply
// brings it: Stoc.dbf with IDSTOC (number), DATAORA (days since 30.12.1899,
// the time of day as the fraction) and OBS (the remark, at most 120
// characters). Read and changed through the engine; no window.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

namespace admin {

struct StoredCopy {
    qint64 id = 0;
    QDateTime when;
    QString remark;
};

// DATAORA as a date and time (to the millisecond).
QDateTime FromDays(double days);

// The rows in table order; empty when the file is missing or damaged. The
// table is closed again afterwards, so that the next reply may replace it.
QList<StoredCopy> ReadStoredCopies(const QString &path);
// Deletes one copy's row.
void DeleteStoredCopy(const QString &path, qint64 id);

} // namespace admin
