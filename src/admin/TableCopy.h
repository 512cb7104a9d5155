// A consistent copy of one data file for the backup, with the error text
// the backup reports.
#pragma once
#include <QString>

namespace admin {

// Copies one data file so that the copy never holds a table in the middle of
// a statement. Returns an error text, empty on success.
QString copyTableFile(const QString &from, const QString &to);

} // namespace admin
