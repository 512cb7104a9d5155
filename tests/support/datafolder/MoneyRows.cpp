// The columns of a money-table row set from values named by column.
#include "support/datafolder/MoneyRows.h"
#include <cmath>

namespace testsupport::detail {

namespace {

// A whole number as the table keeps it: a fraction is cut, as the engine
// cuts it when it writes a column without decimals.
qint64 whole(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return qint64(std::trunc(v.toDouble()));
    return v.toLongLong();
}

} // namespace

bool ColumnSetter::named(const char *column, QVariant &v)
{
    const QString c = QLatin1String(column);
    if (!unknown.removeOne(c)) return false;
    v = values.value(c);
    return true;
}

void ColumnSetter::operator()(const char *column, qint64 &m)
{
    QVariant v;
    if (named(column, v)) m = whole(v);
}

void ColumnSetter::operator()(const char *column, std::optional<qint64> &m)
{
    QVariant v;
    if (named(column, v)) m = v.isNull() ? std::nullopt : std::optional<qint64>(whole(v));
}

void ColumnSetter::operator()(const char *column, QString &m)
{
    QVariant v;
    if (named(column, v)) m = v.toString();
}

void ColumnSetter::operator()(const char *column, QDate &m)
{
    QVariant v;
    if (named(column, v)) m = v.toDate();
}

void ColumnSetter::operator()(const char *column, Currency &m)
{
    QVariant v;
    if (named(column, v)) m = Currency::fromStored(v.toDouble());
}

} // namespace testsupport::detail
