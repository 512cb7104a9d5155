// Payment notes (Instiintari.dbf): one row appended per note issued, or
// the rows of a batch appended together.
#pragma once
#include "data/records/Instiintari.h"

namespace core {

// Takes the next SERVER/IDINS, appends the row (SUMA rounded to whole lei,
// the operator's name as OPERAT) and returns the id. Texts are stored as
// given (quotes included).
qint64 InsertNotice(const records::NoticeRow &row);

// The same for many rows in one atomic append, their ids consecutive from
// one block of SERVER/IDINS taken at once (given back when the append
// fails); with logAction (when given) its line in the data folder's log,
// in the append's transaction (LoggedChange): this computer's line is the
// caller's, after it. Returns the first id (0 for no rows, nothing logged).
qint64 InsertNotices(const QVector<records::NoticeRow> &rows, const QString &logRoll = QString(),
                     const QString &logAction = QString());

} // namespace core
