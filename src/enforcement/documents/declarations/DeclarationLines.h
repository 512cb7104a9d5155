// The obligations table of a tax decision: each main tax in one or two
// instalments, each other tax line of the year due one calendar month after
// it was set, with its budget account.
#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

namespace enforcement {

struct DeclarationLine {
    QString category;
    qint64 amount = 0;
    QDate due;
    QString account; // "-" when the group has no account row
};

struct DeclarationBalance { // SoldCalc.dbf: the current tax of a main tax
    QString group;
    qint64 amount = 0;
};

struct DeclarationFee { // Datorii.dbf: another tax line of the year
    QString group;
    QDate setOn;
    qint64 amount = 0;
};

struct DeclarationLines {
    QVector<DeclarationLine> lines;
    qint64 total = 0;
};

// A fee is due one calendar month after it was set; a day the month lacks
// becomes its last day (31 January -> 28 February).
QDate FeeDueDate(const QDate &setOn);

// The lines of one taxpayer, balances first, with the accounts by exact
// group name.
DeclarationLines MakeDeclarationLines(const QVector<DeclarationBalance> &balances, const QVector<DeclarationFee> &fees,
                                      const QHash<QString, QString> &accounts, int year);

} // namespace enforcement
