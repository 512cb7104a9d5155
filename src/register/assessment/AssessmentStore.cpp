// Table access of the assessment.
#include "register/assessment/AssessmentStore.h"
#include "core/AppState.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "register/TableImage.h"
#include "core/money/TaxpayerMoney.h"
#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <tuple>
#include <type_traits>

namespace reg {

using records::BalanceRow;
using records::DebtRow;
using records::ExemptionRow;

namespace {

db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }

// The values of a row as records::values gives them, without the column
// names, which are the same for every row of a table.
class RowValues {
public:
    // A visitor for records::columns: it drops the column name and appends the value, so the
    // values come in visiting order and pair by position with records::columnNames of the same row
    // type.
    explicit RowValues(QVector<db::Value> &out) : m_out(out) {}
    void operator()(const char *, const QString &m) { m_out.append(db::Value::fromText(m)); }
    void operator()(const char *, const QDate &m) { m_out.append(db::Value::fromDate(m)); }
    void operator()(const char *, qint64 m) { m_out.append(db::Value::fromNumber(double(m))); }
    // Without this overload an int would fit the qint64 and the long double one equally well and
    // the call would not compile.
    void operator()(const char *c, int m) { (*this)(c, qint64(m)); }
    void operator()(const char *, long double m) { m_out.append(db::Value::fromNumber(double(m))); }
    void operator()(const char *, Currency m) { m_out.append(db::Value::fromNumber(m.toDouble())); }
    void operator()(const char *, const std::optional<qint64> &m)
    {
        m_out.append(m ? db::Value::fromNumber(double(*m)) : db::Value::null());
    }
private:
    QVector<db::Value> &m_out;
};

template <class Row>
QVector<db::Value> rowValues(const Row &r, int columns)
{
    QVector<db::Value> out;
    out.reserve(columns);
    records::columns(r, RowValues(out));
    return out;
}

// The taxpayer's rows of the row's table.
template <class Row>
QVector<Row> ofTaxpayer(qint64 idgos)
{
    return records::select<Row>(core::dataFile<Row>(), QStringLiteral("IDGOS=?"), {num(idgos)});
}

} // namespace

// Gives the first of count ids that follow one another; the caller numbers its rows from it.
qint64 IdSource::take(const QString &key, int count)
{
    Range &r = m_ranges[key];
    // With m_block 10 and the limit not reached: a first request for 3 takes 10 ids and leaves 7;
    // a request for 8 does not fit, so the 7 are given back and a block of 20 is taken. A request
    // larger than the block takes exactly its own size. With m_block 1 the blocks do not grow.
    if (r.end - r.next < count) {
        // Each block of a counter twice the one before (up to a limit): a
        // long run takes its ids in a few steps of the settings file.
        r.block = r.block == 0 || m_block <= 1 ? m_block : std::min(2 * r.block, std::max(m_block, MaxBlock));
        const int n = qMax(count, r.block);
        m_taken.keepBelow(QStringLiteral("SERVER"), key, r.next); // the unused end goes back
        r.next = m_taken.take(QStringLiteral("SERVER"), key, n);
        r.end = r.next + n;
    }
    const qint64 first = r.next;
    r.next += count;
    return first;
}

// Gives back the unused end of each range, as take does when it changes blocks; the ids handed out
// lie below next.
IdSource::~IdSource()
{
    for (auto it = m_ranges.cbegin(); it != m_ranges.cend(); ++it)
        m_taken.keepBelow(QStringLiteral("SERVER"), it.key(), it->next);
}

QStringList AssessmentStore::tables() { return core::MoneyTables::assessment().files(); }

void AssessmentStore::lockTables(int timeoutMs) { core::MoneyTables::assessment().lock(timeoutMs); }

QVector<DebtRow> AssessmentStore::readDebtLines(qint64 idgos) { return ofTaxpayer<DebtRow>(idgos); }

QVector<BalanceRow> AssessmentStore::readBalances(qint64 idgos) { return ofTaxpayer<BalanceRow>(idgos); }

QVector<ExemptionRow> AssessmentStore::readExemptions(qint64 idgos) { return ofTaxpayer<ExemptionRow>(idgos); }

// Read by query, the undo rows come without record numbers: debtUndoAt and balanceUndoAt stay
// empty, and by that write knows to move the snapshots one by one.
TaxpayerRows AssessmentStore::readRows(qint64 idgos)
{
    TaxpayerRows r;
    r.debtLines = readDebtLines(idgos);
    r.balances = readBalances(idgos);
    r.exemptions = readExemptions(idgos);
    r.debtUndo = ofTaxpayer<records::UndoDebtRow>(idgos);
    r.balanceUndo = ofTaxpayer<records::UndoBalanceRow>(idgos);
    return r;
}

QStringList TownRows::files()
{
    // In the order of the enum; made once, asked for taxpayer by taxpayer.
    static const QStringList names{QLatin1String(DebtRow::Table), QLatin1String(BalanceRow::Table),
                                   QLatin1String(ExemptionRow::Table), QLatin1String(records::UndoDebtRow::Table),
                                   QLatin1String(records::UndoBalanceRow::Table)};
    return names;
}

TownRows::TownRows(const QSet<qint64> &taxpayers)
{
    auto slotOf = std::make_shared<TaxpayerSlots>();
    // size() is read before the insert, so the slots run 0, 1, 2 without gaps.
    for (qint64 id : taxpayers) slotOf->insert(id, int(slotOf->size()));
    TownScan scan(files(), false, {});
    read(slotOf, scan);
}

// Indexes the five tables with the same slots, so one slot number finds a taxpayer in each of
// them. On False the tables after the failing one are not filled.
bool TownRows::read(const std::shared_ptr<const TaxpayerSlots> &slotOf, TownScan &scan)
{
    m_slotOf = slotOf;
    const QStringList names = files();
    for (int t = 0; t < TableCount; ++t) {
        // The tables the run writes by taxpayer are cached page by page, and
        // those it writes through statements get the engine's lookups (the
        // undo snapshots are written where the pass found them).
        const bool lookups = t != DebtUndo && t != BalanceUndo;
        scan.readPageByPage(names[t]);
        if (!scan.index(names[t], slotOf, TableIndex::Pick::All, TableIndex::Owner::Exact, m_tables[t], lookups))
            return false;
        const TableImage &image = m_tables[t].image();
        // Rows cannot be tied to a taxpayer without this field, so the read stops here with the
        // file's path.
        if (image.field(QStringLiteral("IDGOS")) < 0)
            throw db::DbError(QCoreApplication::translate("register", "%1: field IDGOS not found").arg(image.path()));
    }
    return true;
}

TaxpayerRows TownRows::of(qint64 idgos) const
{
    // The fallback fills all of r anew, so rows left by a broken-off tryOf do not mix in; its rows
    // come without record numbers.
    TaxpayerRows r;
    if (!tryOf(idgos, r)) r = AssessmentStore::readRows(idgos);
    return r;
}

struct TownRows::Reader::Tables {
    // The reader of Row over table t's records from `first`, made once for
    // the image.
    template <class Row>
    const records::RowReader<Row> &over(int t, const TableImage &image, const char *first, int count)
    {
        auto &reader = std::get<std::optional<records::RowReader<Row>>>(readers);
        // The dataset is made anew when the image's serial differs from the one it was built over.
        // The reader was made over the old dataset, so it is dropped before that dataset is
        // replaced.
        if (!rows[t] || images[t] != image.serial()) {
            reader.reset();
            rows[t] = std::make_unique<RecordRows>(image);
            images[t] = image.serial();
        }
        rows[t]->setRecords(first, count);
        if (!reader) reader.emplace(*rows[t]);
        return *reader;
    }
    // One buffer for all tables: the datasets are set on its bytes, so rows must be decoded before
    // the next table's records are loaded.
    QByteArray bytes;
    std::unique_ptr<RecordRows> rows[TableCount];
    quint64 images[TableCount] = {}; // the image each dataset is over
    std::tuple<std::optional<records::RowReader<DebtRow>>, std::optional<records::RowReader<BalanceRow>>,
               std::optional<records::RowReader<ExemptionRow>>, std::optional<records::RowReader<records::UndoDebtRow>>,
               std::optional<records::RowReader<records::UndoBalanceRow>>>
        readers;
};

// Constructor and destructor are defined here because Tables is complete only at this point, and
// its unique_ptr needs the full type.
TownRows::Reader::Reader() : m_tables(std::make_unique<Tables>()) {}
TownRows::Reader::~Reader() = default;

bool TownRows::tryOf(qint64 idgos, TaxpayerRows &r) const
{
    // Serves a single call; a caller with many taxpayers can pass its own Reader, which keeps the
    // datasets and readers between calls.
    Reader reader;
    return tryOf(idgos, r, reader);
}

bool TownRows::tryOf(qint64 idgos, TaxpayerRows &r, Reader &reader, Snapshots snapshots) const
{
    r = TaxpayerRows();
    const int slot = m_slotOf ? m_slotOf->value(idgos, -1) : -1;
    // An id without a slot gives empty rows and True, just like a taxpayer who has no rows; False
    // is kept for records that could not be read.
    if (slot < 0) return true;
    // The record numbers of the slot's records of table t.
    auto numbers = [&](int t, QVector<int> &out) {
        const int n = m_tables[t].count(slot);
        const quint32 *records = n > 0 ? m_tables[t].records(slot) : nullptr;
        for (int i = 0; i < n; ++i) out.append(int(records[i]));
        return true;
    };
    // Each row of table t read as a Row (the tag's type) and given to take.
    auto each = [&](int t, auto tag, const auto &take) {
        using Row = typename decltype(tag)::type;
        const TableIndex &index = m_tables[t];
        const int n = index.count(slot);
        if (n == 0) return true;
        Reader::Tables &kept = *reader.m_tables;
        // A failed read ends the && chain below, so r may be left half filled.
        if (!index.read(slot, kept.bytes)) return false;
        const records::RowReader<Row> &rowReader = kept.over<Row>(t, index.image(), kept.bytes.constData(), n);
        RecordRows &rows = *kept.rows[t];
        for (rows.First(); !rows.Eof(); rows.Next()) take(rowReader.read());
        return true;
    };
    // With Snapshots::Records the undo rows are not decoded, but their record numbers are still
    // collected; empty undo rows with numbers present are how AssessmentChanges recognises this
    // case.
    return each(Debts, std::type_identity<DebtRow>(), [&](DebtRow &&row) { r.debtLines.append(std::move(row)); })
           && each(Balances, std::type_identity<BalanceRow>(),
                   [&](BalanceRow &&row) { r.balances.append(std::move(row)); })
           && each(Exemptions, std::type_identity<ExemptionRow>(),
                   [&](ExemptionRow &&row) { r.exemptions.append(std::move(row)); })
           && (snapshots == Snapshots::Records
               || (each(DebtUndo, std::type_identity<records::UndoDebtRow>(),
                        [&](records::UndoDebtRow &&row) { r.debtUndo.append(row); })
                   && each(BalanceUndo, std::type_identity<records::UndoBalanceRow>(),
                           [&](records::UndoBalanceRow &&row) { r.balanceUndo.append(row); })))
           && numbers(DebtUndo, r.debtUndoAt) && numbers(BalanceUndo, r.balanceUndoAt);
}

// Tells which existing records write may change or delete, by file name. The lists in into grow,
// so several taxpayers can be gathered in one. New rows have no record yet and are left out.
void TownRows::writtenRecords(const AssessmentChanges &c, const TaxpayerRows &rows,
                              QHash<QString, QVector<int>> &into) const
{
    const int slot = m_slotOf ? m_slotOf->value(c.idgos, -1) : -1;
    if (slot < 0) return;
    // The rows decode the slot's records one for one, in the same order.
    auto pick = [&](int t, const auto &rowsOf, auto rowId, const QSet<qint64> &ids) {
        // Rows and records are matched by position, so with different counts no number could be
        // relied on and none is given.
        if (ids.isEmpty() || rowsOf.size() != m_tables[t].count(slot)) return;
        const quint32 *records = m_tables[t].records(slot);
        QVector<int> &out = into[files()[t]];
        for (int i = 0; i < rowsOf.size(); ++i)
            if (ids.contains(rowsOf[i].*rowId)) out.append(int(records[i]));
    };
    QSet<qint64> lines(c.gone.cbegin(), c.gone.cend());
    for (const DebtRow &r : c.changed) lines.insert(r.iddat);
    pick(Debts, rows.debtLines, &DebtRow::iddat, lines);
    QSet<qint64> balances;
    for (const BalanceRow &r : c.changedBalances) balances.insert(r.idres);
    pick(Balances, rows.balances, &BalanceRow::idres, balances);
    // The undo rows that move with them (those that may, when only their
    // records are known).
    if (!c.lineSnapshotsAt.isEmpty()) into[files()[DebtUndo]] += c.lineSnapshotsAt;
    if (!c.balanceSnapshotsAt.isEmpty()) into[files()[BalanceUndo]] += c.balanceSnapshotsAt;
    // The old exemption rows are deleted together before the new one is inserted, so all the
    // taxpayer's records count, whatever they hold.
    if (c.touchExemptions && c.hadExemptions) {
        const int n = m_tables[Exemptions].count(slot);
        const quint32 *records = n > 0 ? m_tables[Exemptions].records(slot) : nullptr;
        QVector<int> &out = into[files()[Exemptions]];
        for (int i = 0; i < n; ++i) out.append(int(records[i]));
    }
}

// Tells whether both reads found the same rows of this taxpayer. Each object numbers its slots for
// itself, so the id is looked up in both.
bool TownRows::sameRecords(qint64 idgos, const TownRows &other) const
{
    const int mine = m_slotOf ? m_slotOf->value(idgos, -1) : -1,
              theirs = other.m_slotOf ? other.m_slotOf->value(idgos, -1) : -1;
    for (int t = 0; t < TableCount; ++t) {
        const TableIndex &a = m_tables[t], &b = other.m_tables[t];
        if (a.count(mine) != b.count(theirs)) return false;
        if (a.count(mine) == 0) continue;
        // Equal checksums are taken as equal contents; the bytes themselves are not compared.
        if (a.image().recordLength() != b.image().recordLength() || a.checksum(mine) != b.checksum(theirs))
            return false;
    }
    return true;
}

// Works out in memory what write is to do, without touching the tables. The ids of the new rows
// are left for write, which is given the IdSource.
AssessmentChanges::AssessmentChanges(qint64 idgos, const taxes::DebtLineSet &lines, const taxes::BalanceSet &balances,
                                     const TaxpayerRows &read, const ExemptionRow &exemption)
    : idgos(idgos), gone(lines.deleted()), changed(lines.updated()), added(lines.inserted()),
      changedBalances(balances.updated()), newBalances(balances.inserted()), hadExemptions(!read.exemptions.isEmpty()),
      exemption(exemption)
{
    const QVector<ExemptionRow> &oldExemptions = read.exemptions;
    // Each changed row a snapshot holds, as read, and the records of the
    // snapshot rows that hold it; with the records only, every changed row
    // and all of them.
    auto held = [](const auto &changedRows, const auto &readRows, auto rowId, const auto &undoRows,
                   const QVector<int> &undoAt, auto undoId, auto &heldRows, QVector<int> &heldAt) {
        // From the record numbers alone it is not known which row a snapshot holds, so every
        // changed row counts as held.
        const bool recordsOnly = undoRows.isEmpty() && !undoAt.isEmpty();
        for (const auto &r : readRows) {
            if (std::none_of(changedRows.begin(), changedRows.end(),
                             [&](const auto &other) { return other.*rowId == r.*rowId; }))
                continue;
            bool any = recordsOnly;
            for (qsizetype i = 0; i < undoRows.size(); ++i) {
                if (undoRows[i].*undoId != r.*rowId) continue;
                any = true;
                if (!undoAt.isEmpty()) heldAt.append(undoAt[i]);
            }
            if (any) heldRows.append(r);
        }
        if (recordsOnly && !heldRows.isEmpty()) heldAt = undoAt;
    };
    held(changed, read.debtLines, &DebtRow::iddat, read.debtUndo, read.debtUndoAt, &records::UndoDebtRow::iddat,
         heldLines, lineSnapshotsAt);
    held(changedBalances, read.balances, &BalanceRow::idres, read.balanceUndo, read.balanceUndoAt,
         &records::UndoBalanceRow::idres, heldBalances, balanceSnapshotsAt);
    // Only a single old row with the same amounts stays. Two equal rows are replaced by one, an
    // old row is deleted when the new total is 0, and with no old row and a total of 0 the table
    // is left alone.
    const bool keepExemption =
        oldExemptions.size() == 1 && exemption.total() > 0 && oldExemptions.first().sameAmounts(exemption);
    touchExemptions = !keepExemption && (!oldExemptions.isEmpty() || exemption.total() > 0);
    this->exemption.idgos = idgos;
    // The values are laid out now, with the ids still to come; write puts IDDAT and IDGOS in by
    // column position. The column names are fetched at the first row, so they stay empty when
    // nothing is added.
    for (const DebtRow &r : added) {
        if (addedColumns.isEmpty()) addedColumns = records::columnNames<DebtRow>();
        addedValues.append(rowValues(r, int(addedColumns.size())));
    }
    for (const BalanceRow &r : newBalances) {
        if (newBalanceColumns.isEmpty()) newBalanceColumns = records::columnNames<BalanceRow>();
        newBalanceValues.append(rowValues(r, int(newBalanceColumns.size())));
    }
}

bool AssessmentChanges::empty() const
{
    return gone.isEmpty() && changed.isEmpty() && added.isEmpty() && newBalances.isEmpty() && changedBalances.isEmpty()
           && !touchExemptions;
}

// Writes what the write calls of a batch put aside, in one transaction. The batch is cleared after
// the commit, so a failure before it leaves the rows there.
void AssessmentStore::append(PendingAppends &later)
{
    db::Engine::Transaction tx(db::Engine::global());
    if (!later.debts.isEmpty())
        core::TaxpayerMoney::appendRows(core::MoneyTables::DebtLines, later.debtColumns, later.debts);
    if (!later.balances.isEmpty())
        core::TaxpayerMoney::appendRows(core::MoneyTables::Balances, later.balanceColumns, later.balances);
    // linesRead and linesNow go in pairs: a row as it was read and the same row as written.
    core::TaxpayerMoney::moveSnapshotsAt(later.linesRead, later.linesNow, later.lineSnapshotsAt);
    core::TaxpayerMoney::moveSnapshotsAt(later.balancesRead, later.balancesNow, later.balanceSnapshotsAt);
    tx.commit();
    later.clear();
}

// With later, new rows and the snapshots known by record are only put aside and reach the tables
// when append is called; changed and deleted rows and exemptions are written at once.
void AssessmentStore::write(AssessmentChanges &c, IdSource &ids, PendingAppends *later)
{
    if (c.empty()) return;
    const qint64 idgos = c.idgos;
    // Ids are taken before the writes; an id left unused by a failure is harmless.
    if (!c.idsSet) {
        // The ids and the taxpayer go in the rows and in their values.
        auto setIds = [&ids, idgos](auto &rows, auto rowId, QVector<QVector<db::Value>> &values,
                                    const QStringList &columns, const QString &key) {
            if (rows.isEmpty()) return;
            // The rows and their laid-out values are numbered alike: from 501, two rows get 501
            // and 502 in both lists, which holds because both were built in the same order.
            const qint64 first = ids.take(key, int(rows.size()));
            qint64 id = first;
            for (auto &r : rows) {
                r.*rowId = id++;
                r.idgos = idgos;
            }
            const int at = columns.indexOf(key), owner = columns.indexOf(QStringLiteral("IDGOS"));
            id = first;
            for (QVector<db::Value> &v : values) {
                v[at] = num(id++);
                v[owner] = num(idgos);
            }
        };
        setIds(c.added, &DebtRow::iddat, c.addedValues, c.addedColumns, QStringLiteral("IDDAT"));
        setIds(c.newBalances, &BalanceRow::idres, c.newBalanceValues, c.newBalanceColumns, QStringLiteral("IDRES"));
        // Only a row that will be inserted uses up an id; a mere deletion takes none.
        if (c.touchExemptions && c.exemption.total() > 0) c.exemption.idscut = ids.take(QStringLiteral("IDSCUT"), 1);
        // A second write of the same changes keeps these ids instead of taking new ones.
        c.idsSet = true;
    }

    // Joins the caller's transaction when there is one (the bulk run).
    db::Engine::Transaction tx(db::Engine::global());
    // The rows found again are written by the taxpayer's money store; the
    // new ones appended here, or put aside for the bulk run's one append.
    const core::TaxpayerMoney money(idgos);
    // Each changed row written, and the undo snapshots that hold it moved
    // with it (a deleted line's stay): one by one when they were read by
    // query, else together where the town read found them, put aside with
    // the batch's others when there is a batch.
    auto rewrite = [&money](const auto &rows, const auto &held, auto rowId, const QVector<int> &at, auto &readLater,
                            auto &nowLater, QVector<int> *atLater, const auto &write) {
        std::remove_cvref_t<decltype(rows)> read, now;
        for (const auto &r : rows) {
            write(r);
            const auto was =
                std::find_if(held.begin(), held.end(), [&](const auto &h) { return h.*rowId == r.*rowId; });
            if (was == held.end()) continue;
            if (at.isEmpty()) {
                money.moveSnapshots(*was, r);
            } else {
                read << *was;
                now << r;
            }
        }
        if (read.isEmpty()) return;
        if (atLater) {
            readLater += read;
            nowLater += now;
            *atLater += at;
        } else {
            core::TaxpayerMoney::moveSnapshotsAt(read, now, at);
        }
    };
    // Without later these only give the reference parameters of rewrite something to bind to; it
    // adds to them only when atLater is set.
    QVector<DebtRow> linesRead, linesNow;
    QVector<BalanceRow> balancesRead, balancesNow;
    for (qint64 id : c.gone) money.removeDebtLine(id);
    rewrite(c.changed, c.heldLines, &DebtRow::iddat, c.lineSnapshotsAt, later ? later->linesRead : linesRead,
            later ? later->linesNow : linesNow, later ? &later->lineSnapshotsAt : nullptr,
            [&](const DebtRow &r) { money.writeDebtLine(r, DebtRow::Recomputed()); });
    if (!c.addedValues.isEmpty()) {
        if (later) {
            // Each taxpayer brings the same column list, as it comes from columnNames, so
            // replacing it does not unsettle the values already gathered.
            later->debtColumns = c.addedColumns;
            later->debts += c.addedValues;
        } else {
            core::TaxpayerMoney::appendRows(core::MoneyTables::DebtLines, c.addedColumns, c.addedValues);
        }
    }

    rewrite(c.changedBalances, c.heldBalances, &BalanceRow::idres, c.balanceSnapshotsAt,
            later ? later->balancesRead : balancesRead, later ? later->balancesNow : balancesNow,
            later ? &later->balanceSnapshotsAt : nullptr,
            [&](const BalanceRow &r) { money.writeBalance(r, BalanceRow::Recomputed()); });
    if (!c.newBalanceValues.isEmpty()) {
        if (later) {
            later->balanceColumns = c.newBalanceColumns;
            later->balances += c.newBalanceValues;
        } else {
            core::TaxpayerMoney::appendRows(core::MoneyTables::Balances, c.newBalanceColumns, c.newBalanceValues);
        }
    }

    // Written at once even in a bulk run: the old rows are deleted, then the new one is inserted
    // unless its total is 0.
    if (c.touchExemptions) {
        const QString scut = core::dataFile<ExemptionRow>();
        if (c.hadExemptions) records::remove(scut, QStringLiteral("IDGOS=?"), {num(idgos)});
        if (c.exemption.total() > 0) records::insert(scut, c.exemption);
    }
    tx.commit();
}

} // namespace reg
