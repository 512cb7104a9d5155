// The bonuses granted this year, read from the receipt lines and the
// set-off marks of the undo snapshots.
#include "data/records/GrantedBonuses.h"
#include "data/records/Chitante.h"
#include "data/records/RowIO.h"
#include "data/records/TableScan.h"
#include "data/records/Undel.h"
#include "platform/db/TableReader.h"
#include "platform/db/Value.h"
#include <algorithm>
#include <limits>
#include <optional>

namespace records {

namespace {

// Finds which groups and which balances of a taxpayer already had a bonus, in two ways that apply
// the same conditions. readGrantedBonuses queries the tables for one taxpayer; GrantedBonusIndex
// reads them once into sorted entries and answers many taxpayers from memory. After the tables
// change, catchUp has to run before of() can reflect it. A table with an empty path is skipped and
// adds nothing.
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
    // A mark holds the balance's id negated: IDRES -7 stands for balance 7. Rows with a positive
    // IDRES are not marks.
    if (!t.balanceUndo.isEmpty())
        for (const UndoBalanceRow &u :
             select<UndoBalanceRow>(t.balanceUndo, QStringLiteral("IDGOS=? AND IDRES<0 AND REDUC>0"), {num(idgos)}))
            out.balances.insert(-u.idres);
    return out;
}

GrantedBonusIndex::GrantedBonusIndex(const GrantedBonusTables &t, const QSet<qint64> *only) : m_tables(t)
{
    // A null set means every taxpayer, whereas an empty one would leave the index without entries.
    if (only) m_only = *only;
    m_receipts.path = t.receipts;
    m_marks.path = t.balanceUndo;
    for (Part *p : {&m_receipts, &m_marks}) read(*p, nullptr);
}

// Without a record list the whole table is read afresh; with one, only those records are read and
// added, so the caller must first have removed their old entries.
void GrantedBonusIndex::read(Part &part, const std::vector<int> *records)
{
    if (part.path.isEmpty()) return;
    auto wanted = [this](qint64 idgos) { return !m_only || m_only->contains(idgos); };
    std::function<void(int, db::TDataSet &)> each;
    std::optional<RowReader<ReceiptLine>> lines;
    std::optional<RowReader<UndoBalanceRow>> undo;
    if (&part == &m_receipts) {
        // The group's text is read only of a line that granted a bonus.
        static const ColumnSet<ReceiptLine> probe{"IDGOS", "DATAI", "REDUCERE"}, group{"GRUPA"};
        each = [&](int record, db::TDataSet &ds) {
            if (!lines) lines.emplace(ds);
            const ReceiptLine l = lines->read(probe);
            if (!l.idgos || !grants(l, m_tables.since) || !wanted(*l.idgos)) return;
            const QString grupa = lines->read(group).grupa;
            qsizetype g = m_groups.indexOf(grupa);
            // Entries hold the group's position in m_groups instead of its text. The list only
            // grows, so positions in older entries stay valid.
            if (g < 0) {
                g = m_groups.size();
                m_groups << grupa;
            }
            part.entries.push_back({*l.idgos, qint64(g), record});
        };
    } else {
        static const ColumnSet<UndoBalanceRow> probe{"IDGOS", "IDRES", "REDUC"};
        each = [&](int record, db::TDataSet &ds) {
            if (!undo) undo.emplace(ds);
            const UndoBalanceRow u = undo->read(probe);
            if (marks(u) && wanted(u.idgos)) part.entries.push_back({u.idgos, -u.idres, record});
        };
    }
    if (records) readTableRecords(part.path, *records, each);
    else {
        const ReadMoment held({part.path});
        // The state is taken under the same ReadMoment as the scan; catchUp later measures changes
        // from it.
        part.at = held.table(part.path)->state();
        part.entries.clear();
        scanTable(part.path, each);
    }
    // The order by taxpayer is what the binary search in of() relies on, so it is restored after a
    // partial read too.
    std::sort(part.entries.begin(), part.entries.end());
    part.entries.shrink_to_fit();
}

void GrantedBonusIndex::catchUp(const ReadMoment &held)
{
    for (Part *p : {&m_receipts, &m_marks}) {
        if (p->path.isEmpty()) continue;
        const TableChanges changes = changesSince(held.table(p->path), p->at);
        if (changes.kind == TableChanges::Whole) read(*p, nullptr);
        if (changes.kind != TableChanges::Records) continue;
        // Entries of changed records go first, then the records are read again: a line that no
        // longer grants a bonus simply does not return, and one that still does is not entered
        // twice.
        std::erase_if(p->entries, [&](const auto &e) {
            return std::binary_search(changes.records.begin(), changes.records.end(), std::get<2>(e));
        });
        read(*p, &changes.records);
    }
}

GrantedBonuses GrantedBonusIndex::of(qint64 idgos) const
{
    GrantedBonuses out;
    for (const Part *p : {&m_receipts, &m_marks})
        for (auto at = std::lower_bound(p->entries.begin(), p->entries.end(),
                                        std::tuple<qint64, qint64, int>{idgos, std::numeric_limits<qint64>::min(), 0});
             at != p->entries.end() && std::get<0>(*at) == idgos; ++at) {
            if (p == &m_receipts) out.groups.insert(m_groups[std::get<1>(*at)]);
            else out.balances.insert(std::get<1>(*at));
        }
    return out;
}

} // namespace records
