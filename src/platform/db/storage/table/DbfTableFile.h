// The table file's helpers that DbfTable.cpp and DbfTableWrite.cpp both
// use: the header's layout, the check of a table's columns and whole
// writes. Internal to the table's engine; defined in DbfTable.cpp.
#pragma once
#include "platform/db/storage/FieldDef.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

namespace db::dbffile {

constexpr int kGenerationOffset = 20; // reserved header bytes 20..23, amid the batch id (R13)

// The file's name without its folder.
QString fileName(const QString &path);

// Writes all of data at offset, in pieces on their boundaries; a DbError
// naming the table when it cannot.
void pwriteAll(int fd, const char *data, qint64 size, qint64 offset, const QString &path);

// A DbError when the columns cannot make a table: none or too many, a bad
// name or type, rows too long.
void checkFields(const QVector<FieldDef> &fields, const QString &table);

// Today's local date, looked up again only when the second changes: the
// lookup checks the time zone file on every call.
QDate today();
// Test seam: while set, today() is what it gives (a date that moves between
// two calls, as midnight moves it); an empty one lifts it.
void setTodayForTests(std::function<QDate()> source);

// A new header for these fields and this many records, dated today;
// recordLength 0: the fields' own length.
QByteArray buildHeader(const QVector<FieldDef> &fields, quint32 count, quint32 generation, int recordLength = 0);

} // namespace db::dbffile
