// Field access of a dataset's current row.
#include "platform/db/dataset/TField.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/Dates.h"
#include <cmath>
#include <QCoreApplication>

namespace db {

QString TField::FieldName() const { return Def().name; }
const FieldDef &TField::Def() const { return m_dataSet->fieldDefs()[m_index]; }
Value TField::AsValue() const { return m_dataSet->currentValue(m_index); }

QString TField::text(const Value &v)
{
    switch (v.type) {
    case ValueType::Text: return v.text;
    case ValueType::Number: {
        QString s = QString::number(v.number, 'f', 10);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0'))) s.chop(1);
            if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        }
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    case ValueType::Date: return v.date().toString(QStringLiteral("dd.MM.yyyy"));
    case ValueType::Bool: return v.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString();
    }
}

QString TField::AsString() const { return text(AsValue()); }

double TField::AsFloat() const
{
    const Value v = AsValue();
    switch (v.type) {
    case ValueType::Number:
    case ValueType::Bool: return v.number;
    case ValueType::Date: return double(v.julian - QDate(1899, 12, 30).toJulianDay());
    case ValueType::Text: {
        bool ok = false;
        double d = v.text.trimmed().toDouble(&ok);
        if (!ok)
            throw DbError(
                QCoreApplication::translate("db", "\"%1\" is not a number (column %2)").arg(v.text, FieldName()));
        return d;
    }
    default: return 0;
    }
}

qint64 TField::AsInteger() const { return qint64(std::nearbyint(AsFloat())); }

Currency TField::AsCurrency() const
{
    const Value v = AsValue();
    if (v.type == ValueType::Text) {
        auto c = Currency::parse(v.text);
        if (!c)
            throw DbError(
                QCoreApplication::translate("db", "\"%1\" is not an amount (column %2)").arg(v.text, FieldName()));
        return *c;
    }
    return Currency::fromStored(AsFloat());
}

QDate TField::AsDateTime() const
{
    const Value v = AsValue();
    if (v.type == ValueType::Date) return v.date();
    if (v.type == ValueType::Text) return dates::parse(v.text);
    if (v.type == ValueType::Number) return QDate(1899, 12, 30).addDays(qint64(v.number));
    return QDate();
}

bool TField::AsBoolean() const
{
    const Value v = AsValue();
    if (v.type == ValueType::Text) return v.text.trimmed().startsWith(QLatin1Char('T'), Qt::CaseInsensitive);
    return !v.isNull() && v.number != 0;
}

void TField::SetValue(const Value &v) { m_dataSet->setCurrentValue(m_index, v); }
void TField::SetAsString(const QString &v) { SetValue(Value::fromText(v)); }
void TField::SetAsInteger(qint64 v) { SetValue(Value::fromNumber(double(v))); }
void TField::SetAsFloat(double v) { SetValue(Value::fromNumber(v)); }
void TField::SetAsCurrency(Currency v) { SetValue(Value::fromNumber(v.toDouble())); }
void TField::SetAsDateTime(const QDate &v) { SetValue(Value::fromDate(v)); }
void TField::Clear() { SetValue(Value::null()); }

} // namespace db
