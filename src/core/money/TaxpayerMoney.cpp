// The lock sets, the check, the undo snapshot and the writes of a
// taxpayer's money rows: every write of SoldCalc, Datorii and Debit.
#include "core/money/TaxpayerMoney.h"
#include "data/records/GrantedBonuses.h"
#include "core/AppState.h"
#include "data/records/ChitAnul.h"
#include "data/records/Chitante.h"
#include "data/records/RowIO.h"
#include "data/records/ScVeterani.h"
#include "data/records/TableScan.h"
#include "platform/FileResolve.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/exec/Executor.h"
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace core {

using records::BalanceRow;
using records::DebitRow;
using records::DebtRow;

namespace {

// The engine keeps numbers as doubles, so a whole amount or id passes through here exactly up to
// 2^53 in size. Every key and amount this file binds as a number is made this way.
db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }

// Held in a function-local static, so it exists from the first call whatever the order in which
// other statics are built. PauseAfterCheck runs it and SetPauseAfterCheck replaces it.
std::function<void()> &pause()
{
    static std::function<void()> p;
    return p;
}

// What a clerk's change of a line or debit is checked on: the amounts a
// collection or an assessment moves, and those a change keeps in step.
const records::ColumnSet<DebtRow> &lineAmounts()
{
    // Wider than CollectedDebtLine: a clerk's change or removal is refused if any of these five
    // moved since the row was read, while a change in another column of the row does not refuse
    // it.
    static const records::ColumnSet<DebtRow> set{"SUMA", "REST", "REDUC", "SUMA2", "RESTINI"};
    return set;
}

const records::ColumnSet<DebitRow> &debitAmounts()
{
    static const records::ColumnSet<DebitRow> set{"SUMAINI", "SUMAC"};
    return set;
}

// The whole-number columns of a row, in the order the row lists them (with
// `names`, their names instead).
struct Amounts {
    // Either pointer may be null. The values and the names are gathered by separate passes over
    // columns(), and a place in one list means the same column in the other because both passes go
    // through the same overload.
    QVarLengthArray<qint64, 24> *values = nullptr;
    QStringList *names = nullptr;
    // Chosen only for an exact qint64. An int, a text or a date picks the template below and is
    // skipped, so a column whose member changes type to or from qint64 shifts the places of those
    // after it, in names and values alike.
    void operator()(const char *column, qint64 v)
    {
        if (values) values->append(v);
        if (names) names->append(QLatin1String(column));
    }
    template <class T>
    void operator()(const char *, const T &)
    {
    }
    // Does nothing, so that a text the row spreads over two columns takes no place among the
    // amounts.
    void spread(const char *, const char *, const QString &) {}
};

template <class Row>
QVarLengthArray<qint64, 24> amountsOf(const Row &r)
{
    // The visitor is a temporary, but it holds a pointer to this array, so what it appends stays
    // here. Up to 24 amounts need no heap allocation; more still work.
    QVarLengthArray<qint64, 24> out;
    columns(r, Amounts{&out, nullptr});
    return out;
}

// How the undo rows of a row move, worked out once per kind of row: each
// amount of the snapshot (its keys left out) with its place among the row's
// amounts and among the snapshot's, and whether a collection writes it.
template <class Undo, class Row>
class SnapshotColumns {
public:
    // `at` indexes what amountsOf gives for the row. `collected` decides how a change reaches the
    // snapshot: by its difference when true, by its new value when false.
    struct Column {
        QString name;
        int at, undoAt;
        bool collected;
    };
    // Built once for each pair of Undo and Row, from the arguments of the first call; later calls
    // get the same plan whatever they pass. Each pair must therefore keep to one id column and one
    // set of collected columns.
    static const QVector<Column> &of(const char *idColumn, const records::ColumnSet<Row> &collected)
    {
        static const QVector<Column> made = [&] {
            QStringList names, undoNames;
            // Empty rows are enough here, since only the column names are gathered and the values
            // are ignored.
            const Row row;
            columns(row, Amounts{nullptr, &names});
            const Undo undo;
            columns(undo, Amounts{nullptr, &undoNames});
            // The keys say which snapshot row it is and are not amounts, so they must never be
            // moved.
            const QStringList keys{QStringLiteral("IDANUL"), QStringLiteral("IDGOS"), QLatin1String(idColumn)};
            QVector<Column> out;
            for (const QString &c : records::columnNames<Undo>()) {
                if (keys.contains(c)) continue;
                const int at = int(names.indexOf(c)), undoAt = int(undoNames.indexOf(c));
                // Stops a snapshot column that the row lacks, or that is not a qint64 in both,
                // from being left unmoved in silence. As the throw leaves the static unbuilt, the
                // next call tries again and throws again.
                if (at < 0 || undoAt < 0) throw std::logic_error("a snapshot column the row does not have");
                out.append({c, at, undoAt, collected.names().contains(c)});
            }
            return out;
        }();
        return made;
    }
};

// Whether the undo rows of the row `read` (its taxpayer and id) move with
// its change to `changed`, and the row's amounts before and after: they
// move when a snapshot amount differs and the row stayed with its taxpayer
// and id.
template <class Undo, class Row>
struct SnapshotMove {
    // Both stay empty when the row changed its taxpayer or id, so they may be indexed only after
    // `moves` was found true.
    QVarLengthArray<qint64, 24> was, now;
    bool moves = false;

    SnapshotMove(const char *idColumn, qint64 readId, const Row &read, qint64 changedId, const Row &changed,
                 const records::ColumnSet<Row> &collected)
    {
        if (changed.idgos != read.idgos || changedId != readId) return;
        was = amountsOf(read);
        now = amountsOf(changed);
        const auto &plan = SnapshotColumns<Undo, Row>::of(idColumn, collected);
        // Only the amounts a snapshot holds are compared: an edit of the row's texts, or of an
        // amount no snapshot keeps, moves nothing and costs no write.
        moves = std::any_of(plan.cbegin(), plan.cend(), [&](const auto &c) { return now[c.at] != was[c.at]; });
    }
};

// The move written by one statement over the taxpayer's undo rows of that
// row: the columns a collection writes by the difference (those that
// differ), the others set. The taxpayer first: one index entry per taxpayer
// rather than one per row.
template <class Undo, class Row>
void moveSnapshotsOf(const records::MoneyPass &pass, const QString &undo, qint64 idgos, const char *idColumn,
                     qint64 readId, const Row &read, qint64 changedId, const Row &changed,
                     const records::ColumnSet<Row> &collected)
{
    // With REST changed from 60 to 80, the difference is 20: a snapshot taken when REST was 100
    // becomes 120, and one taken at 75 becomes 95. Each document's own collection thus stays
    // between the snapshots. SUMA2 changed from 5 to 9 is instead set to 9 in all of them, as no
    // collection writes it.
    const SnapshotMove<Undo, Row> m(idColumn, readId, read, changedId, changed, collected);
    if (!m.moves) return;
    const records::MoneyScope writes(pass);
    records::ColumnValues set, add;
    for (const auto &c : SnapshotColumns<Undo, Row>::of(idColumn, collected)) {
        // A collected column that did not change is left out of the statement, while an
        // uncollected one is set even when unchanged, once some other amount moves.
        const qint64 by = m.now[c.at] - m.was[c.at];
        if (!c.collected) {
            set.columns << c.name;
            set.values << num(m.now[c.at]);
        } else if (by != 0) {
            add.columns << c.name;
            add.values << num(by);
        }
    }
    // The id as read finds the same rows as the changed one, since SnapshotMove lets nothing
    // through when they differ.
    records::update(undo, set, add, QStringLiteral("IDGOS=? AND %1=?").arg(QLatin1String(idColumn)),
                    {num(idgos), num(readId)});
}

// The moves of the rows `read` to `changed` (pairs in order, of any
// taxpayers) written over the undo rows at records `at`, each worked out
// from the undo row as it is then, under the caller's locks: those that
// hold one of the rows (its taxpayer and id), where they are, in one
// statement that looks none of them up; the others stay as they are.
template <class Undo, class Row>
void moveSnapshotRecords(const records::MoneyPass &pass, const QString &undo, const char *idColumn, qint64 Row::*rowId,
                         const QVector<Row> &read, const QVector<Row> &changed,
                         const records::ColumnSet<Row> &collected, const QVector<int> &at)
{
    // read[k] and changed[k] are the same row before and after, so lists of unequal length cannot
    // be paired and nothing is written.
    if (read.size() != changed.size()) throw std::logic_error("rows without their change");
    if (at.isEmpty()) return;
    const auto &plan = SnapshotColumns<Undo, Row>::of(idColumn, collected);
    struct Move {
        QVarLengthArray<qint64, 24> was, now;
    };
    // Keyed by taxpayer and row id. Only rows that move are kept, so a lookup that fails below
    // means "leave this undo row alone". If one row came in two moving pairs, the later would
    // replace the earlier rather than add to it, so each row should come once.
    QHash<QPair<qint64, qint64>, Move> moves;
    for (qsizetype k = 0; k < read.size(); ++k) {
        const Row &was = read[k];
        const SnapshotMove<Undo, Row> m(idColumn, was.*rowId, was, changed[k].*rowId, changed[k], collected);
        if (m.moves) moves.insert({was.idgos, was.*rowId}, {m.was, m.now});
    }
    if (moves.isEmpty()) return;
    // A whole number as a row reads it (a blank is 0).
    auto whole = [](const db::Value &v) {
        // Rounding takes away any trace of the double before the difference is added. A blank
        // snapshot amount moved by 20 thus becomes 20.
        return v.type == db::ValueType::Number || v.type == db::ValueType::Bool ? qint64(std::nearbyint(v.number))
                                                                                : qint64(0);
    };
    // Given in the order of the plan, so that column j of the rewrite below is plan[j].
    QStringList names;
    for (const auto &c : plan) names << c.name;
    const records::MoneyScope writes(pass);
    // Only the columns the statement would write: a column a collection
    // writes is read and written only when its amount moves.
    db::rewriteRecords(db::Engine::global(), undo, at, {QStringLiteral("IDGOS"), QLatin1String(idColumn)}, names,
                       [&](int, db::RecordRewrite &r) {
                           // The keys come in the order asked for above, the taxpayer first and
                           // then the row id, which is also the order of the pairs in `moves`.
                           const QVector<db::Value> &key = r.keys();
                           const auto it = moves.constFind({whole(key[0]), whole(key[1])});
                           if (it == moves.cend()) return false;
                           for (qsizetype j = 0; j < plan.size(); ++j) {
                               const auto &c = plan[j];
                               // The difference is that of the money row, yet it is added to what
                               // the undo row holds at this moment, so snapshots taken at
                               // different times keep their distance from one another.
                               const qint64 by = it->now[c.at] - it->was[c.at];
                               if (!c.collected) r.set(j, num(it->now[c.at]));
                               else if (by != 0) r.set(j, num(whole(r.column(j)) + by));
                           }
                           return true;
                       });
}

// The distinct IDANUL of a table.
QSet<qint64> distinctIds(const QString &table)
{
    // The ids come back as floating-point numbers and are rounded to whole ones, so that they can
    // be compared exactly between the receipts and the undo tables.
    QSet<qint64> out;
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT DISTINCT IDANUL AS ID FROM %1").arg(db::quote(table)));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) out.insert(qint64(std::llround(q.FieldByName(QStringLiteral("ID")).AsFloat())));
    return out;
}

// A clerk's removal of a row that a document not cancelled paid on is
// refused: its cancellation would have no row to give back to.
template <class Undo>
void refuseWhileHeld(const char *idColumn, const QVector<db::Value> &key)
{
    // `key` must hold the taxpayer and then the row id, as the condition names them. One undo row
    // is enough to refuse; restore() deletes a document's undo rows, so once it is cancelled that
    // document no longer stands in the way.
    const QString where = QStringLiteral("IDGOS=? AND %1=?").arg(QLatin1String(idColumn));
    if (!records::select<Undo>(core::dataFile<Undo>(), where, key).isEmpty()) throw HeldByDocument();
}

// Runs `write` in a transaction (or the caller's) holding `tables`, under
// the store's scope.
template <class F>
void locked(const records::MoneyPass &pass, MoneyTables tables, F &&write)
{
    // The scope is declared before the transaction and so is destroyed after it: the transaction
    // also ends inside the scope. The locks are taken before `write` runs, so what it reads to
    // check is what it then changes, and an exception from it skips the commit.
    const records::MoneyScope writes(pass);
    db::Engine::Transaction tx(db::Engine::global());
    tables.lock();
    write();
    tx.commit();
}

} // namespace

// The text tells the clerk that nothing was stored and that the amounts were worked out again, so
// whoever shows it must have read the rows anew for that to be true.
QString ChangedRows::Text()
{
    return QStringLiteral(
        "Datele contribuabilului au fost modificate de pe alt calculator!\r\n"
        "Nu s-a memorat nimic. Sumele au fost calculate din nou: verificati-le si operati din nou.");
}

ChangedRows::ChangedRows() : db::DbError(Text()) {}

// Thrown before the row is deleted. The text sends the clerk to cancel the receipt first, which is
// what takes away the undo rows that refuseWhileHeld finds.
HeldByDocument::HeldByDocument()
    : db::DbError(QStringLiteral("La randul selectat s-a operat o incasare!\r"
                                 "Anulati mai intai chitanta sau N.C.! Nu s-a sters nimic."))
{
}

// Called after the rows were found unchanged and before they are written, with the locks held.
// Whatever the hook does therefore lengthens the time other workstations wait.
void PauseAfterCheck()
{
    if (!pause()) return;
    // The hook is not the store: what it writes is refused as anywhere else.
    const db::GuardedWrites::Suspended hook;
    pause()();
}

// One hook for the whole process: a new one replaces the old, and an empty function turns the
// pause off.
void SetPauseAfterCheck(std::function<void()> p) { pause() = std::move(p); }

// The receipts and balances are in every collection's set; each flag adds the undo table of a kind
// of row, and for lines and debits the rows too. Thus collection(true, false, false) gives
// Receipts, Balances and BalanceUndo.
MoneyTables MoneyTables::collection(bool balances, bool debtLines, bool debits)
{
    MoneyTables t(Receipts | Balances);
    if (balances) t = t | BalanceUndo;
    if (debtLines) t = t | DebtLines | DebtUndo;
    if (debits) t = t | Debits | DebitUndo;
    return t;
}

// With a snapshot, the set takes in every table restore() writes, the money rows as well as the
// undo rows it deletes. Without one, only the receipts and the cancelled lines are held.
MoneyTables MoneyTables::cancellation(bool snapshot)
{
    const MoneyTables t(Receipts | Cancelled);
    return snapshot ? t | collection(true, true, true) : t;
}

MoneyTables MoneyTables::withoutDebt() { return MoneyTables(Receipts); }

MoneyTables MoneyTables::assessment()
{
    // And the undo snapshots of the balances and lines, which move with
    // the rows. Not the receipts: the assessment reads none.
    return MoneyTables(DebtLines | Balances | Exemptions | BalanceUndo | DebtUndo);
}

// Listed by part, not in the order of locking; lockReading asks the engine for that order. The
// further tables in m_others come last.
QStringList MoneyTables::files() const
{
    QStringList out;
    // Takes the function rather than its result, so that a path is looked up only for a part that
    // is in the set.
    auto add = [&](Part p, QString (*file)()) {
        if (has(p)) out << file();
    };
    add(DebtLines, core::dataFile<DebtRow>);
    add(Balances, core::dataFile<BalanceRow>);
    add(Exemptions, core::dataFile<records::ExemptionRow>);
    add(Receipts, core::dataFile<records::ReceiptLine>);
    add(Cancelled, core::dataFile<records::CancelledLine>);
    add(BalanceUndo, core::dataFile<records::UndoBalanceRow>);
    add(DebtUndo, core::dataFile<records::UndoDebtRow>);
    add(Debits, core::dataFile<DebitRow>);
    add(DebitUndo, core::dataFile<records::UndoDebitRow>);
    return out + m_others;
}

void MoneyTables::lock(int timeoutMs) const { core::LockTaxpayerTables(files(), timeoutMs); }

// Takes the write locks and, at its own place among them, a reading hold on m_read. If the order
// is A, B, C, D and C is the one read, then A and B are locked, C is held for reading, and D is
// locked last. The caller must keep the returned object for as long as that table must stay still.
std::unique_ptr<records::ReadMoment> MoneyTables::lockReading(int timeoutMs) const
{
    // Null here means that there was no table to hold for reading, not that the locks failed; a
    // failure is thrown.
    if (m_read.isEmpty()) {
        lock(timeoutMs);
        return nullptr;
    }
    db::Engine &engine = db::Engine::global();
    const QStringList order = engine.lockOrder(files() << m_read);
    // The path goes through lockOrder as well, so that it is compared in the form the engine gave
    // it in `order`.
    const qsizetype at = order.indexOf(engine.lockOrder({m_read}).first());
    // Locking all the write tables first and the read one last would break the common order, and
    // two workstations could then wait for each other.
    core::LockTaxpayerTables(order.mid(0, at), timeoutMs);
    std::unique_ptr<records::ReadMoment> held;
    try {
        held = std::make_unique<records::ReadMoment>(QStringList{m_read});
    } catch (const db::LockBusy &) {
        // Turned into the same exception as a busy money table, so that callers handle one kind of
        // refusal.
        throw RowsBusy();
    }
    core::LockTaxpayerTables(order.mid(at + 1), timeoutMs);
    return held;
}

// A collection writes these, so moveSnapshots carries a change of them by difference. The other
// amounts of a balance snapshot, the exemption and the initial ones among them, are set to the
// row's new value. Moving a column in or out of this set changes what a later cancellation gives
// back.
const records::ColumnSet<BalanceRow> &TaxpayerMoney::CollectedBalance()
{
    static const records::ColumnSet<BalanceRow> set{"SUMA", "REST", "REDUC", "DATOR", "DEPOZ", "MAJOR"};
    return set;
}

// REDUC, SUMA2 and RESTINI are kept in the snapshot too but are not listed, so a change of them
// replaces the snapshot's value.
const records::ColumnSet<DebtRow> &TaxpayerMoney::CollectedDebtLine()
{
    static const records::ColumnSet<DebtRow> set{"SUMA", "REST"};
    return set;
}

// SUMAINI is left out, so a corrected initial amount is set in the snapshots as it is, while SUMAC
// moves by its difference.
const records::ColumnSet<DebitRow> &TaxpayerMoney::CollectedDebit()
{
    static const records::ColumnSet<DebitRow> set{"SUMAC"};
    return set;
}

const records::MoneyPass &TaxpayerMoney::pass()
{
    static const records::MoneyPass p;
    return p;
}

// Fills the member given as `cache` on first use and returns it from then on, so one object keeps
// to the path it found first.
const QString &TaxpayerMoney::path(QString &cache, const char *table) const
{
    // A table the engine holds open is known under its path without a look
    // at the disk (the bulk run writes a taxpayer after another).
    if (cache.isEmpty())
        cache = db::Engine::global().resolveTable(core::folders().data + QLatin1Char('/') + QLatin1String(table));
    return cache;
}

// Takes no lock itself: the caller must already hold the tables, or a row could change between
// this check and the write. The rows returned are those just read, fit to be given to snapshot().
MoneyRows TaxpayerMoney::recheck(const MoneyRows &source, const QVector<qint64> &debtLines,
                                 const QVector<qint64> &debits) const
{
    MoneyRows now;
    now.balances =
        records::select<BalanceRow>(path(m_balances, BalanceRow::Table), QStringLiteral("IDGOS=?"), {num(m_idgos)});
    // The same count, and each row found again by its idres, catches a balance that was added or
    // removed as well as one whose values changed.
    bool same = now.balances.size() == source.balances.size();
    for (const BalanceRow &b : now.balances) {
        auto it = std::find_if(source.balances.begin(), source.balances.end(),
                               [&](const BalanceRow &s) { return s.idres == b.idres; });
        same = same && it != source.balances.end() && it->sameStoredValues(b);
    }
    // Only the lines about to be written are checked, and only on suma, rest and reduc. None found
    // means the line was deleted, two mean that its id is not unique; both refuse.
    for (qint64 id : debtLines) {
        const QVector<DebtRow> found = records::select<DebtRow>(
            path(m_debtLines, DebtRow::Table), QStringLiteral("IDGOS=? AND IDDAT=?"), {num(m_idgos), num(id)});
        auto it = std::find_if(source.debtLines.begin(), source.debtLines.end(),
                               [&](const DebtRow &d) { return d.iddat == id; });
        same = same && found.size() == 1 && it != source.debtLines.end() && it->suma == found[0].suma
               && it->rest == found[0].rest && it->reduc == found[0].reduc;
        if (!found.isEmpty()) now.debtLines.append(found[0]);
    }
    for (qint64 id : debits) {
        const QVector<DebitRow> found = records::select<DebitRow>(
            path(m_debits, DebitRow::Table), QStringLiteral("IDGOS=? AND IDDEB=?"), {num(m_idgos), num(id)});
        auto it =
            std::find_if(source.debits.begin(), source.debits.end(), [&](const DebitRow &d) { return d.iddeb == id; });
        same = same && found.size() == 1 && it != source.debits.end() && it->sumac == found[0].sumac;
        if (!found.isEmpty()) now.debits.append(found[0]);
    }
    // Thrown only after all the kinds were read, and before anything is returned, so a caller
    // never gets a mix of old and new rows.
    if (!same) throw ChangedRows{};
    return now;
}

// Stores the amounts given in `rows`, so these must be the rows as they stood before the document
// changed them. The undo rows are filled by position: a member added or moved in one of those
// records must be followed here. A kind without rows writes nothing.
void TaxpayerMoney::snapshot(qint64 idanul, const MoneyRows &rows) const
{
    MoneyUndo u;
    for (const BalanceRow &b : rows.balances)
        u.balances.append({idanul, m_idgos, b.idres, b.suma, b.rest, b.reduc, b.scutire, b.dator, b.depoz, b.major,
                           b.datori, b.depozi, b.majori});
    for (const DebtRow &d : rows.debtLines)
        u.debtLines.append({idanul, m_idgos, d.iddat, d.suma, d.rest, d.reduc, d.suma2, d.restini});
    for (const DebitRow &d : rows.debits) u.debits.append({idanul, m_idgos, d.iddeb, d.sumaini, d.sumac});
    if (!u.balances.isEmpty()) records::append(pass(), core::dataFile<records::UndoBalanceRow>(), u.balances);
    if (!u.debtLines.isEmpty()) records::append(pass(), core::dataFile<records::UndoDebtRow>(), u.debtLines);
    if (!u.debits.isEmpty()) records::append(pass(), core::dataFile<records::UndoDebitRow>(), u.debits);
}

// Finds the rows by document alone, without the taxpayer, while restore() writes under this
// object's own taxpayer; the object must therefore be that of the document. The balances may
// include marks made by markSetOffBonus.
MoneyUndo TaxpayerMoney::readSnapshot(qint64 idanul) const
{
    const QVector<db::Value> key{num(idanul)};
    MoneyUndo u;
    u.balances = records::select<records::UndoBalanceRow>(core::dataFile<records::UndoBalanceRow>(), "IDANUL=?", key);
    u.debtLines = records::select<records::UndoDebtRow>(core::dataFile<records::UndoDebtRow>(), "IDANUL=?", key);
    u.debits = records::select<records::UndoDebitRow>(core::dataFile<records::UndoDebitRow>(), "IDANUL=?", key);
    return u;
}

// The mark is an undo balance row with its id negated: a bonus of 15 on balance 7 is stored as
// IDRES -7, REDUC 15. Updates by the positive id pass it by, restore() skips it and then deletes
// it with the document's other rows. The id must be above 0, as 0 negated would look like an
// ordinary snapshot.
void TaxpayerMoney::markSetOffBonus(qint64 idanul, qint64 idres, qint64 bonus) const
{
    records::UndoBalanceRow mark;
    mark.idanul = idanul;
    mark.idgos = m_idgos;
    mark.idres = -idres;
    mark.reduc = bonus;
    records::append(pass(), core::dataFile<records::UndoBalanceRow>(), QVector<records::UndoBalanceRow>{mark});
}

QSet<qint64> TaxpayerMoney::setOffBonuses() const
{
    // The receipts path is left empty, so only the marks among the balance snapshots are given to
    // the reader.
    records::GrantedBonusTables marks;
    marks.balanceUndo = path(m_balanceUndo, records::UndoBalanceRow::Table);
    return records::readGrantedBonuses(marks, m_idgos).balances;
}

// Puts back the stored amounts as they are, not a difference. A clerk's correction made since the
// collection survives only because moveSnapshots carried it into the snapshot. It opens no
// transaction, so the caller's must cover the whole call, or a failure midway would leave some
// rows restored and others not.
void TaxpayerMoney::restore(qint64 idanul, const MoneyUndo &undo, const std::function<void(int)> &step) const
{
    auto at = [&](int n) {
        if (!step) return;
        const db::GuardedWrites::Suspended caller; // the caller's progress, not the store
        step(n);
    };
    const records::MoneyScope writes(pass());
    // Each snapshot row holds, besides its keys, the amounts to put back.
    for (const records::UndoDebtRow &u : undo.debtLines)
        update(m_debtLines, DebtRow::Table, "IDDAT", u.iddat,
               records::valuesExcept(pass(), u, {"IDANUL", "IDGOS", "IDDAT"}));
    // The caller hears 5, 6 and 7 after the lines, balances and debits, and 10 once the snapshots
    // are gone.
    at(5);
    for (const records::UndoBalanceRow &u : undo.balances)
        if (u.idres >= 0) // not a set-off's mark
            update(m_balances, BalanceRow::Table, "IDRES", u.idres,
                   records::valuesExcept(pass(), u, {"IDANUL", "IDGOS", "IDRES"}));
    at(6);
    for (const records::UndoDebitRow &u : undo.debits)
        update(m_debits, DebitRow::Table, "IDDEB", u.iddeb,
               records::valuesExcept(pass(), u, {"IDANUL", "IDGOS", "IDDEB"}));
    at(7);
    // Deleted only after the amounts are back, so that the same document cannot be restored twice
    // and its rows may be removed again. A kind that was empty is not touched; balances holding
    // nothing but marks are still deleted.
    const QVector<db::Value> key{num(idanul)};
    if (!undo.debtLines.isEmpty()) records::remove(core::dataFile<records::UndoDebtRow>(), "IDANUL=?", key);
    if (!undo.balances.isEmpty()) records::remove(core::dataFile<records::UndoBalanceRow>(), "IDANUL=?", key);
    if (!undo.debits.isEmpty()) records::remove(core::dataFile<records::UndoDebitRow>(), "IDANUL=?", key);
    at(10);
}

// Every change of a single row goes by both the taxpayer and the row id, so an id from another
// taxpayer matches nothing. A row deleted meanwhile is not created again.
void TaxpayerMoney::update(QString &cache, const char *table, const char *idColumn, qint64 id,
                           const records::ColumnValues &set) const
{
    const records::MoneyScope writes(pass());
    records::update(path(cache, table), set, QStringLiteral("IDGOS=? AND %1=?").arg(QLatin1String(idColumn)),
                    {num(m_idgos), num(id)});
}

// A bare write of the named columns: no lock, no check and no moving of snapshots. The caller
// holds the tables and has rechecked the rows, as a collection does with recheck() and snapshot().
// The same goes for writeDebtLine and writeDebit.
void TaxpayerMoney::writeBalance(const BalanceRow &r, const records::ColumnSet<BalanceRow> &columns) const
{
    update(m_balances, BalanceRow::Table, "IDRES", r.idres, records::values(pass(), r, columns));
}

void TaxpayerMoney::writeDebtLine(const DebtRow &r, const records::ColumnSet<DebtRow> &columns) const
{
    update(m_debtLines, DebtRow::Table, "IDDAT", r.iddat, records::values(pass(), r, columns));
}

void TaxpayerMoney::writeDebit(const DebitRow &r, const records::ColumnSet<DebitRow> &columns) const
{
    update(m_debits, DebitRow::Table, "IDDEB", r.iddeb, records::values(pass(), r, columns));
}

// The bare deletion, under the caller's locks. The overload taking a whole row checks first and
// then ends here.
void TaxpayerMoney::removeDebtLine(qint64 iddat) const
{
    const records::MoneyScope writes(pass());
    records::remove(path(m_debtLines, DebtRow::Table), QStringLiteral("IDGOS=? AND IDDAT=?"),
                    {num(m_idgos), num(iddat)});
}

// Only the lines are locked: the row is new, so no undo row needs to move with it.
void TaxpayerMoney::addDebtLine(const DebtRow &r) const
{
    locked(pass(), MoneyTables::DebtLines, [&] { records::insert(pass(), path(m_debtLines, DebtRow::Table), r); });
}

void TaxpayerMoney::addDebit(const DebitRow &r) const
{
    locked(pass(), MoneyTables::Debits, [&] { records::insert(pass(), path(m_debits, DebitRow::Table), r); });
}

// `changed` must equal `read` outside `columns`. Only those columns are written to the line, but
// moveSnapshots compares all the snapshot amounts, and would carry into the undo rows a difference
// that the line itself never got.
void TaxpayerMoney::changeDebtLine(const DebtRow &read, const DebtRow &changed,
                                   const records::ColumnSet<DebtRow> &columns) const
{
    locked(pass(), MoneyTables(MoneyTables::DebtLines | MoneyTables::DebtUndo), [&] {
        const QVector<DebtRow> now = records::select<DebtRow>(
            path(m_debtLines, DebtRow::Table), QStringLiteral("IDGOS=? AND IDDAT=?"), {num(m_idgos), num(read.iddat)});
        // Compared with what the clerk saw, not with the new values, so a payment collected since
        // then refuses the change instead of being overwritten.
        if (now.size() != 1 || !lineAmounts().same(now[0], read)) throw ChangedRows();
        PauseAfterCheck();
        update(m_debtLines, DebtRow::Table, "IDDAT", read.iddat, records::values(pass(), changed, columns));
        // In the same transaction as the line, so that the line and its undo rows cannot part.
        moveSnapshots(read, changed);
    });
}

// Works as changeDebtLine does, with the check on SUMAINI and SUMAC and the debit snapshots moved;
// `changed` is bound by the same rule.
void TaxpayerMoney::changeDebit(const DebitRow &read, const DebitRow &changed,
                                const records::ColumnSet<DebitRow> &columns) const
{
    locked(pass(), MoneyTables(MoneyTables::Debits | MoneyTables::DebitUndo), [&] {
        const QVector<DebitRow> now = records::select<DebitRow>(
            path(m_debits, DebitRow::Table), QStringLiteral("IDGOS=? AND IDDEB=?"), {num(m_idgos), num(read.iddeb)});
        if (now.size() != 1 || !debitAmounts().same(now[0], read)) throw ChangedRows();
        PauseAfterCheck();
        update(m_debits, DebitRow::Table, "IDDEB", read.iddeb, records::values(pass(), changed, columns));
        moveSnapshots(read, changed);
    });
}

// The undo table must already be locked by the caller, and the object must be for the taxpayer of
// `read`, since the undo rows are looked up by the object's own id.
void TaxpayerMoney::moveSnapshots(const DebtRow &read, const DebtRow &changed) const
{
    moveSnapshotsOf<records::UndoDebtRow>(pass(), path(m_debtUndo, records::UndoDebtRow::Table), m_idgos, "IDDAT",
                                          read.iddat, read, changed.iddat, changed, CollectedDebtLine());
}

// Set-off marks carry a negative IDRES, so a change of the balance with the positive id leaves
// them as they are.
void TaxpayerMoney::moveSnapshots(const BalanceRow &read, const BalanceRow &changed) const
{
    moveSnapshotsOf<records::UndoBalanceRow>(pass(), path(m_balanceUndo, records::UndoBalanceRow::Table), m_idgos,
                                             "IDRES", read.idres, read, changed.idres, changed, CollectedBalance());
}

void TaxpayerMoney::moveSnapshots(const DebitRow &read, const DebitRow &changed) const
{
    moveSnapshotsOf<records::UndoDebitRow>(pass(), path(m_debitUndo, records::UndoDebitRow::Table), m_idgos, "IDDEB",
                                           read.iddeb, read, changed.iddeb, changed, CollectedDebit());
}

// For a change over many taxpayers. `at` holds record places in the undo table, which mean
// something only while the table stays locked since they were found. Being static, it has no
// cached path and asks for the data folder's file.
void TaxpayerMoney::moveSnapshotsAt(const QVector<DebtRow> &read, const QVector<DebtRow> &changed,
                                    const QVector<int> &at)
{
    moveSnapshotRecords<records::UndoDebtRow>(pass(), core::dataFile<records::UndoDebtRow>(), "IDDAT", &DebtRow::iddat,
                                              read, changed, CollectedDebtLine(), at);
}

void TaxpayerMoney::moveSnapshotsAt(const QVector<BalanceRow> &read, const QVector<BalanceRow> &changed,
                                    const QVector<int> &at)
{
    moveSnapshotRecords<records::UndoBalanceRow>(pass(), core::dataFile<records::UndoBalanceRow>(), "IDRES",
                                                 &BalanceRow::idres, read, changed, CollectedBalance(), at);
}

// The undo table is locked along with the lines, so no collection can add a snapshot between the
// look for one and the deletion.
void TaxpayerMoney::removeDebtLine(const DebtRow &read) const
{
    locked(pass(), MoneyTables(MoneyTables::DebtLines | MoneyTables::DebtUndo), [&] {
        const QVector<db::Value> key{num(m_idgos), num(read.iddat)};
        const QVector<DebtRow> now =
            records::select<DebtRow>(path(m_debtLines, DebtRow::Table), QStringLiteral("IDGOS=? AND IDDAT=?"), key);
        if (now.size() != 1 || !lineAmounts().same(now[0], read)) throw ChangedRows();
        // Comes after the check of the amounts, so a line that both changed and is held reports
        // the change first.
        refuseWhileHeld<records::UndoDebtRow>("IDDAT", key);
        PauseAfterCheck();
        removeDebtLine(read.iddat);
    });
}

void TaxpayerMoney::removeDebit(const DebitRow &read) const
{
    locked(pass(), MoneyTables(MoneyTables::Debits | MoneyTables::DebitUndo), [&] {
        const QVector<db::Value> key{num(m_idgos), num(read.iddeb)};
        const QVector<DebitRow> now =
            records::select<DebitRow>(path(m_debits, DebitRow::Table), QStringLiteral("IDGOS=? AND IDDEB=?"), key);
        // A debit already deleted elsewhere gives no row here and is refused in the same way as a
        // changed one.
        if (now.size() != 1 || !debitAmounts().same(now[0], read)) throw ChangedRows();
        // A negative debit may be removed after a collection on it, but not
        // while that document can still be cancelled.
        refuseWhileHeld<records::UndoDebitRow>("IDDEB", key);
        PauseAfterCheck();
        records::remove(path(m_debits, DebitRow::Table), QStringLiteral("IDGOS=? AND IDDEB=?"), key);
    });
}

// Rewrites the village and roll on all the taxpayer's lines and balances together, so the two
// tables never disagree. The undo rows need no change, as they hold keys and amounts only.
void TaxpayerMoney::moveToRoll(const QString &satul, const QString &rol) const
{
    records::ColumnValues set;
    set.columns = QStringList{QStringLiteral("SATUL"), QStringLiteral("ROL")};
    set.values = {db::Value::fromText(satul), db::Value::fromText(rol)};
    locked(pass(), MoneyTables(MoneyTables::DebtLines | MoneyTables::Balances), [&] {
        records::update(path(m_debtLines, DebtRow::Table), set, QStringLiteral("IDGOS=?"), {num(m_idgos)});
        records::update(path(m_balances, BalanceRow::Table), set, QStringLiteral("IDGOS=?"), {num(m_idgos)});
    });
}

// Leaves the debits and the undo rows alone, and takes neither a lock nor a transaction: the two
// deletions hold together only inside the caller's.
void TaxpayerMoney::removeBalancesAndDebtLines() const
{
    const records::MoneyScope writes(pass());
    records::remove(path(m_debtLines, DebtRow::Table), QStringLiteral("IDGOS=?"), {num(m_idgos)});
    records::remove(path(m_balances, BalanceRow::Table), QStringLiteral("IDGOS=?"), {num(m_idgos)});
}

// Goes by taxpayer and so takes the snapshots of all their documents at once, set-off marks
// included; those documents then have no line or balance amounts to put back. The debit snapshots
// stay.
void TaxpayerMoney::removeSnapshots() const
{
    const records::MoneyScope writes(pass());
    for (const QString &file : {core::dataFile<records::UndoDebtRow>(), core::dataFile<records::UndoBalanceRow>()})
        records::remove(file, QStringLiteral("IDGOS=?"), {num(m_idgos)});
}

// Deletes the undo rows whose document is not among the receipts. With receipts 11 and 12 and undo
// rows for 12, 13 and 13, both rows of 13 go and 2 is returned. It works on the folder given,
// which need not be the working one.
int TaxpayerMoney::deleteOrphanSnapshots(const QString &folder)
{
    const QString receipts = platform::resolveIn(folder, QLatin1String(records::ReceiptLine::Table));
    QStringList snapshots;
    for (const char *t : {records::UndoBalanceRow::Table, records::UndoDebtRow::Table, records::UndoDebitRow::Table}) {
        const QString p = platform::resolveIn(folder, QLatin1String(t));
        if (QFileInfo::exists(p)) snapshots << p;
    }
    // Without a receipts file every snapshot would look like an orphan, so nothing is deleted
    // then.
    if (!QFileInfo::exists(receipts) || snapshots.isEmpty()) return 0;
    const records::MoneyScope writes(pass());
    db::Engine &engine = db::Engine::global();
    db::Engine::Transaction tx(engine);
    // The receipts are locked too, although only read: a collection finishing between the reading
    // of the ids and the deletion would otherwise lose its new snapshots.
    engine.lockTablesForWrite(QStringList(snapshots) << receipts);
    const QSet<qint64> named = distinctIds(receipts);
    int removed = 0;
    for (const QString &t : snapshots)
        for (const qint64 id : distinctIds(t)) {
            if (named.contains(id)) continue;
            db::TQuery q;
            q.SQL.Add(QStringLiteral("DELETE FROM %1 WHERE IDANUL=%2").arg(db::quote(t)).arg(id));
            q.ExecSQL();
            removed += q.RowsAffected();
        }
    tx.commit();
    return removed;
}

void TaxpayerMoney::appendDebtLines(const QVector<DebtRow> &rows)
{
    // Leaves before a lock or a transaction is taken, so an empty list never waits for another
    // workstation.
    if (rows.isEmpty()) return;
    locked(pass(), MoneyTables::DebtLines, [&] { records::append(pass(), core::dataFile<DebtRow>(), rows); });
}

void TaxpayerMoney::appendDebits(const QVector<DebitRow> &rows)
{
    if (rows.isEmpty()) return;
    locked(pass(), MoneyTables::Debits, [&] { records::append(pass(), core::dataFile<DebitRow>(), rows); });
}

// Appends raw values, each row in the order of `columns`, without a record type to check them. It
// neither looks for existing rows nor touches the undo tables.
void TaxpayerMoney::appendRows(MoneyTables::Part table, const QStringList &columns,
                               const QVector<QVector<db::Value>> &rows)
{
    if (rows.isEmpty()) return;
    const MoneyTables t(table);
    const QStringList files = t.files();
    // Two parts joined give two files and are refused, as are the receipts, the exemptions and the
    // undo tables: this way in serves only the three tables of money rows.
    if (files.size() != 1
        || !(table == MoneyTables::DebtLines || table == MoneyTables::Balances || table == MoneyTables::Debits))
        throw std::logic_error("not a table of money rows");
    locked(pass(), t, [&] { db::Engine::global().appendRows(files.first(), columns, rows); });
}

} // namespace core
