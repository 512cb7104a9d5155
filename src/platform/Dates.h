// Dates as the program writes them: day numbers (whole days since
// 30.12.1899, 0 = none) and the fixed text form "dd.MM.yyyy".
#pragma once
#include <QDate>
#include <QString>

namespace dates {

inline QDate epoch() { return QDate(1899, 12, 30); }
// Day number of a date; 0 for an invalid date.
int dayNumber(const QDate &date);
// Date of a day number; invalid for 0.
QDate fromDayNumber(qint64 day);
// "dd.MM.yyyy", never the locale's form; empty for an invalid date.
QString format(const QDate &date);
// Parses "d.M.yyyy" / "dd.MM.yyyy": each part only digits, blanks allowed
// around the whole text; invalid otherwise. Every reader of a date text
// (the date field, the engine's literals and filters) reads through it.
QDate parse(const QString &text);
// Last day of the month of the date.
QDate endOfMonth(const QDate &date);

} // namespace dates
