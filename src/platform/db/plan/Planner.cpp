// The binder and planner of SELECT and of the conditions of UPDATE/DELETE.
#include "platform/db/plan/Planner.h"
#include "platform/db/storage/table/DbfTable.h"
#include <QFileInfo>
#include <optional>
#include <QCoreApplication>

namespace db::plan {

// True when the value stays the same for all rows of this SELECT: nothing in the tree reads a slot
// at depth 0 and no correlated subquery hangs on it. A slot of an outer row (depth 1 or more), a
// parameter and an uncorrelated subquery all pass, which is what lets chooseLookup() use them as a
// lookup value.
bool Bound::isConstantForRow() const
{
    if (op == Op::Slot && depth == 0) return false;
    if (sub && sub->correlated) return false;
    for (const Bound &a : args)
        if (!a.isConstantForRow()) return false;
    return true;
}

namespace {

// Builds a column definition with no name; planSelect() sets the name once the output columns are
// known.
FieldDef defOf(char type, int width, int decimals = 0)
{
    FieldDef d;
    d.type = type;
    d.width = width;
    d.decimals = decimals;
    return d;
}

FieldDef defFor(SqlType t)
{
    switch (t) {
    case SqlType::Text: return defOf('C', 254);
    case SqlType::Number: return defOf('N', 20, 4);
    case SqlType::Date: return defOf('D', 8);
    case SqlType::Bool: return defOf('L', 1);
    case SqlType::Unknown: break;
    }
    return defOf('C', 254);
}

Bound boolNode(Op op)
{
    Bound b;
    b.op = op;
    b.type = SqlType::Bool;
    b.def = defOf('L', 1);
    return b;
}

// Writes a bound tree as a text key, so that two trees are compared by comparing strings. It works
// on slots rather than names: T.NR and NR give the same key when they resolve to the same field.
// Subqueries are keyed by the address of their object, so two that were bound separately do not
// match even when their SQL is the same.
QString canon(const Bound &b)
{
    QString s = QString::number(int(b.op)) + QLatin1Char('(');
    switch (b.op) {
    case Op::Const: s += QString::number(int(b.constant.type)) + QLatin1Char(':') + toText(b.constant); break;
    case Op::Param: s += QLatin1Char('?') + QString::number(b.slot); break;
    case Op::Slot: s += QString::number(b.depth) + QLatin1Char('.') + QString::number(b.slot); break;
    case Op::Cmp: s += QString::number(int(b.cmp)); break;
    case Op::Cast: s += QChar(b.def.type) + QString::number(b.def.width); break;
    case Op::Trim: s += QString::number(int(b.trim)); break;
    default: break;
    }
    if (b.negated) s += QLatin1Char('!');
    if (b.sub) s += QStringLiteral("sub%1").arg(quintptr(b.sub.get()));
    for (const Bound &a : b.args) s += canon(a) + QLatin1Char(',');
    return s + QLatin1Char(')');
}

// Looks through the arguments but does not enter e.subquery: an aggregate inside a subquery
// belongs to that subquery and must not make the outer statement a grouped one.
bool hasAggregate(const sql::Expr &e)
{
    if (e.kind == sql::ExprKind::Aggregate) return true;
    for (const auto &a : e.args)
        if (a && hasAggregate(*a)) return true;
    return false;
}

// Gives the name a table answers to in a qualifier: the directory and a .dbf ending in any case
// are dropped, so "data/Clients.DBF" becomes "Clients".
QString tableBaseName(const QString &name)
{
    QString base = QFileInfo(name).fileName();
    if (base.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) base.chop(4);
    return base;
}

[[noreturn]] void fail(const QString &msg) { throw DbError(msg); }

// Turns parsed expressions into Bound trees, resolving names against a chain of scopes. It starts
// in row mode, where slots point into the joined row. planSelect() binds the grouping keys in that
// mode, then sets groupKeys, aggs and groupMode, after which slots point into the grouped row:
// keys first, aggregates behind them. The scope and the opener are held by reference and must
// outlive the binder.
class Binder {
public:
    Binder(const Scope &scope, const TableOpener &open) : m_scope(scope), m_open(open) {}

    // Grouping: keys bound first, then the expressions over the groups.
    bool groupMode = false;
    // Runs parallel to *groupKeys: entry k is canon() of key k, and k is also the slot of that key
    // in a grouped row.
    std::vector<QString> keyCanon;
    std::vector<Bound> *groupKeys = nullptr;
    // Null until grouping is set up, and aggregate() refuses to run while it is. Like groupKeys it
    // points into the plan, so aggregates found while binding outputs, HAVING and ORDER BY collect
    // in one list.
    std::vector<AggSpec> *aggs = nullptr;
    bool allowAggregates = false;

    Bound bind(const sql::Expr &e)
    {
        if (groupMode) return bindGrouped(e);
        return bindRow(e);
    }

    // Binds against the rows of the tables even while grouping is on. Clearing the flag for the
    // whole call matters because bindNode() comes back through bind() for the operands, which
    // would otherwise be turned into key or aggregate slots.
    Bound bindRow(const sql::Expr &e)
    {
        const bool g = groupMode;
        groupMode = false;
        Bound b = bindNode(e);
        groupMode = g;
        return b;
    }

private:
    const Scope &m_scope;
    const TableOpener &m_open;

    // Binds an expression over groups by trying it whole before its parts. With GROUP BY A, the
    // expression A + 1 is first bound as a row expression; it matches no key, is not constant and
    // is no plain column, so bindNode() takes it apart: A becomes slot 0 and 1 stays a constant.
    // With GROUP BY A + 1 the whole expression becomes slot 0 at once.
    Bound bindGrouped(const sql::Expr &e)
    {
        using K = sql::ExprKind;
        if (e.kind == K::Aggregate) return aggregate(e);
        if (e.kind != K::Literal && e.kind != K::Param && !hasAggregate(e)) {
            Bound row = bindRow(e);
            const QString c = canon(row);
            for (size_t k = 0; k < keyCanon.size(); ++k)
                if (keyCanon[k] == c) return keySlot(row, int(k));
            // A value that does not read the current row is the same for the whole group, so it
            // needs neither a key nor an aggregate slot.
            if (row.isConstantForRow()) return row;
            if (e.kind == K::Column) {
                // A column outside GROUP BY takes its value from the group's rows.
                AggSpec spec;
                spec.fn = QStringLiteral("ANY");
                spec.arg = row;
                return pushAggregate(spec, row.type, row.def);
            }
        }
        return bindNode(e);
    }

    // Appends an aggregate and returns the slot where its result will stand. The slot is computed
    // before the push: with 2 keys and 1 aggregate already there, the new one gets slot 3. The
    // list of keys must therefore be final before the first call, or the slots handed out earlier
    // would point at the wrong values. Equal aggregates are not merged; each call adds one.
    Bound pushAggregate(const AggSpec &spec, SqlType type, const FieldDef &def)
    {
        Bound b;
        b.op = Op::Slot;
        b.slot = int(groupKeys->size() + aggs->size());
        b.type = type;
        b.def = def;
        aggs->push_back(spec);
        return b;
    }

    // Binds the argument in row mode, since an aggregate consumes the rows of a group and not its
    // result. COUNT takes a value of whatever type, MAX and MIN keep the type and definition of
    // their argument, and the others want a number, a logical or a value of unknown type.
    Bound aggregate(const sql::Expr &e)
    {
        if (!aggs) fail(QCoreApplication::translate("db", "Aggregate %1 is not allowed here").arg(e.name));
        AggSpec spec;
        spec.fn = e.name;
        spec.star = e.star;
        spec.distinct = e.distinct;
        if (!e.star) {
            if (hasAggregate(*e.args[0]))
                fail(QCoreApplication::translate("db", "Aggregate inside aggregate %1").arg(e.name));
            spec.arg = bindRow(*e.args[0]);
        }
        if (e.name == QLatin1String("COUNT")) return pushAggregate(spec, SqlType::Number, defOf('N', 11));
        if (e.name == QLatin1String("MAX") || e.name == QLatin1String("MIN"))
            return pushAggregate(spec, spec.arg.type, spec.arg.def);
        if (spec.arg.type != SqlType::Number && spec.arg.type != SqlType::Unknown && spec.arg.type != SqlType::Bool)
            fail(QCoreApplication::translate("db", "%1 needs a number").arg(e.name));
        // The result keeps the decimals of the argument, so a sum over N(10,2) shows 2; AVG is set
        // to 4 because a division can add digits.
        FieldDef d = defOf('N', 20, spec.arg.def.decimals);
        if (e.name == QLatin1String("AVG")) d.decimals = 4;
        return pushAggregate(spec, SqlType::Number, d);
    }

    // Resolves a name from the innermost scope outward, and within a scope in FROM order. The
    // first hit wins, so an unqualified name that two tables share goes to the earlier table
    // without an error, and an inner table hides an outer one.
    Bound column(const sql::Expr &e)
    {
        int depth = 0;
        for (const Scope *s = &m_scope; s; s = s->outer, ++depth) {
            if (!s->sources) continue;
            std::vector<SourcePlan> &src = *s->sources;
            for (size_t i = 0; i < src.size(); ++i) {
                SourcePlan &sp = src[i];
                if (!e.qualifier.isEmpty()) {
                    // A table with an alias still answers to its own name as well.
                    const bool matches = sp.alias.isEmpty()
                                             ? (e.qualifier.compare(sp.tableName, Qt::CaseInsensitive) == 0)
                                             : (e.qualifier.compare(sp.alias, Qt::CaseInsensitive) == 0
                                                || e.qualifier.compare(sp.tableName, Qt::CaseInsensitive) == 0);
                    if (!matches) continue;
                }
                int f = -1;
                for (int k = 0; k < sp.fields.size(); ++k)
                    if (sp.fields[k].name.compare(e.name, Qt::CaseInsensitive) == 0) {
                        f = k;
                        break;
                    }
                // Once a qualifier has matched a table, a missing column is an error at once.
                // Without a qualifier the search goes on to the next table and then to the outer
                // scopes.
                if (f < 0) {
                    if (!e.qualifier.isEmpty())
                        fail(QCoreApplication::translate("db", "Unknown column %1.%2 in table %3")
                                 .arg(e.qualifier, e.name, sp.tableName));
                    continue;
                }
                // The field is marked on the table that owns it, even if that table belongs to an
                // outer SELECT, so a column read only inside a subquery still counts as needed
                // there.
                sp.needed.insert(f);
                if (depth > 0) {
                    // Every level between here and there depends on the outer row.
                    int d = 0;
                    // Flags the scopes from this one up to, but not including, the owner of the
                    // column. For a column found at depth 2 those are the scopes at depth 0 and 1.
                    for (const Scope *t = &m_scope; t && d < depth; t = t->outer, ++d)
                        if (t->correlated) *t->correlated = true;
                }
                Bound b;
                b.op = Op::Slot;
                // Slots count across the joined row: field 2 of a table whose offset is 5 is slot
                // 7.
                b.slot = sp.offset + f;
                b.depth = depth;
                b.def = sp.fields[f];
                b.type = typeOfField(b.def.type);
                return b;
            }
        }
        if (!e.qualifier.isEmpty())
            fail(QCoreApplication::translate("db", "Unknown table or alias %1 for column %2").arg(e.qualifier, e.name));
        fail(QCoreApplication::translate("db", "Unknown column %1").arg(e.name));
    }

    // A link of an operator chain: its first argument is the chain so far.
    static bool isLink(const sql::Expr &e)
    {
        using K = sql::ExprKind;
        return (e.kind == K::Binary || e.kind == K::Like || e.kind == K::IsNull || e.kind == K::Between
                || e.kind == K::InList)
               && !e.args.empty() && e.args[0];
    }

    // A chain of one operator is a tree as deep as it is long: its left
    // spine is bound by a loop, each link over the bound chain below it, so
    // that binding needs no stack in proportion to the chain.
    Bound bindNode(const sql::Expr &e)
    {
        // With fewer than two links in a row there is nothing to gain from the loop, and
        // bindWith() binds the first argument itself.
        if (!isLink(e) || !isLink(*e.args[0])) return bindWith(e, nullptr);
        std::vector<const sql::Expr *> spine;
        const sql::Expr *n = &e;
        // Collects the links from the top down, so spine[0] is e, and leaves n on the leftmost
        // operand. For A AND B AND C AND D the spine holds the links of D, C and B, and n is A.
        for (; isLink(*n); n = n->args[0].get()) spine.push_back(n);
        Bound chain;
        size_t above = spine.size(); // the links bound over `chain`
        if (groupMode) {
            // Grouped, a link below the top that is a grouping key becomes
            // its slot, as bindGrouped() would make it, looking from the
            // top down; the links under it are never bound.
            for (size_t i = 1; i < spine.size(); ++i) {
                // Starts at 1 because bindGrouped() has already compared e itself with the keys,
                // unless e holds an aggregate, in which case it cannot be a key.
                if (std::optional<Bound> key = groupKeyOf(*spine[i], spine.size() - i)) {
                    chain = std::move(*key);
                    above = i;
                    break;
                }
            }
        }
        // No link was a key, so the leftmost operand is bound in the current mode and all links go
        // on top of it.
        if (above == spine.size()) chain = bind(*n);
        // Runs from the innermost link outward. Each turn moves the chain into the new node as its
        // first argument; the other arguments are bound inside bindWith().
        for (size_t i = above; i-- > 0;) chain = bindWith(*spine[i], &chain);
        return chain;
    }

    // The grouping key slot a link stands for, if any. A link with `links`
    // chain links from it down binds to a tree at least links + 1 high, so
    // only keys that high are compared.
    std::optional<Bound> groupKeyOf(const sql::Expr &e, size_t links)
    {
        // Computed on first use and then kept, which holds because planSelect() adds no key after
        // it has switched grouping on.
        if (keyHeight < 0) {
            keyHeight = 0;
            for (const Bound &k : *groupKeys) keyHeight = std::max(keyHeight, heightOf(k));
        }
        // Binding and printing a link costs as much as the whole chain below it, so links that are
        // too tall are skipped. With A + B as the tallest key (height 2), a link with 3 links from
        // it down is at least 4 high and is passed over, while one with a single link is compared.
        if (qint64(links) + 1 > keyHeight || hasAggregate(e)) return std::nullopt;
        Bound row = bindRow(e);
        const QString c = canon(row);
        for (size_t k = 0; k < keyCanon.size(); ++k)
            if (keyCanon[k] == c) return keySlot(std::move(row), int(k));
        return std::nullopt;
    }
    // -1 means not computed yet.
    int keyHeight = -1;

    static int heightOf(const Bound &b)
    {
        int h = 0;
        for (const Bound &a : b.args) h = std::max(h, heightOf(a));
        return h + 1;
    }

    // Replaces a bound expression by a reference to grouping key k. Type and definition stay, so
    // the nodes above see the same kind of value; arguments and subquery are dropped because the
    // key's value is already in the grouped row.
    static Bound keySlot(Bound row, int k)
    {
        Bound s = std::move(row);
        s.op = Op::Slot;
        s.slot = k;
        s.depth = 0;
        s.args.clear();
        s.sub.reset();
        return s;
    }

    // The first argument of a node: bound already (a chain's), or now.
    Bound firstArg(const sql::Expr &e, Bound *bound) { return bound ? std::move(*bound) : bind(*e.args[0]); }

    // Binds one node. A non-null `first` is the chain already bound for args[0], and it is moved
    // from. The kinds that pass it to firstArg() must be the same as those isLink() accepts: a
    // kind added there alone would lose its chain and bind args[0] again by recursion.
    Bound bindWith(const sql::Expr &e, Bound *first)
    {
        using K = sql::ExprKind;
        switch (e.kind) {
        case K::Literal: {
            Bound b;
            b.op = Op::Const;
            b.constant = e.value;
            // A NULL literal has no type of its own; Unknown keeps it from deciding how the other
            // operand is treated.
            b.type = e.value.isNull() ? SqlType::Unknown
                                      : (e.value.type == ValueType::Text ? SqlType::Text : SqlType::Number);
            // The width is at least 1, so an empty text still gets a usable column. A whole number
            // such as 5 ends up with 0 decimals, while 2.5 keeps 4.
            b.def = b.type == SqlType::Text ? defOf('C', std::max(1, int(e.value.text.size()))) : defOf('N', 20, 4);
            if (b.type == SqlType::Number && e.value.number == qint64(e.value.number)) b.def.decimals = 0;
            return b;
        }
        case K::Param: {
            Bound b;
            b.op = Op::Param;
            b.slot = e.paramIndex;
            b.def = defFor(SqlType::Unknown);
            return b;
        }
        case K::Column: return column(e);
        case K::Aggregate:
            // Row mode is also how aggregate arguments, grouping keys and WHERE are bound, so an
            // aggregate that turns up in one of them stops here.
            if (!groupMode) fail(QCoreApplication::translate("db", "Aggregate %1 is not allowed here").arg(e.name));
            return aggregate(e);
        case K::Unary: {
            Bound a = bind(*e.args[0]);
            if (e.op == QLatin1String("NOT")) {
                Bound b = boolNode(Op::Not);
                b.args.push_back(std::move(a));
                return b;
            }
            // A unary plus leaves no node behind; the operand is returned as it is, whatever its
            // type.
            if (e.op == QLatin1String("+")) return a;
            Bound b;
            b.op = Op::Neg;
            b.type = SqlType::Number;
            b.def = a.type == SqlType::Number ? a.def : defOf('N', 20, 4);
            b.args.push_back(std::move(a));
            return b;
        }
        case K::Binary: return binary(e, firstArg(e, first));
        case K::Function: return function(e);
        case K::Cast: {
            Bound b;
            b.op = Op::Cast;
            b.args = {bind(*e.args[0])};
            b.def = defOf(e.castType.dbfType, e.castType.width, e.castType.decimals);
            b.type = typeOfField(b.def.type);
            return b;
        }
        case K::Trim: {
            Bound b;
            b.op = Op::Trim;
            b.trim = e.trimMode;
            for (const auto &a : e.args) b.args.push_back(bind(*a));
            b.type = SqlType::Text;
            b.def = b.args[0].type == SqlType::Text ? b.args[0].def : defOf('C', 254);
            // The definition may have been copied from a column, and the column's name must not
            // stick to a computed value.
            b.def.name.clear();
            return b;
        }
        case K::Like:
        case K::IsNull:
        case K::Between:
        case K::InList: {
            Bound b = boolNode(e.kind == K::Like      ? Op::Like
                               : e.kind == K::IsNull  ? Op::IsNull
                               : e.kind == K::Between ? Op::Between
                                                      : Op::InList);
            b.negated = e.negated;
            b.args.reserve(e.args.size());
            b.args.push_back(firstArg(e, first));
            for (size_t i = 1; i < e.args.size(); ++i) b.args.push_back(bind(*e.args[i]));
            // For BETWEEN and IN the tested value alone decides whether the comparison is textual;
            // the types of the bounds or list items are not looked at.
            b.textual = (e.kind == K::Between || e.kind == K::InList) && b.args[0].type == SqlType::Text;
            return b;
        }
        case K::InSelect:
        case K::Exists:
        case K::Subquery: return subquery(e);
        }
        fail(QCoreApplication::translate("db", "Unsupported expression"));
    }

    // Plans the inner SELECT with this binder's scope as its outer one, so names it cannot resolve
    // itself are looked up here. The plan sits behind a shared pointer, and copies of the Bound,
    // as conjuncts() makes them, refer to the same Subquery.
    Bound subquery(const sql::Expr &e)
    {
        using K = sql::ExprKind;
        auto sub = std::make_shared<Subquery>();
        bool correlated = false;
        sub->plan = planSelect(*e.subquery, m_open, &m_scope, &correlated);
        sub->correlated = correlated;
        Bound b;
        b.sub = sub;
        // EXISTS asks only whether there are rows, so it returns before the check for a single
        // column. boolNode() yields a fresh node, which is why sub is set again.
        if (e.kind == K::Exists) {
            b = boolNode(Op::Exists);
            b.sub = sub;
            b.negated = e.negated;
            return b;
        }
        if (sub->plan->columns.size() != 1)
            fail(QCoreApplication::translate("db", "A subquery used as a value must give one column"));
        if (e.kind == K::InSelect) {
            b = boolNode(Op::InSelect);
            b.sub = sub;
            b.negated = e.negated;
            b.args = {bind(*e.args[0])};
            b.textual = b.args[0].type == SqlType::Text;
            // The inner values are to be compared with the left operand, so its type is recorded
            // with the subquery.
            sub->keyType = b.args[0].type;
            return b;
        }
        b.op = Op::Scalar;
        b.def = sub->plan->columns[0];
        b.type = typeOfField(b.def.type);
        // The definition alone would give a false type here: the definition of a NULL literal is
        // numeric, so SELECT NULL would pass for a number. Unknown is carried over instead.
        if (sub->plan->outputs.size() == 1 && sub->plan->outputs[0].type == SqlType::Unknown) b.type = SqlType::Unknown;
        return b;
    }

    // Operands are moved into the node, never copied: a copy of a chain
    // per link would make binding quadratic.
    static void setArgs(Bound &b, Bound &&l, Bound &&r)
    {
        b.args.reserve(2);
        b.args.push_back(std::move(l));
        b.args.push_back(std::move(r));
    }

    // Takes the left operand already bound, since it may be a whole chain, and binds the right one
    // here. The type and definition of the result are worked out from both.
    Bound binary(const sql::Expr &e, Bound l)
    {
        const QString &op = e.op;
        Bound r = bind(*e.args[1]);
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            Bound b = boolNode(op == QLatin1String("AND") ? Op::And : Op::Or);
            setArgs(b, std::move(l), std::move(r));
            return b;
        }
        static const struct {
            const char *s;
            Cmp c;
        } cmps[] = {{"=", Cmp::Eq}, {"<>", Cmp::Ne}, {"<", Cmp::Lt}, {"<=", Cmp::Le}, {">", Cmp::Gt}, {">=", Cmp::Ge}};
        for (const auto &c : cmps) {
            if (op == QLatin1String(c.s)) {
                // A text constant against a date or a number is converted once
                // here rather than for every row.
                foldConstant(l, r);
                // Both directions are tried, as the constant may stand on either side. After
                // folding, NR = '12' compares two numbers, so both sides have the same type, which
                // chooseLookup() asks for before it uses a literal.
                foldConstant(r, l);
                Bound b = boolNode(Op::Cmp);
                b.cmp = c.c;
                // Starts as true if either side is text; the two checks below take it back for
                // text against a date or a number. It thus stays set for text against text,
                // against a logical or against a value of unknown type.
                b.textual = l.type == SqlType::Text || r.type == SqlType::Text;
                // A date compared with a text literal reads the text as a date.
                if ((l.type == SqlType::Date && r.type == SqlType::Text)
                    || (l.type == SqlType::Text && r.type == SqlType::Date))
                    b.textual = false;
                if ((l.type == SqlType::Number && r.type == SqlType::Text)
                    || (l.type == SqlType::Text && r.type == SqlType::Number))
                    b.textual = false;
                setArgs(b, std::move(l), std::move(r));
                return b;
            }
        }
        // Types, widths and decimals are read before setArgs() moves l and r away; below that call
        // the two no longer hold their values.
        const bool text = l.type == SqlType::Text || r.type == SqlType::Text;
        const int sumWidth = l.def.width + r.def.width;
        const int dec = std::max(l.def.decimals, r.def.decimals);
        // A product can need the decimals of both factors: 2 and 4 give 6, with 15 as the limit.
        const int mulDec = std::min(15, l.def.decimals + r.def.decimals);
        const SqlType lt = l.type, rt = r.type;
        Bound b;
        setArgs(b, std::move(l), std::move(r));
        // A plus with a text operand joins texts, like ||. The width is the sum of both, kept
        // between 1 and 254: 200 and 100 give 254.
        if (op == QLatin1String("||") || (op == QLatin1String("+") && text)) {
            b.op = Op::Concat;
            b.type = SqlType::Text;
            b.def = defOf('C', std::min(254, std::max(1, sumWidth)));
            return b;
        }
        if (op == QLatin1String("+")) {
            b.op = Op::Add;
            if (lt == SqlType::Date || rt == SqlType::Date) {
                b.type = SqlType::Date;
                b.def = defOf('D', 8);
            } else {
                // The type of a parameter is not known while planning, so the sum stays Unknown
                // and is not declared a number.
                b.type = (lt == SqlType::Unknown || rt == SqlType::Unknown) ? SqlType::Unknown : SqlType::Number;
                b.def = defOf('N', 20, dec);
            }
            return b;
        }
        if (op == QLatin1String("-")) {
            b.op = Op::Sub;
            // A date minus something that is not a date is again a date; a date minus a date falls
            // to the branch below and gives a number.
            if (lt == SqlType::Date && rt != SqlType::Date) {
                b.type = SqlType::Date;
                b.def = defOf('D', 8);
            } else {
                b.type = SqlType::Number;
                b.def = defOf('N', 20, dec);
            }
            return b;
        }
        // Whatever is not * ends up as a division, so a new operator has to be handled above this
        // line.
        b.op = op == QLatin1String("*") ? Op::Mul : Op::Div;
        b.type = SqlType::Number;
        b.def = defOf('N', 20, b.op == Op::Mul ? mulDec : 4);
        return b;
    }

    // Converts a text literal to the type of the other operand, in place. Nothing happens if the
    // operand is no text literal or if the other side is neither a date nor a number.
    static void foldConstant(Bound &constant, const Bound &other)
    {
        if (constant.op != Op::Const || constant.constant.type != ValueType::Text) return;
        if (other.type != SqlType::Date && other.type != SqlType::Number) return;
        // A blank text stays text, and so does one that coerce() cannot convert; the comparison
        // then keeps its mixed operands instead of failing while planning.
        if (constant.constant.text.trimmed().isEmpty()) return;
        auto c = coerce(constant.constant, other.type);
        if (!c || c->isNull()) return;
        constant.constant = *c;
        constant.type = other.type;
        constant.def = other.def;
    }

    // Arguments are bound before their number is checked, so an unknown column in a call is
    // reported ahead of a wrong argument count. Both limits of arity() are inclusive.
    Bound function(const sql::Expr &e)
    {
        const QString &fn = e.name;
        Bound b;
        for (const auto &a : e.args) b.args.push_back(bind(*a));
        auto arity = [&](int lo, int hi) {
            if (int(b.args.size()) < lo || int(b.args.size()) > hi)
                fail(QCoreApplication::translate("db", "Wrong number of arguments for %1").arg(fn));
        };
        if (fn == QLatin1String("UPPER") || fn == QLatin1String("LOWER")) {
            arity(1, 1);
            b.op = fn == QLatin1String("UPPER") ? Op::Upper : Op::Lower;
            b.type = SqlType::Text;
            b.def = b.args[0].type == SqlType::Text ? b.args[0].def : defOf('C', 254);
            b.def.name.clear();
            return b;
        }
        if (fn == QLatin1String("SUBSTRING") || fn == QLatin1String("SUBSTR")) {
            arity(2, 3);
            b.op = Op::Substring;
            b.type = SqlType::Text;
            b.def = b.args[0].type == SqlType::Text ? b.args[0].def : defOf('C', 254);
            b.def.name.clear();
            return b;
        }
        if (fn == QLatin1String("COALESCE") || fn == QLatin1String("IFNULL")) {
            arity(1, 64);
            b.op = Op::Coalesce;
            // The first argument alone sets type and definition; later arguments have no say in
            // them.
            b.type = b.args[0].type;
            b.def = b.args[0].def;
            return b;
        }
        if (fn == QLatin1String("ABS")) {
            arity(1, 1);
            b.op = Op::Abs;
            b.type = SqlType::Number;
            b.def = b.args[0].def;
            return b;
        }
        fail(QCoreApplication::translate("db", "Unknown function %1").arg(fn));
    }
};

// Names a column by alias, then by column name, then by aggregate: SUM(TOTAL) becomes "SUM OF
// TOTAL" and COUNT(*) becomes "COUNT". Other expressions are numbered by position, so index 2
// gives "COLUMN3". Names can repeat here; planSelect() makes them unique.
QString outputName(const sql::SelectItem &item, const Bound &b, int index)
{
    if (!item.alias.isEmpty()) return item.alias;
    if (item.expr->kind == sql::ExprKind::Column) return item.expr->name;
    if (item.expr->kind == sql::ExprKind::Aggregate) {
        if (item.expr->star) return QStringLiteral("COUNT");
        if (item.expr->args[0]->kind == sql::ExprKind::Column)
            return item.expr->name + QStringLiteral(" OF ") + item.expr->args[0]->name;
        return item.expr->name;
    }
    Q_UNUSED(b);
    return QStringLiteral("COLUMN%1").arg(index + 1);
}

// The tables own adjacent, half-open slot ranges: with 5 fields in the first table, slots 0 to 4
// are its own and slot 5 opens the second. Gives -1 for a slot that belongs to none.
int sourceOfSlot(int slot, const std::vector<SourcePlan> &sources)
{
    for (size_t i = 0; i < sources.size(); ++i)
        if (slot >= sources[i].offset && slot < sources[i].offset + sources[i].fields.size()) return int(i);
    return -1;
}

// The sources (as a bit set) an expression reads at depth 0; a correlated
// subquery inside makes it depend on every source.
quint64 sourcesOf(const Bound &b, const std::vector<SourcePlan> &sources)
{
    // With all bits set the condition counts as reading several tables, so it is neither pushed
    // down to one scan nor made a hash key.
    if (b.sub && b.sub->correlated) return ~quint64(0);
    quint64 m = 0;
    // Slots of outer rows add no bit, because they are fixed while this SELECT runs. A condition
    // like B.ID = outer.ID therefore counts as reading B alone.
    if (b.op == Op::Slot && b.depth == 0) {
        const int s = sourceOfSlot(b.slot, sources);
        if (s >= 0 && s < 64) m |= quint64(1) << s;
    }
    for (const Bound &a : b.args) m |= sourcesOf(a, sources);
    return m;
}

} // namespace

// Splits a condition at its ANDs, left to right, so that each part can be placed on its own. An OR
// stays whole: A AND (B OR C) AND D gives three terms.
void conjuncts(const Bound &b, std::vector<Bound> &out)
{
    if (b.op == Op::And) {
        conjuncts(b.args[0], out);
        conjuncts(b.args[1], out);
    } else {
        out.push_back(b);
    }
}

// Gives the index of the one table a condition reads, -1 if it reads none, and -2 if it reads
// several or holds a correlated subquery.
int singleSource(const Bound &b, const std::vector<SourcePlan> &sources)
{
    const quint64 m = sourcesOf(b, sources);
    if (m == 0) return -1;
    // Clearing the lowest set bit leaves zero only if a single bit was set: 4 & 3 is 0, but 6 & 5
    // is 4.
    if (m & (m - 1)) return -2;
    int i = 0;
    while (!(m & (quint64(1) << i))) ++i;
    return i;
}

// Picks the first condition of the form column = value that an index on the column could answer,
// trying both sides of the equality. The condition is not removed from the filters. Without a
// match the source is left as it was.
void chooseLookup(SourcePlan &source, const std::vector<Bound> &conditions)
{
    for (const Bound &c : conditions) {
        if (c.op != Op::Cmp || c.cmp != Cmp::Eq) continue;
        for (int side = 0; side < 2; ++side) {
            const Bound &col = c.args[side], &val = c.args[1 - side];
            if (col.op != Op::Slot || col.depth != 0) continue;
            const int f = col.slot - source.offset;
            // The slot belongs to another table.
            if (f < 0 || f >= source.fields.size()) continue;
            // The value has to be known before the scan starts, so it must not depend on the row
            // being looked for.
            if (!val.isConstantForRow() || val.op == Op::InSelect) continue;
            const SqlType ft = typeOfField(source.fields[f].type);
            if (ft != SqlType::Number && ft != SqlType::Text) continue;
            // Only values of the column's own kind: other comparisons
            // convert, which an index of the raw column cannot follow.
            if (val.type != ft && val.op != Op::Param && !(val.op == Op::Slot && val.type == ft)) continue;
            if (ft == SqlType::Number && val.type != SqlType::Number && val.op != Op::Param) continue;
            source.lookupField = f;
            source.lookupValue = val;
            return;
        }
    }
}

// Binds a single expression with a fresh binder in row mode, so aggregates are refused. The scope
// stays with the caller, and its sources get their needed columns marked.
Bound bindExpression(const sql::Expr &e, const Scope &scope, const TableOpener &open)
{
    Binder b(scope, open);
    return b.bind(e);
}

// Plans in a fixed order: open the tables, place the ON and WHERE terms, expand the stars, bind
// the grouping keys, then outputs, HAVING and ORDER BY. The binder changes mode after the keys, so
// these steps cannot be swapped freely. For a subquery, outer is the enclosing scope, and
// correlatedOut tells whether a name was resolved there.
std::shared_ptr<SelectPlan> planSelect(const sql::Select &sel, const TableOpener &open, const Scope *outer,
                                       bool *correlatedOut)
{
    auto plan = std::make_shared<SelectPlan>();
    bool correlated = false;
    // Tables.
    for (const sql::FromItem &fi : sel.from) {
        SourcePlan sp;
        sp.table = open(fi.table, sp.path);
        sp.alias = fi.table.alias;
        sp.tableName = tableBaseName(fi.table.name);
        sp.fields = sp.table->fields();
        // The joined row is the fields of all tables side by side: tables with 5 and 3 fields get
        // offsets 0 and 5, and the width ends at 8.
        sp.offset = plan->width;
        sp.join = fi.join;
        plan->width += sp.fields.size();
        plan->sources.push_back(sp);
    }
    // Sets of tables are kept as bits of a 64-bit number, so the count has to stay below 64.
    if (plan->sources.size() > 60) fail(QCoreApplication::translate("db", "Too many tables in one statement"));
    Scope scope;
    scope.sources = &plan->sources;
    scope.outer = outer;
    scope.correlated = &correlated;
    Binder binder(scope, open);

    auto bindCond = [&](const sql::Expr &e) { return binder.bind(e); };

    // Tables that a join may fill with NULLs keep their conditions above the join.
    std::vector<bool> nullable(plan->sources.size(), false);
    // A table can become nullable through a later join as well. In A LEFT JOIN B RIGHT JOIN C, the
    // first join marks B and the second marks both A and B.
    for (size_t i = 1; i < plan->sources.size(); ++i) {
        const sql::JoinType j = plan->sources[i].join;
        if (j == sql::JoinType::Left || j == sql::JoinType::Full) nullable[i] = true;
        if (j == sql::JoinType::Right || j == sql::JoinType::Full)
            for (size_t k = 0; k < i; ++k) nullable[k] = true;
    }

    // Join conditions.
    for (size_t i = 1; i < plan->sources.size(); ++i) {
        const sql::FromItem &fi = sel.from[i];
        if (!fi.on) continue;
        std::vector<Bound> terms;
        conjuncts(bindCond(*fi.on), terms);
        SourcePlan &sp = plan->sources[i];
        // One bit for the table being joined and a mask of all tables before it: for i = 2 these
        // are 4 and 3.
        const quint64 self = quint64(1) << i;
        const quint64 before = self - 1;
        for (Bound &t : terms) {
            const quint64 m = sourcesOf(t, plan->sources);
            if (t.op == Op::Cmp && t.cmp == Cmp::Eq) {
                const quint64 m0 = sourcesOf(t.args[0], plan->sources), m1 = sourcesOf(t.args[1], plan->sources);
                // A hash key needs the same known type on both sides; an equality that converts
                // its operands stays an ordinary condition.
                const bool sameType = t.args[0].type == t.args[1].type && t.args[0].type != SqlType::Unknown
                                      && t.args[0].type != SqlType::Bool;
                // One side must read earlier tables alone and the other just this table. The first
                // becomes the probe key and the second the build key; the block below handles the
                // same equality written the other way round.
                if (sameType && m0 && m1 && !(m0 & ~before) && m1 == self) {
                    sp.probeKeys.push_back(t.args[0]);
                    sp.buildKeys.push_back(t.args[1]);
                    sp.keyTypes.push_back(t.args[0].type);
                    continue;
                }
                if (sameType && m0 && m1 && !(m1 & ~before) && m0 == self) {
                    sp.probeKeys.push_back(t.args[1]);
                    sp.buildKeys.push_back(t.args[0]);
                    sp.keyTypes.push_back(t.args[0].type);
                    continue;
                }
            }
            // In an inner or left join, a row of this table that fails its own ON term can be
            // dropped before the join with the same result. A right or full join must still output
            // that row, padded with NULLs, so there the term stays in residual.
            if (m == self && (fi.join == sql::JoinType::Inner || fi.join == sql::JoinType::Left)) {
                sp.filters.push_back(t);
                continue;
            }
            sp.residual.push_back(t);
        }
    }

    // WHERE: conditions on one table go down to its scan; equalities between
    // an earlier table and a comma-joined one become hash keys.
    if (sel.where) {
        if (hasAggregate(*sel.where)) fail(QCoreApplication::translate("db", "Aggregates are not allowed in WHERE"));
        std::vector<Bound> terms;
        conjuncts(bindCond(*sel.where), terms);
        for (Bound &t : terms) {
            const int s = singleSource(t, plan->sources);
            // Filtering a nullable table at its scan would change the result. In A LEFT JOIN B
            // with WHERE B.X = 1, rows of B dropped early would make A's rows look unmatched and
            // come back with NULLs; above the join they are rejected.
            if (s >= 0 && !nullable[s]) {
                plan->sources[s].filters.push_back(t);
                continue;
            }
            if (t.op == Op::Cmp && t.cmp == Cmp::Eq && s == -2) {
                const quint64 m0 = sourcesOf(t.args[0], plan->sources), m1 = sourcesOf(t.args[1], plan->sources);
                const bool sameType = t.args[0].type == t.args[1].type && t.args[0].type != SqlType::Unknown
                                      && t.args[0].type != SqlType::Bool;
                bool used = false;
                // Tries both sides as the build key. In B.AID = A.ID with A as table 0 and B as
                // table 1, the first turn finds build table 0 and gives up; the second finds table
                // 1 with A before it and takes the key.
                for (int side = 0; side < 2 && sameType && !used; ++side) {
                    const quint64 a = side ? m1 : m0, b = side ? m0 : m1;
                    if (!a || !b || (b & (b - 1))) continue;
                    int i = 0;
                    while (!(b & (quint64(1) << i))) ++i;
                    // Table 0 has nothing before it to probe with, and the probe side may read
                    // only tables that come before i.
                    if (i == 0 || (a & ~((quint64(1) << i) - 1))) continue;
                    SourcePlan &sp = plan->sources[i];
                    // An outer join would keep unmatched rows that WHERE has to reject, so its
                    // keys may come from ON alone.
                    if (sp.join != sql::JoinType::Comma && sp.join != sql::JoinType::Inner) continue;
                    if (nullable[i]) continue;
                    bool anyNullable = false;
                    for (int k = 0; k < i; ++k)
                        if ((a >> k) & 1) anyNullable = anyNullable || nullable[k];
                    if (anyNullable) continue;
                    sp.probeKeys.push_back(side ? t.args[1] : t.args[0]);
                    sp.buildKeys.push_back(side ? t.args[0] : t.args[1]);
                    sp.keyTypes.push_back(t.args[0].type);
                    used = true;
                }
                if (used) continue;
            }
            // What could not be placed lower is tested on the joined row, including terms that
            // read no table at all.
            plan->where.push_back(t);
        }
    }
    // Has to follow both the ON and the WHERE step, since both add to the filters from which the
    // lookup is chosen.
    for (SourcePlan &sp : plan->sources) chooseLookup(sp, sp.filters);

    // Output columns, before grouping so that * is known.
    std::vector<const sql::Expr *> exprs;
    // Runs parallel to exprs and names, with one entry per output column. A column that comes from
    // a * has null in exprs and itemOf and already carries its name.
    std::vector<const sql::SelectItem *> itemOf;
    std::vector<QString> names;
    struct StarCol {
        int source;
        int field;
    };
    std::vector<std::pair<int, StarCol>> stars; // output index -> column of a *
    for (const sql::SelectItem &item : sel.items) {
        if (item.star) {
            bool any = false;
            for (size_t s = 0; s < plan->sources.size(); ++s) {
                SourcePlan &sp = plan->sources[s];
                if (!item.starQualifier.isEmpty() && item.starQualifier.compare(sp.alias, Qt::CaseInsensitive) != 0
                    && item.starQualifier.compare(sp.tableName, Qt::CaseInsensitive) != 0)
                    continue;
                any = true;
                for (int f = 0; f < sp.fields.size(); ++f) {
                    stars.push_back({int(exprs.size()), {int(s), f}});
                    exprs.push_back(nullptr);
                    itemOf.push_back(nullptr);
                    names.push_back(sp.fields[f].name);
                    sp.needed.insert(f);
                }
            }
            if (!any)
                fail(QCoreApplication::translate("db", "Unknown table or alias %1")
                         .arg(item.starQualifier.isEmpty() ? QStringLiteral("*") : item.starQualifier));
        } else {
            exprs.push_back(item.expr.get());
            itemOf.push_back(&item);
            names.push_back(QString());
        }
    }
    auto starBound = [&](size_t outIndex) {
        for (auto &p : stars) {
            if (p.first != int(outIndex)) continue;
            const SourcePlan &sp = plan->sources[p.second.source];
            Bound b;
            b.op = Op::Slot;
            b.slot = sp.offset + p.second.field;
            b.def = sp.fields[p.second.field];
            b.type = typeOfField(b.def.type);
            return b;
        }
        return Bound();
    };

    // An aggregate in HAVING or ORDER BY groups the statement too, even if there is neither one in
    // the select list nor a GROUP BY.
    bool anyAggregate = sel.having != nullptr && hasAggregate(*sel.having);
    for (const sql::SelectItem &item : sel.items)
        if (item.expr && hasAggregate(*item.expr)) anyAggregate = true;
    for (const sql::OrderItem &o : sel.orderBy)
        if (hasAggregate(*o.expr)) anyAggregate = true;
    plan->grouped = anyAggregate || !sel.groupBy.empty();
    plan->distinct = sel.distinct;

    if (plan->grouped) {
        for (const sql::ExprPtr &g : sel.groupBy) {
            // GROUP BY may name an output alias ("GROUP BY NR, DINDATA" with ZIUA AS DINDATA).
            const sql::Expr *ge = g.get();
            if (ge->kind == sql::ExprKind::Column && ge->qualifier.isEmpty()) {
                bool isColumn = true;
                // The trial binding tells whether the name is a real column, which wins over an
                // output alias of the same name. If no alias fits either, the second binding below
                // raises the error for the unknown column.
                try {
                    binder.bindRow(*ge);
                } catch (const DbError &) {
                    isColumn = false;
                }
                if (!isColumn) {
                    for (const sql::SelectItem &item : sel.items)
                        if (!item.star && item.alias.compare(ge->name, Qt::CaseInsensitive) == 0) {
                            ge = item.expr.get();
                            break;
                        }
                }
            } else if (ge->kind == sql::ExprKind::Literal && ge->value.type == ValueType::Number) {
                // GROUP BY 2 means the second output column, counted from 1 after the stars are
                // expanded.
                const int n = int(ge->value.number);
                if (n >= 1 && n <= int(exprs.size()) && exprs[n - 1]) ge = exprs[n - 1];
            }
            // Keys are bound in row mode, so a position or alias that leads to an aggregate is
            // refused.
            Bound b = binder.bindRow(*ge);
            plan->groupKeys.push_back(b);
            binder.keyCanon.push_back(canon(b));
        }
        // Switched on only after the last key is bound: aggregate slots start behind the keys, and
        // the binder keeps the height of the tallest key once it has computed it.
        binder.groupKeys = &plan->groupKeys;
        binder.aggs = &plan->aggs;
        binder.groupMode = true;
    }

    for (size_t i = 0; i < exprs.size(); ++i) {
        Bound b;
        QString name;
        if (exprs[i]) {
            b = binder.bind(*exprs[i]);
        } else {
            b = starBound(i);
            name = names[i];
            // Star columns do not pass through the binder, so the rule for grouped columns is
            // applied here by hand: a column that is a grouping key becomes its key slot, and
            // others become an ANY aggregate over the group's rows.
            if (plan->grouped) {
                const QString c = canon(b);
                bool found = false;
                for (size_t k = 0; k < binder.keyCanon.size(); ++k) {
                    if (binder.keyCanon[k] == c) {
                        FieldDef d = b.def;
                        b = Bound();
                        b.op = Op::Slot;
                        b.slot = int(k);
                        b.def = d;
                        b.type = typeOfField(d.type);
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    AggSpec spec;
                    spec.fn = QStringLiteral("ANY");
                    spec.arg = b;
                    Bound s;
                    s.op = Op::Slot;
                    // Same numbering as in pushAggregate(): keys first, then the aggregates so
                    // far, read before the new one is added.
                    s.slot = int(plan->groupKeys.size() + plan->aggs.size());
                    s.def = b.def;
                    s.type = b.type;
                    plan->aggs.push_back(spec);
                    b = s;
                }
            }
        }
        plan->outputs.push_back(b);
    }
    // Names: alias, column name, or a made-up one; duplicates get _1, _2.
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (itemOf[i]) names[i] = outputName(*itemOf[i], plan->outputs[i], int(i));
        // The next number to try is kept per name: every number below it
        // is taken already, so repeated names cost no more than the others.
        QSet<QString> seen;
        // Keyed by the upper-case base name. Three columns named NR come out as NR, NR_1 and NR_2;
        // if an alias NR_1 was already seen, that number is skipped.
        QHash<QString, int> nextNumber;
        for (size_t i = 0; i < names.size(); ++i) {
            QString n = names[i];
            if (seen.contains(n.toUpper())) {
                int &d = nextNumber[names[i].toUpper()];
                do n = names[i] + QStringLiteral("_%1").arg(++d);
                while (seen.contains(n.toUpper()));
            }
            seen.insert(n.toUpper());
            FieldDef def = plan->outputs[i].def;
            // A definition without a width cannot describe a column, so a default for the type is
            // used.
            if (def.width <= 0) def = defFor(plan->outputs[i].type);
            def.name = n;
            plan->columns.push_back(def);
        }
    }

    if (sel.having) {
        if (!plan->grouped) fail(QCoreApplication::translate("db", "HAVING without GROUP BY"));
        // Bound in group mode, so new aggregates found here join those of the outputs. The AND
        // terms are stored one by one.
        conjuncts(binder.bind(*sel.having), plan->having);
    }

    for (const sql::OrderItem &o : sel.orderBy) {
        OrderKey k;
        k.desc = o.desc;
        const sql::Expr &e = *o.expr;
        if (e.kind == sql::ExprKind::Literal && e.value.type == ValueType::Number) {
            // A whole number is a position among the output columns, counted from 1; 0 or one
            // beyond the last column is an error.
            const int n = int(e.value.number);
            if (n < 1 || n > plan->columns.size())
                fail(QCoreApplication::translate("db", "ORDER BY column %1 is out of range").arg(n));
            k.column = n - 1;
        } else if (e.kind == sql::ExprKind::Column && e.qualifier.isEmpty()) {
            // An output name is tried before the tables, so an alias hides a table column of the
            // same name. The first match is the sole one, because duplicate names have been
            // renumbered by now.
            for (int c = 0; c < plan->columns.size(); ++c)
                if (plan->columns[c].name.compare(e.name, Qt::CaseInsensitive) == 0) {
                    k.column = c;
                    break;
                }
        }
        if (k.column < 0) {
            // After DISTINCT there is one row for possibly many source rows, so a sort value has
            // to be found in the output itself. The expression is matched by its canon() key
            // against the bound outputs.
            if (plan->distinct) {
                Bound b = binder.bind(e);
                const QString c = canon(b);
                for (size_t i = 0; i < plan->outputs.size(); ++i)
                    if (canon(plan->outputs[i]) == c) k.column = int(i);
                if (k.column < 0)
                    fail(QCoreApplication::translate("db", "ORDER BY of a SELECT DISTINCT must name an output column"));
            } else {
                k.expr = binder.bind(e);
            }
        }
        plan->order.push_back(k);
    }
    // Passed on at the very end, since any binding step above, down to the last ORDER BY item, may
    // have set the flag.
    if (correlatedOut) *correlatedOut = correlated;
    return plan;
}

} // namespace db::plan
