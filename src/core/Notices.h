// Payment notes (Instiintari.dbf): one row appended per note issued.
#pragma once
#include "data/records/Instiintari.h"

namespace core {

// Takes the next SERVER/IDINS, appends the row (SUMA rounded to whole lei,
// the operator's name as OPERAT) and returns the id. Texts are stored as
// given (quotes included).
qint64 InsertNotice(const records::NoticeRow &row);

} // namespace core
