// Expression evaluation: three-valued logic, text concatenation with +,
// LIKE, TRIM, CAST (a text that is no number casts to NULL), subqueries.
#include "platform/db/exec/Evaluator.h"
#include <cmath>
#include <QCoreApplication>

namespace db::exec {

using namespace db::plan;

namespace {

Value boolValue(std::optional<bool> b) { return b ? Value::fromBool(*b) : Value::null(); }

std::optional<bool> asBool(const Value &v)
{
    if (v.isNull()) return std::nullopt;
    return truthy(v);
}

std::optional<double> asNumber(const Value &v)
{
    if (v.type == ValueType::Number) return v.number;
    if (v.isNull()) return std::nullopt;
    auto c = coerce(v, SqlType::Number);
    if (!c || c->isNull()) return std::nullopt;
    return c->number;
}

Value cleanNumber(double d)
{
    if (!std::isfinite(d)) return Value::null();
    return Value::fromNumber(d);
}

Value arithmetic(Op op, const Value &a, const Value &b)
{
    if (op == Op::Add && (a.type == ValueType::Text || b.type == ValueType::Text))
        return Value::fromText(toText(a) + toText(b));
    if (a.isNull() || b.isNull()) return Value::null();
    if (a.type == ValueType::Date || b.type == ValueType::Date) {
        if (op == Op::Sub && a.type == ValueType::Date && b.type == ValueType::Date)
            return Value::fromNumber(double(a.julian - b.julian));
        if (a.type == ValueType::Date && (op == Op::Add || op == Op::Sub)) {
            auto n = asNumber(b);
            if (!n) return Value::null();
            Value r = a;
            r.julian += qint64(op == Op::Add ? *n : -*n);
            return r;
        }
        if (b.type == ValueType::Date && op == Op::Add) {
            auto n = asNumber(a);
            if (!n) return Value::null();
            Value r = b;
            r.julian += qint64(*n);
            return r;
        }
    }
    auto x = asNumber(a), y = asNumber(b);
    if (!x || !y) return Value::null();
    switch (op) {
    case Op::Add: return cleanNumber(*x + *y);
    case Op::Sub: return cleanNumber(*x - *y);
    case Op::Mul: return cleanNumber(*x * *y);
    case Op::Div: return *y == 0 ? Value::null() : cleanNumber(*x / *y);
    default: return Value::null();
    }
}

Value castTo(const Value &v, const FieldDef &def)
{
    if (v.isNull()) return v;
    switch (def.type) {
    case 'N':
    case 'F':
    case 'I': {
        std::optional<double> n;
        if (v.type == ValueType::Text) n = parseNumber(v.text);
        else if (v.type == ValueType::Date) n = dayNumber(v.date());
        else n = v.number;
        if (!n) return Value::null();
        double d = *n;
        if (def.type == 'N' && def.decimals == 0 && def.width <= 19 && def.width != 20) d = std::trunc(d);
        return Value::fromNumber(d);
    }
    case 'D': {
        auto c = coerce(v, SqlType::Date);
        return c ? *c : Value::null();
    }
    case 'L': {
        auto c = coerce(v, SqlType::Bool);
        return c ? *c : Value::null();
    }
    default: {
        QString t = toText(v);
        if (def.width > 0 && t.size() > def.width) t.truncate(def.width);
        return Value::fromText(t);
    }
    }
}

Value trimText(const Value &v, const Value &chars, sql::TrimMode mode)
{
    if (v.isNull()) return Value::fromText(QString());
    const QString t = toText(v);
    const QString set = chars.isNull() ? QStringLiteral(" ") : toText(chars);
    if (set.isEmpty()) return Value::fromText(t);
    qsizetype b = 0, e = t.size();
    if (mode != sql::TrimMode::Trailing)
        while (b < e && set.contains(t[b])) ++b;
    if (mode != sql::TrimMode::Leading)
        while (e > b && set.contains(t[e - 1])) --e;
    return Value::fromText(t.mid(b, e - b));
}

} // namespace

bool likeMatch(const QString &text, const QString &pattern, QChar escape)
{
    // Iterative wildcard match with backtracking to the last %.
    const qsizetype n = text.size(), m = pattern.size();
    qsizetype i = 0, j = 0, starJ = -1, starI = 0;
    while (i < n) {
        if (j < m) {
            QChar p = pattern[j];
            if (!escape.isNull() && p == escape && j + 1 < m) {
                if (text[i] == pattern[j + 1]) {
                    ++i;
                    j += 2;
                    continue;
                }
            } else if (p == QLatin1Char('%')) {
                starJ = j++;
                starI = i;
                continue;
            } else if (p == QLatin1Char('_') || p == text[i]) {
                ++i;
                ++j;
                continue;
            }
        }
        if (starJ < 0) return false;
        j = starJ + 1;
        i = ++starI;
    }
    while (j < m && pattern[j] == QLatin1Char('%')) ++j;
    return j == m;
}

static const Value &slotValue(const Bound &b, const Context &ctx)
{
    const Context *c = &ctx;
    for (int d = 0; d < b.depth && c; ++d) c = c->outer;
    static const Value none;
    if (!c || !c->row) return none;
    return c->row[b.slot];
}

static void fillSubquery(Subquery &sub, const Context &ctx)
{
    QVector<QVector<Value>> rows = runSelect(*sub.plan, &ctx, ctx.params);
    sub.keys.clear();
    sub.hasNull = false;
    for (const auto &r : rows) {
        const Value &v = r.isEmpty() ? Value() : r[0];
        if (v.isNull() && sub.keyType != SqlType::Text) {
            sub.hasNull = true;
            continue;
        }
        if (r.isEmpty()) continue;
        QString k;
        appendKey(k, v, sub.keyType);
        sub.keys.insert(k);
    }
    sub.rows = int(rows.size());
    sub.scalar = rows.isEmpty() ? Value::null() : rows[0][0];
    sub.cached = !sub.correlated;
}

Value evaluate(const Bound &b, const Context &ctx)
{
    switch (b.op) {
    case Op::Const: return b.constant;
    case Op::Param:
        if (!ctx.params || b.slot >= ctx.params->size())
            throw DbError(QCoreApplication::translate("db", "Parameter %1 has no value").arg(b.slot + 1));
        return (*ctx.params)[b.slot];
    case Op::Slot: return slotValue(b, ctx);
    case Op::Not: {
        auto v = asBool(evaluate(b.args[0], ctx));
        return boolValue(v ? std::optional<bool>(!*v) : std::nullopt);
    }
    case Op::Neg: {
        auto n = asNumber(evaluate(b.args[0], ctx));
        return n ? Value::fromNumber(-*n) : Value::null();
    }
    case Op::And: {
        auto l = asBool(evaluate(b.args[0], ctx));
        if (l && !*l) return Value::fromBool(false);
        auto r = asBool(evaluate(b.args[1], ctx));
        if (r && !*r) return Value::fromBool(false);
        if (l && r) return Value::fromBool(true);
        return Value::null();
    }
    case Op::Or: {
        auto l = asBool(evaluate(b.args[0], ctx));
        if (l && *l) return Value::fromBool(true);
        auto r = asBool(evaluate(b.args[1], ctx));
        if (r && *r) return Value::fromBool(true);
        if (l && r) return Value::fromBool(false);
        return Value::null();
    }
    case Op::Cmp: {
        const Value l = evaluate(b.args[0], ctx);
        const Value r = evaluate(b.args[1], ctx);
        // A NULL of unknown type (a parameter, a subquery) against a text is "".
        const bool textual = b.textual
                             || (l.type == ValueType::Text && r.isNull() && b.args[1].type == SqlType::Unknown)
                             || (r.type == ValueType::Text && l.isNull() && b.args[0].type == SqlType::Unknown);
        auto c = compareValues(l, r, textual);
        if (!c) return Value::null();
        switch (b.cmp) {
        case Cmp::Eq: return Value::fromBool(*c == 0);
        case Cmp::Ne: return Value::fromBool(*c != 0);
        case Cmp::Lt: return Value::fromBool(*c < 0);
        case Cmp::Le: return Value::fromBool(*c <= 0);
        case Cmp::Gt: return Value::fromBool(*c > 0);
        case Cmp::Ge: return Value::fromBool(*c >= 0);
        }
        return Value::null();
    }
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div: return arithmetic(b.op, evaluate(b.args[0], ctx), evaluate(b.args[1], ctx));
    case Op::Concat: {
        const Value l = evaluate(b.args[0], ctx), r = evaluate(b.args[1], ctx);
        return Value::fromText(toText(l) + toText(r));
    }
    case Op::Upper:
    case Op::Lower: {
        const Value v = evaluate(b.args[0], ctx);
        if (v.isNull()) return v;
        const QString t = toText(v);
        return Value::fromText(b.op == Op::Upper ? t.toUpper() : t.toLower());
    }
    case Op::Substring: {
        const Value v = evaluate(b.args[0], ctx);
        auto start = asNumber(evaluate(b.args[1], ctx));
        if (v.isNull() || !start) return Value::null();
        const QString t = toText(v);
        qsizetype from = qsizetype(*start) - 1;
        qsizetype len = t.size();
        if (b.args.size() > 2) {
            auto l = asNumber(evaluate(b.args[2], ctx));
            if (!l) return Value::null();
            len = qsizetype(*l);
        }
        if (from < 0) {
            len += from;
            from = 0;
        }
        if (len <= 0 || from >= t.size()) return Value::fromText(QString());
        return Value::fromText(t.mid(from, len));
    }
    case Op::Trim:
        return trimText(evaluate(b.args[0], ctx), b.args.size() > 1 ? evaluate(b.args[1], ctx) : Value::null(), b.trim);
    case Op::Cast: return castTo(evaluate(b.args[0], ctx), b.def);
    case Op::Coalesce:
        for (const Bound &a : b.args) {
            Value v = evaluate(a, ctx);
            if (!v.isNull()) return v;
        }
        return Value::null();
    case Op::Abs: {
        auto n = asNumber(evaluate(b.args[0], ctx));
        return n ? Value::fromNumber(std::fabs(*n)) : Value::null();
    }
    case Op::Like: {
        const Value v = evaluate(b.args[0], ctx), p = evaluate(b.args[1], ctx);
        if (p.isNull() && v.isNull()) return Value::null();
        QChar esc;
        if (b.args.size() > 2) {
            const QString e = toText(evaluate(b.args[2], ctx));
            if (!e.isEmpty()) esc = e[0];
        }
        const bool m = likeMatch(rightTrimmed(toText(v)), toText(p), esc);
        return Value::fromBool(m != b.negated);
    }
    case Op::IsNull: {
        const Value v = evaluate(b.args[0], ctx);
        bool isNull = v.isNull() || (v.type == ValueType::Text && rightTrimmed(v.text).isEmpty());
        return Value::fromBool(isNull != b.negated);
    }
    case Op::Between: {
        const Value v = evaluate(b.args[0], ctx);
        auto lo = compareValues(v, evaluate(b.args[1], ctx), b.textual);
        auto hi = compareValues(v, evaluate(b.args[2], ctx), b.textual);
        if (!lo || !hi) return Value::null();
        const bool in = *lo >= 0 && *hi <= 0;
        return Value::fromBool(in != b.negated);
    }
    case Op::InList: {
        const Value v = evaluate(b.args[0], ctx);
        bool unknown = false;
        for (size_t i = 1; i < b.args.size(); ++i) {
            const Value x = evaluate(b.args[i], ctx);
            auto c = compareValues(v, x, b.textual || x.type == ValueType::Text);
            if (!c) {
                unknown = true;
                continue;
            }
            if (*c == 0) return Value::fromBool(!b.negated);
        }
        if (unknown) return Value::null();
        return Value::fromBool(b.negated);
    }
    case Op::InSelect: {
        Subquery &sub = *b.sub;
        const Value v = evaluate(b.args[0], ctx);
        if (!sub.cached) fillSubquery(sub, ctx);
        if (v.isNull() && sub.keyType != SqlType::Text) return Value::null();
        QString k;
        appendKey(k, v, sub.keyType);
        if (sub.keys.contains(k)) return Value::fromBool(!b.negated);
        if (sub.hasNull) return Value::null();
        return Value::fromBool(b.negated);
    }
    case Op::Exists: {
        Subquery &sub = *b.sub;
        if (!sub.cached) fillSubquery(sub, ctx);
        return Value::fromBool((sub.rows > 0) != b.negated);
    }
    case Op::Scalar: {
        Subquery &sub = *b.sub;
        if (!sub.cached) fillSubquery(sub, ctx);
        return sub.scalar;
    }
    }
    return Value::null();
}

bool holds(const Bound &b, const Context &ctx)
{
    const Value v = evaluate(b, ctx);
    return !v.isNull() && truthy(v);
}

bool holdsAll(const std::vector<Bound> &conds, const Context &ctx)
{
    for (const Bound &c : conds)
        if (!holds(c, ctx)) return false;
    return true;
}

} // namespace db::exec
