// The amount tables read once, grouped by taxpayer.
#include "data/records/TaxpayerRows.h"
#include "data/records/RowIO.h"
#include "data/records/TableScan.h"
#include "platform/FileResolve.h"
#include "platform/db/Engine.h"
#include <optional>

namespace records {

namespace {

// Up to this many taxpayers a selection is read by one query each.
constexpr int FewTaxpayers = 8;

QString tableIn(const QString &folder, const char *name)
{
    const QString path = platform::resolveIn(folder, QLatin1String(name));
    return db::Engine::global().tableExists(path) ? path : QString();
}

QString andTaxpayer(const QString &where)
{
    return where.isEmpty() ? QStringLiteral("IDGOS=?") : QStringLiteral("IDGOS=? AND (") + where + QLatin1Char(')');
}

// The rows of a table kept: a table with a condition through a query, one
// without scanned, each record's probe columns read first and the whole
// row only when they keep it.
template <class Row, class Put>
void readGrouped(const QString &path, const QString &where, const QSet<qint64> *only,
                 const std::function<bool(const Row &)> &keep, const ColumnSet<Row> &probe, Put put)
{
    if (path.isEmpty()) return;
    const auto kept = [&](const Row &r) { return (!only || only->contains(r.idgos)) && (!keep || keep(r)); };
    if (!where.isEmpty()) {
        detail::forEachRecord(path, where, {}, {}, [&](db::TDataSet &ds) {
            Row r = read<Row>(ds);
            if (kept(r)) put(std::move(r));
        });
        return;
    }
    std::optional<RowReader<Row>> reader;
    scanTable(path, [&](db::TDataSet &ds) {
        if (!reader) reader.emplace(ds);
        if (kept(reader->read(probe))) put(reader->read());
    });
}

} // namespace

AmountTables AmountTables::inFolder(const QString &folder)
{
    AmountTables t;
    t.balances = tableIn(folder, BalanceRow::Table);
    t.debts = tableIn(folder, DebtRow::Table);
    t.debits = tableIn(folder, DebitRow::Table);
    return t;
}

TaxpayerRows readTaxpayerRows(const AmountTables &t, qint64 idgos)
{
    TaxpayerRows out;
    const QVector<db::Value> id = {db::Value::fromNumber(double(idgos))};
    if (!t.balances.isEmpty()) out.balances = select<BalanceRow>(t.balances, andTaxpayer(t.balancesWhere), id);
    if (!t.debts.isEmpty()) out.debts = select<DebtRow>(t.debts, andTaxpayer(t.debtsWhere), id);
    if (t.keepDebt) out.debts.removeIf([&](const DebtRow &d) { return !t.keepDebt(d); });
    if (!t.debits.isEmpty()) out.debits = select<DebitRow>(t.debits, andTaxpayer(t.debitsWhere), id);
    return out;
}

RowsByTaxpayer::RowsByTaxpayer(const AmountTables &t, const QSet<qint64> *only)
{
    if (only && only->size() <= FewTaxpayers) {
        for (qint64 id : *only) m_rows.insert(id, readTaxpayerRows(t, id));
        return;
    }
    static const ColumnSet<BalanceRow> balanceProbe{"IDGOS"};
    static const ColumnSet<DebtRow> debtProbe{"IDGOS", "DINDATA", "GRUPA", "SUMA", "REST", "REDUC"};
    static const ColumnSet<DebitRow> debitProbe{"IDGOS"};
    readGrouped<BalanceRow>(t.balances, t.balancesWhere, only, {}, balanceProbe,
                            [&](BalanceRow &&r) { m_rows[r.idgos].balances.append(std::move(r)); });
    readGrouped<DebtRow>(t.debts, t.debtsWhere, only, t.keepDebt, debtProbe,
                         [&](DebtRow &&r) { m_rows[r.idgos].debts.append(std::move(r)); });
    readGrouped<DebitRow>(t.debits, t.debitsWhere, only, {}, debitProbe,
                          [&](DebitRow &&r) { m_rows[r.idgos].debits.append(std::move(r)); });
}

const TaxpayerRows &RowsByTaxpayer::of(qint64 idgos) const
{
    static const TaxpayerRows none;
    const auto it = m_rows.constFind(idgos);
    return it == m_rows.constEnd() ? none : *it;
}

} // namespace records
