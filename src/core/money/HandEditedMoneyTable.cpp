// A money table's row edited by hand, posted under the table's lock with
// the row's undo snapshots moved by the edit.
#include "core/money/HandEditedMoneyTable.h"
#include "core/AppState.h"
#include "core/RowsBusy.h"
#include "core/money/TaxpayerMoney.h"
#include <QFileInfo>
#include <QSignalBlocker>

namespace core {

namespace {

bool same(const db::Value &a, const db::Value &b)
{
    return a.type == b.type && a.number == b.number && a.julian == b.julian && a.text == b.text;
}

// The row of `ds` as it is now, and what moves its snapshots to the row as
// it is when called.
template <class Row>
std::function<void(db::TDataSet &)> snapshotMover(db::TDataSet &ds)
{
    const Row read = records::read<Row>(ds);
    return [read](db::TDataSet &posted) { TaxpayerMoney(read.idgos).moveSnapshots(read, records::read<Row>(posted)); };
}

bool holds(const QString &path, const char *table)
{
    return QFileInfo(path).fileName().compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

} // namespace

void HandEditedMoneyTable::Edit()
{
    const bool begins = GetState() == dsBrowse;
    db::TTable::Edit();
    // Taken when the edit begins: a later Edit() of the same edit (a grid
    // calls it at each cell) keeps what the row held then.
    if (!begins || GetState() != dsEdit) return;
    m_read.clear();
    for (int c = 0; c < FieldCount(); ++c) m_read.append(valueAt(RecNo() - 1, c));
    // The buffer holds the stored row until a field is set.
    m_moveSnapshots = nullptr;
    m_undoTable.clear();
    const QString table = TableName();
    if (holds(table, records::DebtRow::Table)) {
        m_moveSnapshots = snapshotMover<records::DebtRow>(*this);
        m_undoTable = core::dataFile<records::UndoDebtRow>();
    } else if (holds(table, records::BalanceRow::Table)) {
        m_moveSnapshots = snapshotMover<records::BalanceRow>(*this);
        m_undoTable = core::dataFile<records::UndoBalanceRow>();
    } else if (holds(table, records::DebitRow::Table)) {
        m_moveSnapshots = snapshotMover<records::DebitRow>(*this);
        m_undoTable = core::dataFile<records::UndoDebitRow>();
    }
}

const records::MoneyPass &HandEditedMoneyTable::pass()
{
    static const records::MoneyPass p;
    return p;
}

void HandEditedMoneyTable::Post()
{
    const State state = GetState();
    if (state != dsEdit && state != dsInsert) return;
    try {
        {
            // The grid's slots hear of the row once the scope is closed.
            const QSignalBlocker quiet(this);
            const records::MoneyScope writes(pass());
            db::Engine::Transaction tx(db::Engine::global());
            QStringList tables{TableName()};
            if (state == dsEdit && !m_undoTable.isEmpty()) tables << m_undoTable;
            LockTaxpayerTables(tables);
            if (state == dsEdit) {
                if (currentRowDeleted()) throw ChangedRows();
                for (int c = 0; c < FieldCount(); ++c)
                    if (c >= m_read.size() || !same(valueAt(RecNo() - 1, c), m_read[c])) throw ChangedRows();
                PauseAfterCheck();
            }
            db::TTable::Post();
            if (state == dsEdit && m_moveSnapshots) m_moveSnapshots(*this);
            tx.commit();
        }
        emit rowsChanged();
    } catch (const std::exception &e) {
        Cancel();
        if (!onRefused) throw;
        onRefused(e);
    }
}

void HandEditedMoneyTable::Delete()
{
    try {
        {
            const QSignalBlocker quiet(this);
            const records::MoneyScope writes(pass());
            db::Engine::Transaction tx(db::Engine::global());
            LockTaxpayerTables({TableName()});
            db::TTable::Delete();
            tx.commit();
        }
        emit rowsChanged();
    } catch (const std::exception &e) {
        if (!onRefused) throw;
        onRefused(e);
    }
}

} // namespace core
