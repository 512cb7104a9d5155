// The lines of a payment note or notice (and of a summons or garnishment),
// made from the amounts owed at a date (amounts/AmountsAtDate.h): name,
// budget account, arrears, current amount and increases. Every line with a
// debit, a credit or an increase is kept, so the lines add up to the total
// the amounts gave. The work table "I<n>.dbf" of the temp folder holds them
// for the workbook's "#DBF" row.
#pragma once
#include "platform/db/dataset/TDataSet.h"
#include <QHash>
#include <QString>
#include <QVector>

namespace enforcement {

class TFInstiintari;
struct AmountsAtDate;

struct NoteLine {
    QString denum, cont;
    qint64 rest = 0, curent = 0, penal = 0;
    qint64 total() const { return rest + curent + penal; }
};

// The budget accounts of CODCL.dbf by upper-cased group.
class AccountBook {
public:
    static AccountBook load(TFInstiintari &w);
    // CODCLF for a natural person, CODCLJ otherwise; "-" when the group has none.
    QString account(const QString &group, bool isPerson) const;
    // The same, empty when the group has none.
    QString accountOrEmpty(const QString &group, bool isPerson) const;
private:
    QHash<QString, QPair<QString, QString>> m_accounts;
};

enum class FeeColumns {
    Split, // a note: arrears and current amount as computed
    Whole, // a notice: the whole line as debit
};

// The lines of a taxpayer's amounts.
//  - main tax: arrears RAM1, current CUR1, increases MAJOR1; when RAM1 + CUR1
//    is below 0 the line shows that credit as its current amount;
//  - fee or fine with DEPLATA not 0: carried from before 1 January as
//    arrears, else as computed (Split) or whole current (Whole);
//  - in-year debit with an amount or an increase: SUMAC as arrears when
//    dated before 1 January, else as current; increase MAJOR.
QVector<NoteLine> NoteLinesFromAmounts(const AmountsAtDate &amounts, const AccountBook &accounts, bool isPerson,
                                       FeeColumns fees);

// Creates the work table, inserts the lines and returns its path (a temp
// name with prefix "I"). Throws ReportStop when no name is free.
QString WriteNoteLines(TFInstiintari &w, const QVector<NoteLine> &lines);

// The lines as the work table gives them back, held in memory: DENUM,
// CONT, REST, CURENT and PENAL, each value as its column stores it (a value
// that does not fit throws as the table's insert does).
class NoteLinesData : public db::TDataSet {
public:
    explicit NoteLinesData(const QVector<NoteLine> &lines);
    int rowCount() const override { return int(m_rows.size()); }
    db::Value valueAt(int row, int column) const override;

protected:
    QString describe() const override { return QStringLiteral("the note's lines"); }

private:
    QVector<QVector<db::Value>> m_rows;
};

} // namespace enforcement
