// The lists of the register's year's taxes page.
#include "register/taxpayers/YearTaxLists.h"
#include "core/AppState.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QPushButton>

namespace reg {

namespace {

// Line 2 of the SQL holds the taxpayer.
constexpr int TaxpayerLine = 2;

// Keeps two queries in step with the taxpayer on show and their buttons in step with the rows
// found. The SQL is built once with a placeholder line for the taxpayer; opening replaces that
// line, and reopening runs the same text again. So prepare has to come before openFor, and openFor
// before reopenAt.
void prepareList(db::TQuery &list, const QString &table, const QString &condition)
{
    list.Close();
    list.SQL.Clear();
    list.SQL.Add(QStringLiteral("SELECT *"));
    list.SQL.Add("FROM " + db::quote(core::dataFile(table)));
    // Lines count from 0: SELECT is 0, FROM is 1 and this is 2, the value of TaxpayerLine. The
    // condition is added after it so that the number holds for both lists.
    list.SQL.Add(QStringLiteral("WHERE IDGOS= ???"));
    if (!condition.isEmpty()) list.SQL.Add(condition);
    list.SQL.Add(QStringLiteral("ORDER BY IDGOS, GRUPA, DINDATA"));
}

void openList(db::TQuery &list, qint64 idgos)
{
    list.SQL.Set(TaxpayerLine, "WHERE IDGOS= " + QString::number(idgos));
    list.Open();
}

void reopenList(db::TQuery &list, const QString &key, qint64 id)
{
    list.Close();
    list.Open();
    if (id == 0) return;
    // The column is looked up once, and the loop then compares by row number, moving the list only
    // on a match.
    const int col = list.FieldByName(key).Index();
    for (int r = 0; r < list.rowCount(); ++r)
        if (qint64(list.valueAt(r, col).number) == id) {
            list.MoveTo(r);
            return;
        }
}

// Change and delete need a row.
void updateButtons(const db::TQuery &list, QPushButton *edit, QPushButton *remove)
{
    // A closed list counts as having no rows; Active is tested first, so IsEmpty is asked only of
    // an open one.
    const bool rows = list.Active() && !list.IsEmpty();
    edit->setEnabled(rows);
    remove->setEnabled(rows);
}

} // namespace

YearTaxLists::YearTaxLists(db::TQuery &taxes, db::TQuery &debits, const Buttons &buttons)
    : m_taxes(taxes), m_debits(debits), m_buttons(buttons)
{
}

void YearTaxLists::prepare()
{
    prepareList(m_taxes, QStringLiteral("Datorii.dbf"), QStringLiteral("AND TIP=\"M\""));
    prepareList(m_debits, QStringLiteral("Debit.dbf"), {});
}

void YearTaxLists::openFor(qint64 idgos)
{
    openList(m_taxes, idgos);
    updateButtons(m_taxes, m_buttons.editTax, m_buttons.deleteTax);
    openList(m_debits, idgos);
    updateButtons(m_debits, m_buttons.editDebit, m_buttons.deleteDebit);
}

void YearTaxLists::reopenAt(qint64 iddat, qint64 iddeb)
{
    reopenList(m_taxes, QStringLiteral("IDDAT"), iddat);
    updateButtons(m_taxes, m_buttons.editTax, m_buttons.deleteTax);
    reopenList(m_debits, QStringLiteral("IDDEB"), iddeb);
    updateButtons(m_debits, m_buttons.editDebit, m_buttons.deleteDebit);
}

void YearTaxLists::close()
{
    m_taxes.Close();
    m_debits.Close();
}

} // namespace reg
