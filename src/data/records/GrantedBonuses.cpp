// The bonuses granted this year, read from the receipt lines and the
// set-off marks of the undo snapshots.
#include "data/records/GrantedBonuses.h"
#include "data/records/Chitante.h"
#include "data/records/RowIO.h"
#include "data/records/TableScan.h"
#include "data/records/Undel.h"
#include "platform/db/Value.h"
#include <algorithm>
#include <limits>
#include <optional>

namespace records {

namespace {

db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }

// A receipt line that granted its group's bonus this year.
bool grants(const ReceiptLine &l, const QDate &since) { return l.reducere > 0 && l.datai >= since; }

// A snapshot row that marks a set-off's bonus.
bool marks(const UndoBalanceRow &u) { return u.idres < 0 && u.reduc > 0; }

} // namespace

GrantedBonuses readGrantedBonuses(const GrantedBonusTables &t, qint64 idgos)
{
    GrantedBonuses out;
    if (!t.receipts.isEmpty())
        for (const ReceiptLine &l :
             select<ReceiptLine>(t.receipts, QStringLiteral("IDGOS=? AND REDUCERE>0 AND DATAI>=?"),
                                 {num(idgos), db::Value::fromDate(t.since)}))
            out.groups.insert(l.grupa);
    if (!t.balanceUndo.isEmpty())
        for (const UndoBalanceRow &u :
             select<UndoBalanceRow>(t.balanceUndo, QStringLiteral("IDGOS=? AND IDRES<0 AND REDUC>0"), {num(idgos)}))
            out.balances.insert(-u.idres);
    return out;
}

GrantedBonusIndex::GrantedBonusIndex(const GrantedBonusTables &t, const QSet<qint64> *only)
{
    auto wanted = [only](qint64 idgos) { return !only || only->contains(idgos); };
    if (!t.receipts.isEmpty()) {
        static const ColumnSet<ReceiptLine> probe{"IDGOS", "DATAI", "GRUPA", "REDUCERE"};
        std::optional<RowReader<ReceiptLine>> reader;
        scanTable(t.receipts, [&](db::TDataSet &ds) {
            if (!reader) reader.emplace(ds);
            const ReceiptLine l = reader->read(probe);
            if (!l.idgos || !grants(l, t.since) || !wanted(*l.idgos)) return;
            int g = int(m_groups.indexOf(l.grupa));
            if (g < 0) {
                g = int(m_groups.size());
                m_groups << l.grupa;
            }
            m_byGroup.push_back({*l.idgos, g});
        });
    }
    if (!t.balanceUndo.isEmpty()) {
        static const ColumnSet<UndoBalanceRow> probe{"IDGOS", "IDRES", "REDUC"};
        std::optional<RowReader<UndoBalanceRow>> reader;
        scanTable(t.balanceUndo, [&](db::TDataSet &ds) {
            if (!reader) reader.emplace(ds);
            const UndoBalanceRow u = reader->read(probe);
            if (marks(u) && wanted(u.idgos)) m_byBalance.push_back({u.idgos, -u.idres});
        });
    }
    std::sort(m_byGroup.begin(), m_byGroup.end());
    m_byGroup.erase(std::unique(m_byGroup.begin(), m_byGroup.end()), m_byGroup.end());
    m_byGroup.shrink_to_fit();
    std::sort(m_byBalance.begin(), m_byBalance.end());
    m_byBalance.shrink_to_fit();
}

GrantedBonuses GrantedBonusIndex::of(qint64 idgos) const
{
    GrantedBonuses out;
    for (auto at = std::lower_bound(m_byGroup.begin(), m_byGroup.end(), std::pair<qint64, int>{idgos, 0});
         at != m_byGroup.end() && at->first == idgos; ++at)
        out.groups.insert(m_groups[at->second]);
    for (auto at = std::lower_bound(m_byBalance.begin(), m_byBalance.end(),
                                    std::pair<qint64, qint64>{idgos, std::numeric_limits<qint64>::min()});
         at != m_byBalance.end() && at->first == idgos; ++at)
        out.balances.insert(at->second);
    return out;
}

} // namespace records
