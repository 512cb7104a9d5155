// Field bytes <-> values: blank is NULL, text trimmed of trailing blanks,
// numbers cut to the column's decimals, overflow and conversion errors
// naming the table and the column.
#pragma once
#include "platform/db/Value.h"
#include "platform/db/storage/FieldDef.h"
#include <QByteArray>

namespace db::fieldcodec {

Value decode(const char *bytes, const FieldDef &field);

// The length of a field's bytes without its trailing blanks and NULs.
int trimmedLength(const char *bytes, int width);

// The field's bytes (exactly field.width of them) for a value; throws
// DbError when the value does not fit or cannot be converted.
QByteArray encode(const Value &value, const FieldDef &field, const QString &table);
// The same bytes written to out (field.width of them).
void encodeInto(const Value &value, const FieldDef &field, const QString &table, char *out);

// Number as the text of an N/F field of that width and decimals: truncated
// toward zero after removing binary noise. Empty when it does not fit.
QByteArray formatNumber(double value, int width, int decimals);
// The same text written to out (width bytes); false when it does not fit.
bool formatNumberInto(double value, int width, int decimals, char *out);

// Keys of the equality index: equal keys for values that compare equal.
QByteArray keyOfBytes(const char *bytes, const FieldDef &field);
QByteArray keyOfValue(const Value &value, const FieldDef &field);

} // namespace db::fieldcodec
