// "Detalii debite": where a taxpayer's debts come from, row by row: the
// debt lines of the year with their initial amounts, quantities and units,
// the in-year debits (their quantity the first declared value) and the
// arrears carried from earlier years per main tax.
#pragma once
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/SoldCalc.h"
#include <QVector>

namespace taxes {

struct DebtDetailRow {
    QDate dindata;
    QString grupa, denum, docjus;
    std::optional<qint64> nr;
    qint64 suma2 = 0, restini = 0; // current and arrears, initial
    Currency cant;
    QString um;
};

// The rows ordered by GRUPA, DENUM, DINDATA.
QVector<DebtDetailRow> DebtDetailRows(const QVector<records::DebtRow> &debts, const QVector<records::DebitRow> &debits,
                                      const QVector<records::BalanceRow> &balances, int fiscalYear);

} // namespace taxes
