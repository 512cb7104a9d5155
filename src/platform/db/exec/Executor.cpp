// The statements: SELECT through the planner and runner; INSERT, UPDATE
// and DELETE inside one statement scope (atomic); CREATE, ALTER and DROP
// TABLE through the engine.
#include "platform/db/exec/Executor.h"
#include "platform/db/exec/Evaluator.h"
#include "platform/db/exec/IndexUse.h"
#include "platform/db/plan/Planner.h"
#include "platform/db/EnginePump.h"
#include "platform/db/sql/Parser.h"
#include "platform/db/storage/table/DbfTable.h"
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#include <QCoreApplication>
#endif

namespace db {

using namespace db::plan;
using namespace db::exec;

namespace {

// A value made fit for a column before it is written: texts to numbers
// and dates where they read as such, numbers and dates to text.
Value forField(const Value &v, const FieldDef &f, const DbfTable &t)
{
    if (v.isNull()) return v;
    const SqlType type = typeOfField(f.type);
    if (type == SqlType::Text) return v.type == ValueType::Text ? v : Value::fromText(toText(v));
    auto c = coerce(v, type);
    if (!c) {
        const char *what = type == SqlType::Number ? QT_TRANSLATE_NOOP("db", "a number")
                           : type == SqlType::Date ? QT_TRANSLATE_NOOP("db", "a date")
                                                   : QT_TRANSLATE_NOOP("db", "a logical value");
        throw DbError(QCoreApplication::translate("db", "Cannot store \"%1\" as %2 in column %3 of table %4")
                          .arg(toText(v), QCoreApplication::translate("db", what), f.name, t.name()));
    }
    return *c;
}

QString tableLabel(const QString &path) { return QFileInfo(path).fileName(); }

// The table's field of each named column, in order; every field when none
// is named.
QVector<int> columnMap(const DbfTable &table, const QStringList &columns)
{
    QVector<int> map;
    if (columns.isEmpty()) {
        for (int i = 0; i < table.fields().size(); ++i) map.push_back(i);
        return map;
    }
    for (const QString &c : columns) {
        const int f = table.fieldIndex(c);
        if (f < 0)
            throw DbError(QCoreApplication::translate("db", "Unknown column %1 in table %2").arg(c, table.name()));
        if (map.contains(f)) throw DbError(QCoreApplication::translate("db", "Column %1 is named twice").arg(c));
        map.push_back(f);
    }
    return map;
}

// Appends each row, its values going to the mapped fields (the others NULL),
// as all the statement writes.
void appendMapped(DbfTable &table, const QVector<int> &map, const QVector<QVector<Value>> &rows)
{
    const QVector<FieldDef> &fields = table.fields();
    QVector<QVector<Value>> records(rows.size(), QVector<Value>(fields.size()));
    for (int k = 0; k < rows.size(); ++k)
        for (int i = 0; i < rows[k].size(); ++i) records[k][map[i]] = forField(rows[k][i], fields[map[i]], table);
    table.appendAll(records, true);
}

// An UPDATE or DELETE of at most this many rows journals just their bytes.
constexpr qsizetype kFewRows = 64;

struct Statement {
    StatementTables &engine;
    const QVector<Value> &params;
    const std::unique_ptr<TableScope> held;
    TableScope &scope;

    Statement(StatementTables &e, const QVector<Value> &p)
        : engine(e), params(p), held(e.beginStatement()), scope(*held)
    {
    }

    TableOpener opener()
    {
        return [this](const sql::TableRef &ref, QString &path) {
            path = engine.statementFile(ref.name);
            return scope.read(path);
        };
    }

    ResultSet select(const sql::Select &sel)
    {
        auto plan = planSelect(sel, opener());
        ResultSet rs;
        rs.isQuery = true;
        rs.columns = plan->columns;
        rs.rows = runSelect(*plan, nullptr, &params);
        scope.commit();
        return rs;
    }

    // The one table of UPDATE/DELETE as a scope of its own.
    std::vector<SourcePlan> target(const sql::TableRef &ref, std::shared_ptr<DbfTable> &table)
    {
        const QString path = engine.statementFile(ref.name);
        table = scope.write(path);
        SourcePlan sp;
        sp.path = path;
        sp.table = table;
        sp.alias = ref.alias;
        QString base = QFileInfo(ref.name).fileName();
        if (base.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) base.chop(4);
        sp.tableName = base;
        sp.fields = table->fields();
        std::vector<SourcePlan> v;
        v.push_back(sp);
        return v;
    }

    // Records of the target that the condition selects, collected before
    // anything is written. Those an index finds come with their bytes, read
    // from the file into `found` (onMatch is given null for the others).
    QVector<int> matching(std::vector<SourcePlan> &src, const Bound *where, QVector<Value> &rowBuf, QByteArray &found,
                          const std::function<void(int, const char *)> &onMatch)
    {
        SourcePlan &sp = src[0];
        std::vector<Bound> conds;
        if (where) conjuncts(*where, conds);
        chooseLookup(sp, conds);
        Context ctx;
        ctx.row = rowBuf.data();
        ctx.params = &params;
        DbfTable &t = *sp.table;
        QVector<int> out;
        QVector<int> fields(sp.needed.begin(), sp.needed.end());
        std::sort(fields.begin(), fields.end());
        auto visit = [&](int rec, const char *bytes) {
            if (bytes) {
                if (bytes[0] == '*') return;
                for (int f : fields) rowBuf[f] = t.valueOf(bytes, f);
            } else {
                if (t.isDeleted(rec)) return;
                for (int f : fields) rowBuf[f] = t.value(rec, f);
            }
            if (!holdsAll(conds, ctx)) return;
            out.push_back(rec);
            onMatch(rec, bytes);
        };
        if (sp.lookupField >= 0 && worthIndex(t, sp.lookupField)) {
            const SqlType ft = typeOfField(sp.fields[sp.lookupField].type);
            auto k = coerce(evaluate(sp.lookupValue, ctx), ft);
            if (k && !(ft == SqlType::Text && (k->isNull() || rightTrimmed(k->text).isEmpty()))) {
                if (k->isNull()) return out;
                // In table order, as a scan gives.
                const QVector<int> recs = t.lookup(sp.lookupField, *k, &found);
                for (qsizetype i = 0; i < recs.size(); ++i) visit(recs[i], found.constData() + i * t.recordLength());
                return out;
            }
        }
        const int count = t.recordCount();
        for (int rec = 0; rec < count; ++rec) {
            if ((rec & 1023) == 1023) enginepump::idle();
            visit(rec, nullptr);
        }
        return out;
    }

    ResultSet update(const sql::Statement &st)
    {
        std::shared_ptr<DbfTable> table;
        std::vector<SourcePlan> src = target(st.table, table);
        Scope scope_;
        scope_.sources = &src;
        const TableOpener open = opener();
        std::optional<Bound> where;
        if (st.where) where = bindExpression(*st.where, scope_, open);
        struct Set {
            int field;
            Bound value;
        };
        std::vector<Set> sets;
        for (const sql::Assignment &a : st.assignments) {
            if (!a.qualifier.isEmpty() && a.qualifier.compare(src[0].alias, Qt::CaseInsensitive) != 0
                && a.qualifier.compare(src[0].tableName, Qt::CaseInsensitive) != 0)
                throw DbError(QCoreApplication::translate("db", "Unknown table or alias %1 in SET").arg(a.qualifier));
            const int f = table->fieldIndex(a.column);
            if (f < 0)
                throw DbError(
                    QCoreApplication::translate("db", "Unknown column %1 in table %2").arg(a.column, table->name()));
            sets.push_back({f, bindExpression(*a.value, scope_, open)});
        }
        QVector<Value> rowBuf(src[0].fields.size());
        Context ctx;
        ctx.row = rowBuf.data();
        ctx.params = &params;
        // Each change with the record's bytes when the index read them (the
        // statement's write lock holds them as they are).
        struct Change {
            int rec;
            const char *bytes;
            QVector<Value> values;
        };
        std::vector<Change> changes;
        QByteArray found;
        matching(src, where ? &*where : nullptr, rowBuf, found, [&](int rec, const char *bytes) {
            QVector<Value> vals(int(sets.size()));
            for (size_t i = 0; i < sets.size(); ++i)
                vals[int(i)] = forField(evaluate(sets[i].value, ctx), src[0].fields[sets[i].field], *table);
            changes.push_back({rec, bytes, std::move(vals)});
        });
        QVector<int> setFields;
        for (const Set &s : sets) setFields.push_back(s.field);
        if (!changes.empty() && qsizetype(changes.size()) <= kFewRows) {
            QVector<int> recs;
            for (const Change &c : changes) recs.push_back(c.rec);
            table->saveFew(recs, [&](qsizetype i, char *record) {
                table->encodeFields(record, setFields, changes[size_t(i)].values);
            });
        }
        for (auto &c : changes) {
            enginepump::idle();
            if (sets.size() == 1) table->update(c.rec, sets[0].field, c.values[0], c.bytes);
            else table->update(c.rec, setFields, c.values, c.bytes);
        }
        scope.commit();
        ResultSet rs;
        rs.rowsAffected = int(changes.size());
        return rs;
    }

    ResultSet remove(const sql::Statement &st)
    {
        std::shared_ptr<DbfTable> table;
        std::vector<SourcePlan> src = target(st.table, table);
        Scope scope_;
        scope_.sources = &src;
        std::optional<Bound> where;
        if (st.where) where = bindExpression(*st.where, scope_, opener());
        QVector<Value> rowBuf(src[0].fields.size());
        QByteArray found;
        const QVector<int> recs = matching(src, where ? &*where : nullptr, rowBuf, found, [](int, const char *) {});
        if (!recs.isEmpty() && recs.size() <= kFewRows) table->saveFewDeleted(recs);
        for (int r : recs) {
            enginepump::idle();
            table->markDeleted(r);
        }
        scope.commit();
        ResultSet rs;
        rs.rowsAffected = int(recs.size());
        return rs;
    }

    ResultSet insert(const sql::Statement &st)
    {
        const QString path = engine.statementFile(st.table.name);
        // Rows first (the SELECT may read the target itself), then the writes.
        QVector<QVector<Value>> rows;
        int width = 0;
        if (st.select) {
            auto plan = planSelect(*st.select, opener());
            width = plan->columns.size();
            rows = runSelect(*plan, nullptr, &params);
        } else {
            Scope none;
            Context ctx;
            ctx.params = &params;
            for (const auto &r : st.rows) {
                QVector<Value> vals;
                for (const auto &e : r) vals.push_back(evaluate(bindExpression(*e, none, opener()), ctx));
                if (width == 0) width = vals.size();
                if (vals.size() != width)
                    throw DbError(QCoreApplication::translate("db", "Rows of VALUES differ in their number of values"));
                rows.push_back(vals);
            }
        }
        std::shared_ptr<DbfTable> table = scope.write(path);
        const QVector<int> map = columnMap(*table, st.columns);
        if (width != map.size() && !(st.columns.isEmpty() && width < map.size() && !st.select))
            throw DbError(QCoreApplication::translate("db", "%1 values for %2 columns of table %3")
                              .arg(width)
                              .arg(map.size())
                              .arg(table->name()));
        appendMapped(*table, map, rows);
        scope.commit();
        ResultSet rs;
        rs.rowsAffected = int(rows.size());
        return rs;
    }
};

QVector<FieldDef> fieldsOf(const std::vector<sql::ColumnDef> &defs)
{
    QVector<FieldDef> out;
    for (const auto &c : defs) {
        FieldDef f;
        f.name = c.name.toUpper();
        f.type = c.type.dbfType;
        f.width = c.type.width;
        f.decimals = c.type.decimals;
        for (const FieldDef &o : out)
            if (o.name.compare(f.name, Qt::CaseInsensitive) == 0)
                throw DbError(QCoreApplication::translate("db", "Column %1 is defined twice").arg(c.name));
        out.push_back(f);
    }
    return out;
}

ResultSet alter(StatementTables &engine, const sql::Statement &st)
{
    const QString path = engine.statementFile(st.table.name);
    QVector<FieldDef> fields = engine.statementColumns(path);
    QVector<int> from;
    for (int i = 0; i < fields.size(); ++i) from.push_back(i);
    for (const sql::AlterAction &a : st.actions) {
        int at = -1;
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(a.column.name, Qt::CaseInsensitive) == 0) at = i;
        if (a.add) {
            if (at >= 0)
                throw DbError(QCoreApplication::translate("db", "Column %1 already exists in table %2")
                                  .arg(a.column.name, tableLabel(path)));
            fields.push_back(fieldsOf({a.column})[0]);
            from.push_back(-1);
        } else {
            if (at < 0)
                throw DbError(QCoreApplication::translate("db", "Unknown column %1 in table %2")
                                  .arg(a.column.name, tableLabel(path)));
            fields.removeAt(at);
            from.removeAt(at);
        }
    }
    if (fields.isEmpty())
        throw DbError(QCoreApplication::translate("db", "Table %1 would have no columns").arg(tableLabel(path)));
    engine.statementAlter(path, fields, from);
    return {};
}

// Result sets of many thousand rows are built and freed query after query;
// giving the freed heap back to the system each time makes the next query
// fault every page in again. Keep a bounded amount of it. Setting these
// stops the C library from raising its mapping threshold by itself, so
// blocks of up to 32 MiB (a large append's records, a table read whole) are
// set here to come from that heap too rather than from fresh mappings.
// Without fast bins, freeing a result row by row does not consolidate the
// heap again after each small text freed among the rows.
void keepHeapBetweenQueries()
{
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_MXFAST, 0);
        return true;
    }();
    (void)done;
#endif
}

// The statement of a text, parsed once: the program runs the same few
// texts over and over (a row written by its id, taxpayer after taxpayer),
// and a long SET list costs more to parse than to run. The parsed tree is
// only read after. Kept per thread, a bounded number of texts.
std::shared_ptr<const sql::Statement> parsed(const QString &text)
{
    constexpr int kKept = 64;
    thread_local QHash<QString, std::shared_ptr<const sql::Statement>> kept;
    if (auto it = kept.constFind(text); it != kept.constEnd()) return *it;
    auto st = std::make_shared<const sql::Statement>(sql::parse(text));
    if (kept.size() >= kKept) kept.clear();
    kept.insert(text, st);
    return st;
}

} // namespace

int appendRows(StatementTables &engine, const QString &path, const QStringList &columns,
               const QVector<QVector<Value>> &rows)
{
    if (rows.isEmpty()) return 0;
    const std::unique_ptr<TableScope> scope = engine.beginStatement();
    scope->run([&] {
        std::shared_ptr<DbfTable> table = scope->write(engine.statementFile(path));
        const QVector<int> map = columnMap(*table, columns);
        for (const auto &r : rows)
            if (r.size() != map.size())
                throw DbError(QCoreApplication::translate("db", "%1 values for %2 columns of table %3")
                                  .arg(r.size())
                                  .arg(map.size())
                                  .arg(table->name()));
        appendMapped(*table, map, rows);
    });
    scope->commit();
    return int(rows.size());
}

void rewriteRecords(StatementTables &engine, const QString &path, const QVector<int> &records, const QStringList &keys,
                    const QStringList &columns, const std::function<bool(int, RecordRewrite &)> &change)
{
    if (records.isEmpty()) return;
    const std::unique_ptr<TableScope> scope = engine.beginStatement();
    scope->run([&] {
        std::shared_ptr<DbfTable> table = scope->write(engine.statementFile(path));
        const QVector<int> map = columnMap(*table, keys + columns);
        RecordRewrite one(*table, map.first(keys.size()), map.mid(keys.size()));
        QVector<int> sorted = records;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        auto gone = [&](int rec) {
            return DbError(
                QCoreApplication::translate("db", "Record %1 of table %2 is gone").arg(rec + 1).arg(table->name()));
        };
        const int count = table->recordCount(), length = table->recordLength();
        for (int rec : sorted)
            if (rec < 0 || rec >= count) throw gone(rec);
        // The records read from the file under the write lock, neighbours
        // with one call, each changed in a copy of the bytes read, and
        // written back with one call for the changed ones whose pages
        // touch: a long run of statements over a large table maps none of
        // its pages (they would stay resident to the end of the caller's
        // transaction), and the records between two written ones lie in
        // pages the journal holds for them already.
        const int gap = std::max(1, 4096 / length);
        const qint64 header = table->headerLength();
        auto page = [&](int rec, int end) { return (header + qint64(rec) * length + end) / 4096; };
        QByteArray block, after;
        for (qsizetype i = 0; i < sorted.size();) {
            qsizetype j = i + 1;
            while (j < sorted.size() && sorted[j] - sorted[j - 1] <= gap) ++j;
            const int first = sorted[i], n = sorted[j - 1] - first + 1;
            block.resize(qint64(n) * length);
            if (!table->readRecordsAt(first, n, block.data())) throw gone(sorted[j - 1]);
            after = block;
            after.detach();
            int runFirst = -1, runLast = -1; // the changed records not written yet
            auto writeRun = [&] {
                if (runFirst < 0) return;
                const qint64 at = qint64(runFirst - first) * length;
                table->updateRun(runFirst, runLast - runFirst + 1, after.constData() + at, block.constData() + at);
                runFirst = -1;
            };
            for (; i < j; ++i) {
                const int rec = sorted[i];
                const char *bytes = block.constData() + qint64(rec - first) * length;
                if (bytes[0] == '*') throw gone(rec);
                one.start(bytes);
                if (!change(rec, one)) continue;
                if (runFirst >= 0 && page(rec, 0) > page(runLast, length - 1) + 1) writeRun();
                one.encodeInto(after.data() + qint64(rec - first) * length);
                if (runFirst < 0) runFirst = rec;
                runLast = rec;
            }
            writeRun();
        }
    });
    scope->commit();
}

void updateRecords(StatementTables &engine, const QString &path, const QVector<int> &records,
                   const QStringList &columns, const QVector<QVector<Value>> &rows)
{
    if (records.isEmpty()) return;
    if (rows.size() != records.size())
        throw DbError(QCoreApplication::translate("db", "%1 rows for %2 records of table %3")
                          .arg(rows.size())
                          .arg(records.size())
                          .arg(QFileInfo(path).fileName()));
    // The row of each record (the last one given, when given twice).
    QHash<int, qsizetype> rowOf;
    rowOf.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) rowOf.insert(records[i], i);
    rewriteRecords(engine, path, records, {}, columns, [&](int rec, RecordRewrite &r) {
        r.setAll(rows[rowOf.value(rec)]);
        return true;
    });
}

ResultSet execute(StatementTables &engine, const QString &text, const QVector<Value> &params)
{
    keepHeapBetweenQueries();
    const std::shared_ptr<const sql::Statement> parsedText = parsed(text);
    const sql::Statement &st = *parsedText;
    if (params.size() < st.paramCount)
        throw DbError(QCoreApplication::translate("db", "The statement has %1 parameters but %2 values were given")
                          .arg(st.paramCount)
                          .arg(params.size()));
    switch (st.kind) {
    case sql::StatementKind::Select: {
        Statement s(engine, params);
        return s.scope.run([&] { return s.select(*st.select); });
    }
    case sql::StatementKind::Insert: {
        Statement s(engine, params);
        return s.scope.run([&] { return s.insert(st); });
    }
    case sql::StatementKind::Update: {
        Statement s(engine, params);
        return s.scope.run([&] { return s.update(st); });
    }
    case sql::StatementKind::Delete: {
        Statement s(engine, params);
        return s.scope.run([&] { return s.remove(st); });
    }
    case sql::StatementKind::CreateTable:
        engine.statementCreate(engine.statementFile(st.table.name), fieldsOf(st.columnDefs));
        return {};
    case sql::StatementKind::AlterTable: return alter(engine, st);
    case sql::StatementKind::DropTable: engine.statementDrop(engine.statementFile(st.table.name)); return {};
    }
    return {};
}

} // namespace db
