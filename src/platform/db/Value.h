// The engine's value: what a dBASE field or an SQL expression holds, and
// the engine's exception types.
#pragma once
#include "platform/db/EngineMessages.h"
#include <QDate>
#include <QString>
#include <stdexcept>

namespace db {

enum class ValueType { Null, Text, Number, Date, Bool };

// A field or expression value. Numbers are doubles (dBASE N and F fields are
// decimal text on disk, cut to the column's decimals when stored); dates
// are Julian day numbers.
struct Value {
    ValueType type = ValueType::Null;
    double number = 0; // Number; Bool as 0/1
    qint64 julian = 0; // Date
    QString text;      // Text

    static Value null() { return {}; }
    static Value fromText(const QString &t)
    {
        Value v;
        v.type = ValueType::Text;
        v.text = t;
        return v;
    }
    static Value fromNumber(double d)
    {
        Value v;
        v.type = ValueType::Number;
        v.number = d;
        return v;
    }
    static Value fromDate(const QDate &d)
    {
        if (!d.isValid()) return {};
        Value v;
        v.type = ValueType::Date;
        v.julian = d.toJulianDay();
        return v;
    }
    static Value fromBool(bool b)
    {
        Value v;
        v.type = ValueType::Bool;
        v.number = b ? 1 : 0;
        return v;
    }

    bool isNull() const { return type == ValueType::Null; }
    QDate date() const { return type == ValueType::Date ? QDate::fromJulianDay(julian) : QDate(); }
};

// Every failure of the engine: a clear message naming the table or the
// column, in the program's language once its catalogue is installed.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : DbError(Local{localMessage(message)}) {}
    const QString &message() const { return m_message; }
private:
    struct Local {
        QString text;
    };
    explicit DbError(Local local) : std::runtime_error(local.text.toStdString()), m_message(std::move(local.text)) {}
    QString m_message;
};

// A lock not had within its wait: the table is being written elsewhere.
class LockBusy : public DbError {
public:
    using DbError::DbError;
};

} // namespace db
