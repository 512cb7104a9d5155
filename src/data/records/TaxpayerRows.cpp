// The amount tables indexed by taxpayer once, then read a batch of
// taxpayers at a time.
#include "data/records/TaxpayerRows.h"
#include "data/records/RowIO.h"
#include "data/records/TableScan.h"
#include "platform/FileResolve.h"
#include "platform/db/Engine.h"
#include "platform/db/TableReader.h"
#include <algorithm>
#include <iterator>
#include <optional>

namespace records {

namespace {

// Up to this many taxpayers a selection is read by one query each.
constexpr int FewTaxpayers = 8;
// A batch of taxpayers read together holds about this many rows, and at
// most this many taxpayers.
constexpr size_t BatchRows = 4096;
constexpr qsizetype BatchTaxpayers = 1024;

QString tableIn(const QString &folder, const char *name)
{
    const QString path = platform::resolveIn(folder, QLatin1String(name));
    return db::Engine::global().tableExists(path) ? path : QString();
}

const QString ByTaxpayer = QStringLiteral("IDGOS=?");

// What the indexes read of each record: its taxpayer, and what keepDebt
// judges a debt line on.
const ColumnSet<BalanceRow> &balanceProbe()
{
    static const ColumnSet<BalanceRow> probe{"IDGOS"};
    return probe;
}
const ColumnSet<DebtRow> &debtProbe()
{
    static const ColumnSet<DebtRow> probe{"IDGOS", "DINDATA", "GRUPA", "SUMA", "REST", "REDUC"};
    return probe;
}
const ColumnSet<DebitRow> &debitProbe()
{
    static const ColumnSet<DebitRow> probe{"IDGOS"};
    return probe;
}

// Every table the rows and the bonuses are read from.
QStringList pathsOf(const AmountTables &t)
{
    return {t.balances, t.debts, t.debits, t.granted.receipts, t.granted.balanceUndo};
}

// The index over entries (taxpayer, record) sorted by both.
template <class Index>
void setEntries(Index &x, const std::vector<std::pair<qint64, int>> &entries)
{
    x.ids.clear();
    x.starts.clear();
    x.records.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].first != entries[i - 1].first) {
            x.ids.push_back(entries[i].first);
            x.starts.push_back(quint32(i));
        }
        x.records[i] = entries[i].second;
    }
    x.starts.push_back(quint32(x.records.size()));
    x.ids.shrink_to_fit();
    x.starts.shrink_to_fit();
    x.records.shrink_to_fit();
}

// The record numbers of a table's rows kept, by taxpayer: each record's
// probe columns read, no row held. A table kept in taxpayer order gives its
// runs as they come; another is sorted.
template <class Row, class Index>
Index indexTable(const QString &path, const QSet<qint64> *only, const std::function<bool(const Row &)> &keep,
                 const ColumnSet<Row> &probe)
{
    Index x;
    x.path = path;
    if (path.isEmpty()) return x;
    const ReadMoment held({path});
    x.at = held.table(path)->state();
    std::optional<RowReader<Row>> reader;
    std::vector<qint64> owners; // of each record kept, only once the order breaks
    bool ordered = true;
    scanTable(path, [&](int record, db::TDataSet &ds) {
        if (!reader) reader.emplace(ds);
        const Row r = reader->read(probe);
        if ((only && !only->contains(r.idgos)) || (keep && !keep(r))) return;
        if (ordered && (x.ids.empty() || r.idgos != x.ids.back())) {
            if (!x.ids.empty() && r.idgos < x.ids.back()) {
                ordered = false;
                owners.reserve(x.records.capacity());
                for (size_t i = 0; i < x.ids.size(); ++i) {
                    const size_t end = i + 1 < x.ids.size() ? x.starts[i + 1] : x.records.size();
                    owners.insert(owners.end(), end - x.starts[i], x.ids[i]);
                }
            } else {
                x.ids.push_back(r.idgos);
                x.starts.push_back(quint32(x.records.size()));
            }
        }
        if (!ordered) owners.push_back(r.idgos);
        x.records.push_back(record);
    });
    if (ordered) {
        x.starts.push_back(quint32(x.records.size()));
        x.ids.shrink_to_fit();
        x.starts.shrink_to_fit();
        x.records.shrink_to_fit();
        return x;
    }
    std::vector<std::pair<qint64, int>> entries(x.records.size());
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = {owners[i], x.records[i]};
    owners = {};
    std::sort(entries.begin(), entries.end());
    setEntries(x, entries);
    return x;
}

// The index brought to the table as `held` holds it: the records changed
// since read again and put under the taxpayer they have now (or left out),
// or the table indexed again when its change log cannot tell.
template <class Row, class Index>
void bringForward(Index &x, const ReadMoment &held, const QSet<qint64> *only,
                  const std::function<bool(const Row &)> &keep, const ColumnSet<Row> &probe)
{
    if (x.path.isEmpty()) return;
    const TableChanges changes = changesSince(held.table(x.path), x.at);
    if (changes.kind == TableChanges::None) return;
    if (changes.kind == TableChanges::Whole) {
        x = indexTable<Row, Index>(x.path, only, keep, probe);
        return;
    }
    const std::vector<int> &records = changes.records;
    std::vector<std::pair<qint64, int>> fresh;
    std::optional<RowReader<Row>> reader;
    readTableRecords(x.path, records, [&](int record, db::TDataSet &ds) {
        if (!reader) reader.emplace(ds);
        const Row r = reader->read(probe);
        if ((!only || only->contains(r.idgos)) && (!keep || keep(r))) fresh.push_back({r.idgos, record});
    });
    std::sort(fresh.begin(), fresh.end());
    std::vector<std::pair<qint64, int>> kept;
    kept.reserve(x.records.size());
    for (size_t i = 0; i + 1 < x.starts.size(); ++i)
        for (size_t k = x.starts[i]; k < x.starts[i + 1]; ++k)
            if (!std::binary_search(records.begin(), records.end(), x.records[k]))
                kept.push_back({x.ids[i], x.records[k]});
    std::vector<std::pair<qint64, int>> entries;
    entries.reserve(kept.size() + fresh.size());
    std::merge(kept.begin(), kept.end(), fresh.begin(), fresh.end(), std::back_inserter(entries));
    setEntries(x, entries);
}

// Reads the records of `wanted` (record, taxpayer; by record) and hands
// each row still of its taxpayer and kept to put.
template <class Row, class Put>
void readWanted(const QString &path, const std::vector<std::pair<int, qint64>> &wanted,
                const std::function<bool(const Row &)> &keep, Put put)
{
    if (wanted.empty()) return;
    std::vector<int> records;
    records.reserve(wanted.size());
    for (const auto &w : wanted) records.push_back(w.first);
    std::optional<RowReader<Row>> reader;
    size_t at = 0;
    readTableRecords(path, records, [&](int record, db::TDataSet &ds) {
        while (wanted[at].first != record) ++at;
        if (!reader) reader.emplace(ds);
        Row r = reader->read();
        if (r.idgos == wanted[at].second && (!keep || keep(r))) put(std::move(r));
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
    const ReadMoment held(pathsOf(t));
    const QVector<db::Value> id = {db::Value::fromNumber(double(idgos))};
    if (!t.balances.isEmpty()) out.balances = select<BalanceRow>(t.balances, ByTaxpayer, id);
    if (!t.debts.isEmpty()) out.debts = select<DebtRow>(t.debts, ByTaxpayer, id);
    if (t.keepDebt) out.debts.removeIf([&](const DebtRow &d) { return !t.keepDebt(d); });
    if (!t.debits.isEmpty()) out.debits = select<DebitRow>(t.debits, ByTaxpayer, id);
    if (!t.granted.isEmpty()) out.granted = readGrantedBonuses(t.granted, idgos);
    return out;
}

std::pair<size_t, size_t> RowsByTaxpayer::Index::range(qint64 idgos) const
{
    const auto at = std::lower_bound(ids.begin(), ids.end(), idgos);
    if (at == ids.end() || *at != idgos) return {0, 0};
    const size_t i = size_t(at - ids.begin());
    return {starts[i], starts[i + 1]};
}

RowsByTaxpayer::RowsByTaxpayer(const AmountTables &t, const QSet<qint64> *only) : m_tables(t)
{
    if (only && only->size() <= FewTaxpayers) {
        m_fewOnly = true;
        const ReadMoment held(pathsOf(t));
        for (qint64 id : *only) m_few.insert(id, readTaxpayerRows(t, id));
        return;
    }
    if (only) m_only = *only;
    m_balances = indexTable<BalanceRow, Index>(t.balances, only, {}, balanceProbe());
    m_debts = indexTable<DebtRow, Index>(t.debts, only, t.keepDebt, debtProbe());
    m_debits = indexTable<DebitRow, Index>(t.debits, only, {}, debitProbe());
    if (!t.granted.isEmpty()) m_granted = GrantedBonusIndex(t.granted, only);
    // With no order given, the taxpayers are walked by number.
    std::vector<qint64> ids;
    ids.reserve(m_balances.ids.size() + m_debts.ids.size() + m_debits.ids.size());
    for (const Index *x : {&m_balances, &m_debts, &m_debits}) ids.insert(ids.end(), x->ids.begin(), x->ids.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    m_order = QVector<qint64>(ids.begin(), ids.end());
    m_ordered = true;
}

RowsByTaxpayer::RowsByTaxpayer(const AmountTables &t, QVector<qint64> order) : RowsByTaxpayer(t)
{
    m_order = std::move(order);
    m_ordered = false;
}

bool RowsByTaxpayer::has(qint64 idgos) const
{
    if (m_fewOnly) {
        const auto it = m_few.constFind(idgos);
        return it != m_few.constEnd() && (!it->balances.isEmpty() || !it->debts.isEmpty() || !it->debits.isEmpty());
    }
    for (const Index *x : {&m_balances, &m_debts, &m_debits}) {
        const auto r = x->range(idgos);
        if (r.first != r.second) return true;
    }
    return false;
}

const TaxpayerRows &RowsByTaxpayer::of(qint64 idgos) const
{
    static const TaxpayerRows none;
    if (m_fewOnly) {
        const auto it = m_few.constFind(idgos);
        return it == m_few.constEnd() ? none : *it;
    }
    auto it = m_batch.constFind(idgos);
    if (it != m_batch.constEnd()) {
        ++m_asked;
        return *it;
    }
    // The batch starts at the taxpayer asked for: where the walk stands,
    // else found by number; a taxpayer out of the order given is read alone.
    qsizetype start = -1;
    if (m_next < m_order.size() && m_order[m_next] == idgos) start = m_next;
    else if (m_ordered) {
        const auto at = std::lower_bound(m_order.begin(), m_order.end(), idgos);
        if (at == m_order.end() || *at != idgos) return none; // no rows
        start = at - m_order.begin();
    }
    // A walk that asks for at most half of a batch's taxpayers gets
    // smaller batches, one that asks for more larger ones again.
    if (!m_batch.isEmpty())
        m_batchTaxpayers = m_asked * 2 <= m_batch.size() ? qMax<qsizetype>(1, m_batchTaxpayers / 2)
                                                         : qMin(BatchTaxpayers, m_batchTaxpayers * 2);
    m_asked = 1;
    QVector<qint64> ids;
    if (start < 0) ids << idgos;
    else {
        size_t rows = 0;
        qsizetype end = start;
        while (end < m_order.size() && (end == start || (rows < BatchRows && end - start < m_batchTaxpayers))) {
            const qint64 id = m_order[end++];
            for (const Index *x : {&m_balances, &m_debts, &m_debits}) {
                const auto r = x->range(id);
                rows += r.second - r.first;
            }
            ids << id;
        }
        m_next = end;
    }
    load(ids);
    it = m_batch.constFind(idgos);
    return it == m_batch.constEnd() ? none : *it;
}

void RowsByTaxpayer::load(const QVector<qint64> &ids) const
{
    m_batch.clear();
    for (qint64 id : ids) m_batch.insert(id, {});
    // The indexes brought to this moment, then the batch read at it.
    const ReadMoment held(pathsOf(m_tables));
    const QSet<qint64> *only = m_only ? &*m_only : nullptr;
    bringForward<BalanceRow>(m_balances, held, only, {}, balanceProbe());
    bringForward<DebtRow>(m_debts, held, only, m_tables.keepDebt, debtProbe());
    bringForward<DebitRow>(m_debits, held, only, {}, debitProbe());
    if (!m_tables.granted.isEmpty()) m_granted.catchUp(held);
    auto wanted = [&](const Index &x) {
        std::vector<std::pair<int, qint64>> out;
        for (qint64 id : ids) {
            const auto r = x.range(id);
            for (size_t i = r.first; i < r.second; ++i) out.push_back({x.records[i], id});
        }
        if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
        return out;
    };
    readWanted<BalanceRow>(m_balances.path, wanted(m_balances), {},
                           [&](BalanceRow &&r) { m_batch[r.idgos].balances.append(std::move(r)); });
    readWanted<DebtRow>(m_debts.path, wanted(m_debts), m_tables.keepDebt,
                        [&](DebtRow &&r) { m_batch[r.idgos].debts.append(std::move(r)); });
    readWanted<DebitRow>(m_debits.path, wanted(m_debits), {},
                         [&](DebitRow &&r) { m_batch[r.idgos].debits.append(std::move(r)); });
    if (!m_tables.granted.isEmpty())
        for (qint64 id : ids) m_batch[id].granted = m_granted.of(id);
}

} // namespace records
