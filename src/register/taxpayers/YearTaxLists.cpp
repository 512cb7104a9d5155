// The queries of the register's year's taxes page.
#include "register/taxpayers/YearTaxLists.h"
#include "core/AppState.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace reg::YearTaxLists {

namespace {

// Line 2 of the SQL holds the taxpayer.
constexpr int TaxpayerLine = 2;

void prepare(db::TQuery &list, const QString &table, const QString &condition)
{
    list.Close();
    list.SQL.Clear();
    list.SQL.Add(QStringLiteral("SELECT *"));
    list.SQL.Add("FROM " + db::quote(core::dataFile(table)));
    list.SQL.Add(QStringLiteral("WHERE IDGOS= ???"));
    if (!condition.isEmpty()) list.SQL.Add(condition);
    list.SQL.Add(QStringLiteral("ORDER BY IDGOS, GRUPA, DINDATA"));
}

} // namespace

void prepareManualTaxes(db::TQuery &list)
{
    prepare(list, QStringLiteral("Datorii.dbf"), QStringLiteral("AND TIP=\"M\""));
}

void prepareDebits(db::TQuery &list)
{
    prepare(list, QStringLiteral("Debit.dbf"), {});
}

void openFor(db::TQuery &list, qint64 idgos)
{
    list.SQL.Set(TaxpayerLine, "WHERE IDGOS= " + QString::number(idgos));
    list.Open();
}

void reopenAt(db::TQuery &list, const QString &key, qint64 id)
{
    list.Close();
    list.Open();
    if (id == 0) return;
    const int col = list.FieldByName(key).Index();
    for (int r = 0; r < list.rowCount(); ++r)
        if (qint64(list.valueAt(r, col).number) == id) {
            list.MoveTo(r);
            return;
        }
}

} // namespace reg::YearTaxLists
