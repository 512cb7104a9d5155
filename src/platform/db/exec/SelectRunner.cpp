// Runs a SELECT plan: table scans (or index lookups) with their own
// conditions, left-deep hash joins (inner, left, right, full, comma),
// hash grouping with the aggregates, DISTINCT and a stable sort.
#include "platform/db/EnginePump.h"
#include "platform/db/exec/Evaluator.h"
#include "platform/db/exec/FieldDecoder.h"
#include "platform/db/exec/IndexUse.h"
#include "platform/db/exec/NumberChains.h"
#include "platform/db/exec/OrderSort.h"
#include "platform/db/exec/RawCondition.h"
#include "platform/db/storage/table/DbfTable.h"
#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>

namespace db::exec {

using namespace db::plan;

namespace {

// The rows of a joined table, kept flat (one stride of values per row),
// with a hash index on the join key: a number key directly, other keys by
// their text form. Matches chain in table order.
struct BuildSide {
    // Without join keys there is nothing to hash, and emitLevel tries each kept row.
    bool hashed = false;
    bool numberKey = false;
    QVector<int> fieldList;    // fields kept per row
    std::vector<Value> values; // rows x fieldList
    int count = 0;
    QHash<QString, QPair<int, int>> index; // key -> first, last row
    NumberChains numbers;
    std::vector<int> next; // next row of the same key
    std::vector<char> matched;
    int loaded = -1; // the row now in the joined row

    // Appends a row at the chain's tail. Rows arrive with rising numbers, so following next from
    // the first one gives table order: rows 2, 5 and 9 of one key link as 2 -> 5 -> 9 -> -1.
    void link(QPair<int, int> &chain, int idx, bool fresh)
    {
        if (fresh) {
            chain = {idx, idx};
            return;
        }
        next[chain.second] = idx;
        chain.second = idx;
    }
    void link(NumberChains::Chain &chain, int idx)
    {
        // A negative first marks a chain that has no rows yet.
        if (chain.first < 0) chain.first = idx;
        else next[chain.last] = idx;
        chain.last = idx;
    }
};

// The running state of one aggregate in one group. SUM and AVG use sum with count, COUNT uses
// count alone, and the others keep a value in best, which means something once has is set. seen
// holds the keys already taken by a DISTINCT aggregate.
struct AggState {
    long double sum = 0;
    qint64 count = 0;
    Value best;
    bool has = false;
    QSet<QString> seen;
};

struct Group {
    QVector<Value> keys;
    std::vector<AggState> aggs;
};

// Money sums of doubles gather binary noise; keep ten decimals.
double cleanSum(long double s)
{
    const double d = double(s);
    // 0.30000000000000004 becomes 0.3. From 1e8 up neighbouring doubles lie more than 1e-8 apart,
    // so ten decimals could not be kept and the value passes unchanged.
    if (std::fabs(d) < 1e8) return std::round(d * 1e10) / 1e10;
    return d;
}

class Runner {
public:
    // cells points into row's buffer and ctx.row at the same place, so row must not be resized or
    // shared afterwards. The members are initialised in declaration order, so row has to stay
    // declared before cells.
    Runner(SelectPlan &plan, const Context *outer, const QVector<Value> *params)
        : p(plan), row(plan.width), cells(row.data())
    {
        ctx.row = cells;
        ctx.outer = outer;
        ctx.params = params;
    }

    // Sources after the first are read into memory, then the first is streamed and each of its
    // rows is carried through the join levels. Rows reach out directly, or through the groups when
    // the plan is grouped. The state is used up by one call.
    QVector<QVector<Value>> run()
    {
        const int n = int(p.sources.size());
        builds.resize(n);
        for (int i = 1; i < n; ++i) build(i);
        if (n == 0) {
            // A SELECT without tables still yields one row, if its WHERE holds.
            emitRow();
        } else {
            scan(0, [&]() { emitLevel(1); });
            // Runs after the scan, when the matched marks of source i are complete. The order must
            // rise: a leftover row of source 1 goes on through level 2 and may mark rows there,
            // which must happen before source 2 looks for its own leftovers.
            for (int i = 1; i < n; ++i) finishRight(i);
        }
        if (p.grouped) produceGroups();
        finish();
        return std::move(out);
    }

private:
    SelectPlan &p;
    QVector<Value> row;
    Value *cells; // the row's values
    Context ctx;
    std::vector<BuildSide> builds;
    QVector<QVector<Value>> out;
    QSet<QString> distinctSeen;
    QHash<QString, int> groupIndex;
    QHash<double, int> numberGroups;
    QString groupKey;
    std::vector<Agg> aggKinds;
    std::vector<Group> groups;
    QString probeKey;

    // Records of a table that its conditions let through, loaded into the row.
    void scan(int s, const std::function<void()> &onRow)
    {
        SourcePlan &sp = p.sources[s];
        DbfTable &t = *sp.table;
        // A column against a constant is checked on the record's bytes first.
        std::vector<RawCondition> raw;
        std::vector<const Bound *> conds;
        for (const Bound &c : sp.filters) {
            // All the filters must hold, so the ones checked on bytes can be moved ahead of the
            // rest without changing the outcome.
            if (std::optional<RawCondition> r = RawCondition::of(c, sp)) raw.push_back(std::move(*r));
            else conds.push_back(&c);
        }
        // Each condition decodes only the fields no earlier one has read, so
        // that a record failing the first condition costs one field.
        std::vector<QVector<int>> reads(conds.size());
        QSet<int> seen;
        for (size_t k = 0; k < conds.size(); ++k) {
            QSet<int> fields;
            collect(*conds[k], sp, fields);
            for (int f : fields)
                if (!seen.contains(f)) {
                    seen.insert(f);
                    reads[k].push_back(f);
                }
        }
        // The needed fields that no condition reads; they are decoded only for records that
        // passed.
        QVector<int> rest;
        for (int f : sp.needed)
            if (!seen.contains(f)) rest.push_back(f);
        std::sort(rest.begin(), rest.end());
        Value *at = cells + sp.offset;
        FieldDecoder fields(t);
        auto passes = [&](const char *rec) {
            for (size_t k = 0; k < conds.size(); ++k) {
                // Decoding goes straight into the joined row, where the condition's slots look. A
                // record turned away leaves its values there, to be overwritten by the next one.
                for (int f : reads[k]) at[f] = fields.decode(rec, f);
                if (!holds(*conds[k], ctx)) return false;
            }
            return true;
        };

        auto visit = [&](const char *rec) {
            // dBASE marks a deleted record with an asterisk in its first byte.
            if (rec[0] == '*') return;
            for (const RawCondition &r : raw)
                if (!r.holds(rec, t)) return;
            if (!passes(rec)) return;
            for (int f : rest) at[f] = fields.decode(rec, f);
            onRow();
        };
        if (sp.lookupField >= 0 && worthIndex(t, sp.lookupField)) {
            const Value key = evaluate(sp.lookupValue, ctx);
            const SqlType ft = typeOfField(sp.fields[sp.lookupField].type);
            auto k = coerce(key, ft);
            // A blank or NULL text key, or one that does not convert to the field's type, is not
            // looked up; the scan below decides with the ordinary conditions.
            const bool usable = k && !(ft == SqlType::Text && (k->isNull() || rightTrimmed(k->text).isEmpty()));
            if (usable) {
                if (k->isNull()) return; // NULL equals nothing
                // In table order, as a scan gives.
                // A key most records hold is read by the scan below.
                QByteArray bytes;
                bool over = false;
                // The lookup is limited to an eighth of the table, 1000 records out of 8000. When
                // it reports more through over, its bytes are dropped and the table is scanned.
                const qsizetype n = t.lookup(sp.lookupField, *k, &bytes, t.recordCount() / 8, &over).size();
                if (!over) {
                    // Records found by key still go through visit, since the deletion mark and the
                    // other filters have yet to be checked.
                    for (qsizetype i = 0; i < n; ++i) visit(bytes.constData() + i * t.recordLength());
                    return;
                }
            }
        }
        // The whole table: read in blocks of records.
        const int count = t.recordCount();
        const int length = t.recordLength();
        // A block is about 256 KB: records of 100 bytes are read 2621 at a time. The lower bound
        // of 1 keeps the loop advancing when a single record is longer than a block.
        const int step = qMax(1, (1 << 18) / length);
        QByteArray block;
        t.noteScan();
        for (int from = 0; from < count; from += step) {
            // A window waiting on the thread has its events pumped between
            // blocks; a statement begun from them is refused.
            db::enginepump::idle();
            const int n = qMin(step, count - from);
            const char *base = t.scanRecords(from, n, block);
            for (int i = 0; i < n; ++i) visit(base + qint64(i) * length);
            t.checkMapped();
        }
    }

    static void collect(const Bound &b, const SourcePlan &sp, QSet<int> &fields)
    {
        // Slots of depth 0 belong to this SELECT's row; other depths are skipped because this scan
        // does not fill them. Arguments are walked too, so a column inside an expression is found.
        if (b.op == Op::Slot && b.depth == 0) {
            const int f = b.slot - sp.offset;
            if (f >= 0 && f < sp.fields.size()) fields.insert(f);
        }
        for (const Bound &a : b.args) collect(a, sp, fields);
    }

    // A number key's value (-0 as 0); nullopt for NULL or a text that is
    // no number. A column of numbers is read in place.
    std::optional<double> numberOf(const Bound &key)
    {
        if (key.op == Op::Slot && key.depth == 0 && cells[key.slot].type == ValueType::Number) {
            const double d = cells[key.slot].number;
            return d == 0 ? 0.0 : d;
        }
        auto n = coerce(evaluate(key, ctx), SqlType::Number);
        if (!n || n->isNull()) return std::nullopt;
        return n->number == 0 ? 0.0 : n->number;
    }

    // Builds the text key of a join in a buffer the caller reuses. It returns false at a NULL that
    // is not text, since NULL equals nothing; the buffer may then hold part of a key and must not
    // be used.
    bool makeKey(const std::vector<Bound> &keys, const std::vector<SqlType> &types, QString &key)
    {
        key.resize(0);
        for (size_t k = 0; k < keys.size(); ++k) {
            const Value v = evaluate(keys[k], ctx);
            if (v.isNull() && types[k] != SqlType::Text) return false;
            appendKey(key, v, types[k]);
        }
        return true;
    }

    void build(int i)
    {
        SourcePlan &sp = p.sources[i];
        BuildSide &b = builds[i];
        for (int f : sp.needed) b.fieldList.push_back(f);
        // This order fixes the layout of values, and load() copies back by the same list.
        std::sort(b.fieldList.begin(), b.fieldList.end());
        b.hashed = !sp.buildKeys.empty();
        b.numberKey = sp.keyTypes.size() == 1 && sp.keyTypes[0] == SqlType::Number;
        QString key;
        scan(i, [&]() {
            // The row gets its number and its values even when its key is NULL and it enters no
            // chain: a right or full join must still be able to give it as unmatched.
            const int idx = b.count++;
            b.next.push_back(-1);
            if (b.hashed && b.numberKey) {
                if (const std::optional<double> d = numberOf(sp.buildKeys[0])) b.link(b.numbers.at(*d), idx);
            } else if (b.hashed && makeKey(sp.buildKeys, sp.keyTypes, key)) {
                auto it = b.index.find(key);
                const bool fresh = it == b.index.end();
                if (fresh) it = b.index.insert(key, {idx, idx});
                b.link(*it, idx, fresh);
            }
            // The scan fills the row afresh for the next record.
            for (int k = 0; k < b.fieldList.size(); ++k)
                b.values.push_back(std::move(cells[sp.offset + b.fieldList[k]]));
        });
        // Sized once the scan has counted the rows; emitLevel writes into it by row number.
        b.matched.assign(b.count, 0);
    }

    void load(int i, int idx)
    {
        BuildSide &b = builds[i];
        // This shortcut holds because clear(), which empties the source's cells, also resets
        // loaded.
        if (b.loaded == idx) return; // consecutive rows often match the same one
        b.loaded = idx;
        const SourcePlan &sp = p.sources[i];
        // With 3 fields kept, row 4 starts at value 12.
        const Value *r = b.values.data() + size_t(idx) * b.fieldList.size();
        for (int k = 0; k < b.fieldList.size(); ++k) cells[sp.offset + b.fieldList[k]] = r[k];
    }

    // Makes the source's part of the row all NULL, as an outer join gives for a side without a
    // match. Resetting loaded makes the next load() copy its row again even if it is the same one.
    void clear(int i)
    {
        if (size_t(i) < builds.size()) builds[i].loaded = -1;
        const SourcePlan &sp = p.sources[i];
        for (int f = 0; f < sp.fields.size(); ++f) cells[sp.offset + f] = Value();
    }

    // Extends the current row by source i and recurses; past the last source the row is complete.
    // Each matching row of the source leads to one deeper call, so the result follows the first
    // table's order, then the second's.
    void emitLevel(int i)
    {
        const int n = int(p.sources.size());
        if (i == n) {
            emitRow();
            return;
        }
        SourcePlan &sp = p.sources[i];
        BuildSide &b = builds[i];
        bool any = false;
        auto tryRow = [&](int idx) {
            load(i, idx);
            // The conditions the hash key does not cover; a row failing them does not count as a
            // match.
            if (!holdsAll(sp.residual, ctx)) return;
            any = true;
            // Marked before the deeper levels run, so a pair that WHERE later rejects still counts
            // as joined and does not come back as an unmatched row.
            b.matched[idx] = 1;
            emitLevel(i + 1);
        };
        if (b.hashed) {
            // Stays -1 for a NULL or unknown key, so the loop runs no step and a left join falls
            // through to the NULL row.
            int first = -1;
            if (b.numberKey) {
                if (const std::optional<double> d = numberOf(sp.probeKeys[0])) first = b.numbers.first(*d);
            } else if (makeKey(sp.probeKeys, sp.keyTypes, probeKey)) {
                // The chain's start is taken out here because deeper levels reuse probeKey for
                // their own keys.
                auto it = b.index.constFind(probeKey);
                if (it != b.index.constEnd()) first = it->first;
            }
            for (int idx = first; idx >= 0; idx = b.next[idx]) tryRow(idx);
        } else {
            for (int idx = 0; idx < b.count; ++idx) tryRow(idx);
        }
        if (!any && (sp.join == sql::JoinType::Left || sp.join == sql::JoinType::Full)) {
            clear(i);
            emitLevel(i + 1);
        }
    }

    void finishRight(int i)
    {
        SourcePlan &sp = p.sources[i];
        if (sp.join != sql::JoinType::Right && sp.join != sql::JoinType::Full) return;
        BuildSide &b = builds[i];
        for (int idx = 0; idx < b.count; ++idx) {
            if (b.matched[idx]) continue;
            // Earlier sources become NULL, while later joins still apply: in A RIGHT JOIN B LEFT
            // JOIN C, an unmatched B row goes out without A but still looks for its C.
            for (int k = 0; k < i; ++k) clear(k);
            load(i, idx);
            emitLevel(i + 1);
        }
    }

    // One joined row.
    void emitRow()
    {
        // WHERE is tested on the finished row, after outer joins have put in their NULLs.
        if (!holdsAll(p.where, ctx)) return;
        if (p.grouped) {
            accumulate();
            return;
        }
        output();
    }

    void output()
    {
        const int nc = int(p.outputs.size());
        // Sort values that are not output columns go behind the outputs: with 2 outputs and an
        // expression as second sort key, the value lands in place 3. finish() cuts these places
        // off.
        QVector<Value> r(nc + int(p.order.size()));
        for (int c = 0; c < nc; ++c) r[c] = evaluate(p.outputs[c], ctx);
        if (p.distinct) {
            QString key;
            for (int c = 0; c < nc; ++c)
                appendKey(key, r[c], p.outputs[c].type == SqlType::Text ? SqlType::Text : SqlType::Unknown);
            // Only the outputs decide what is a duplicate, and the first such row is kept.
            if (distinctSeen.contains(key)) return;
            distinctSeen.insert(key);
        }
        for (size_t k = 0; k < p.order.size(); ++k)
            if (p.order[k].column < 0) r[nc + int(k)] = evaluate(p.order[k].expr, ctx);
        out.push_back(std::move(r));
    }

    // One row into its group: a single number key is hashed as it is,
    // other keys by their text form.
    int groupOf()
    {
        const bool numberKey = p.groupKeys.size() == 1 && p.groupKeys[0].type == SqlType::Number;
        if (numberKey) {
            const Value v = evaluate(p.groupKeys[0], ctx);
            // A NULL or a value of another type goes to the text map below. Both maps hold
            // positions in the same groups list, so the two ways can be mixed within one
            // statement.
            if (!v.isNull() && v.type == ValueType::Number) {
                const double d = v.number == 0 ? 0.0 : v.number;
                auto it = numberGroups.constFind(d);
                if (it != numberGroups.constEnd()) return *it;
                const int gi = newGroup();
                numberGroups.insert(d, gi);
                return gi;
            }
        }
        groupKey.resize(0);
        for (const Bound &g : p.groupKeys) appendKey(groupKey, evaluate(g, ctx), g.type);
        auto it = groupIndex.constFind(groupKey);
        if (it != groupIndex.constEnd()) return *it;
        const int gi = newGroup();
        groupIndex.insert(groupKey, gi);
        return gi;
    }

    int newGroup()
    {
        Group g;
        // The keys are evaluated on the row that opens the group, so the group shows that row's
        // values.
        for (const Bound &k : p.groupKeys) g.keys.push_back(evaluate(k, ctx));
        g.aggs.resize(p.aggs.size());
        groups.push_back(std::move(g));
        return int(groups.size()) - 1;
    }

    void accumulate()
    {
        if (aggKinds.empty())
            for (const AggSpec &a : p.aggs) aggKinds.push_back(a.kind());
        // groupOf() may append to groups and move its elements, so the reference is taken from its
        // result and no group may be added while it is in use.
        Group &g = groups[groupOf()];
        for (size_t a = 0; a < p.aggs.size(); ++a) {
            const AggSpec &spec = p.aggs[a];
            const Agg kind = aggKinds[a];
            AggState &st = g.aggs[a];
            if (spec.star) {
                ++st.count;
                continue;
            }
            const Value v = evaluate(spec.arg, ctx);
            if (kind == Agg::Any) {
                // Overwritten by each row, NULL included, so the group's last row stands.
                st.best = v;
                st.has = true;
                continue;
            }
            // Blank text counts as NULL here: COUNT of a column, MIN, MAX and the sums pass over
            // it, while COUNT(*) has already counted the row.
            const bool isNull = v.isNull() || (v.type == ValueType::Text && rightTrimmed(v.text).isEmpty());
            if (isNull) continue;
            if (spec.distinct) {
                QString k;
                appendKey(k, v, spec.arg.type);
                if (st.seen.contains(k)) continue;
                st.seen.insert(k);
            }
            if (kind == Agg::Count) {
                ++st.count;
                continue;
            }
            if (kind == Agg::Max || kind == Agg::Min) {
                if (!st.has) {
                    st.best = v;
                    st.has = true;
                    continue;
                }
                const int c = orderValues(v, st.best);
                // On a tie the earlier value stays.
                if ((kind == Agg::Max && c > 0) || (kind == Agg::Min && c < 0)) st.best = v;
                continue;
            }
            if (v.type == ValueType::Number) {
                st.sum += v.number;
                ++st.count;
                continue;
            }
            auto n = coerce(v, SqlType::Number);
            // A value that is no number adds to neither sum nor count, so AVG over 4, such a text
            // and 6 is 10 / 2 = 5.
            if (!n || n->isNull()) continue;
            st.sum += n->number;
            ++st.count;
        }
    }

    void produceGroups()
    {
        // Aggregates without GROUP BY give one row even when no row came in: COUNT is 0, SUM and
        // AVG are NULL. With GROUP BY there are then no rows.
        if (groups.empty() && p.groupKeys.empty()) {
            Group g;
            g.aggs.resize(p.aggs.size());
            groups.push_back(std::move(g));
        }
        const int nk = int(p.groupKeys.size());
        QVector<Value> grow(nk + int(p.aggs.size()));
        // HAVING, the outputs and the sort expressions now read their slots from a group row, keys
        // first and aggregates behind: with 2 keys, the second aggregate is slot 3. The pointer
        // goes back to the joined row at the end, before grow is destroyed.
        ctx.row = grow.data();
        for (Group &g : groups) {
            for (int k = 0; k < nk; ++k) grow[k] = g.keys[k];
            for (size_t a = 0; a < p.aggs.size(); ++a) {
                const AggSpec &spec = p.aggs[a];
                const AggState &st = g.aggs[a];
                Value v;
                if (spec.fn == QLatin1String("COUNT")) v = Value::fromNumber(double(st.count));
                else if (spec.fn == QLatin1String("SUM")) v = st.count ? Value::fromNumber(cleanSum(st.sum)) : Value();
                else if (spec.fn == QLatin1String("AVG"))
                    v = st.count ? Value::fromNumber(cleanSum(st.sum / st.count)) : Value();
                else v = st.has ? st.best : Value();
                grow[nk + int(a)] = v;
            }
            if (!holdsAll(p.having, ctx)) continue;
            output();
        }
        ctx.row = cells;
    }

    void finish()
    {
        const int nc = int(p.outputs.size());
        if (!p.order.empty()) {
            std::vector<SortKey> keys;
            // A sort key is either an output column or the extra place output() filled for it.
            for (size_t k = 0; k < p.order.size(); ++k)
                keys.push_back({p.order[k].column >= 0 ? p.order[k].column : nc + int(k), p.order[k].desc});
            sortRows(out, keys);
        }
        // Must follow the sort, which still needs the extra places.
        for (auto &r : out) r.resize(nc);
    }
};

} // namespace

QVector<QVector<Value>> runSelect(SelectPlan &plan, const Context *outer, const QVector<Value> *params)
{
    Runner r(plan, outer, params);
    return r.run();
}

} // namespace db::exec
