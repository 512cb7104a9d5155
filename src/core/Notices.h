// Payment notes (Instiintari.dbf): one row appended per note issued.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>

namespace core {

struct NoticeRow {
    qint64 taxpayerId = 0;   // IDGOS
    qint64 number = 0;       // NR
    QDate date;              // DINDATA
    Currency amount;         // SUMA, rounded to whole lei
    QString roll, name, personalCode, street, address;
};

// Takes the next SERVER/IDINS, appends the row with the operator's name as
// OPERAT and returns the id. Texts are stored as given (quotes included).
qint64 InsertNotice(const NoticeRow &row);

} // namespace core
