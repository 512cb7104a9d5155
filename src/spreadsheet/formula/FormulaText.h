// Formula token arrays to text in English notation, and the number texts
// formulas use whatever the locale.
#pragma once
#include <QByteArray>
#include <QString>

namespace xls {

class TBaseRecordList;
class TFormulaContext;

// The text of the tokens at data[start, start + L), L being the word at
// start - 2. Names resolve in the list of NAME records; the context gives
// the array and table records and the sheet prefixes.
QString RPNToString(const QByteArray &data, qint64 start, const TBaseRecordList *names, const TFormulaContext *context);

// 15 significant digits, "." as decimal point, "E" exponent for very large
// and very small magnitudes.
QString FloatToStrInvariant(double v);
double StrToFloatInvariant(const QString &text);

// "#NULL!" ... "#N/A" by code, "#WB_UNKNOWN" for any other.
QString FormulaErrorText(int code);

} // namespace xls
