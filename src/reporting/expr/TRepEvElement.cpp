// Evaluation of the elements: operators with their kind rules, functions
// with their arguments, field values.
#include "reporting/expr/TRepEvElement.h"
#include "reporting/expr/RepDataSource.h"
#include "reporting/expr/TRepEvEnvironment.h"

namespace rep {

using K = TRepEvResultKind;

void TRepEvElement::YieldValue(TRepFiFo &, TRepEvResultRec &) {}

// Expressions lie in the queue in prefix order, and each element takes its own operands off the
// front. 2 + 3 * 4 is queued as + 2 * 3 4: the plus reads 2, comes here again for the product 12,
// and gives 14. A null element means the queue ran out before an operand was found.
TRepEvResultRec EvaluateNext(TRepFiFo &queue)
{
    TRepEvResultRec r;
    TRepEvElement *e = queue.Dequeue();
    if (!e) return TRepEvResultRec::Error(QStringLiteral("Error in expression : %1").arg(QString()));
    e->YieldValue(queue, r);
    return r;
}

// Reads the dataset at the moment of evaluation, so the same element follows the current record.
// Dates come out as texts and take the string rules in operators.
void TRepEvElementDataField::YieldValue(TRepFiFo &, TRepEvResultRec &result)
{
    switch (DataSet->FieldKind(FieldIndex)) {
    case RepFieldKind::String:
    case RepFieldKind::Date: result = TRepEvResultRec::String(DataSet->AsString(FieldIndex)); break;
    case RepFieldKind::Integer: result = TRepEvResultRec::Integer(DataSet->AsInteger(FieldIndex)); break;
    case RepFieldKind::Float: result = TRepEvResultRec::Float(DataSet->AsFloat(FieldIndex)); break;
    case RepFieldKind::Boolean: result = TRepEvResultRec::Boolean(DataSet->AsBoolean(FieldIndex)); break;
    default:
        result =
            TRepEvResultRec::Error(QStringLiteral("Field %1 is of unknown type").arg(DataSet->FieldName(FieldIndex)));
    }
}

// Brings both operands to one kind, so that YieldValue can choose its rules by the left one alone.
// Integer with Float becomes Float; any other mixture, such as a boolean with a number, turns both
// into texts. Errors are left for the caller to pass on.
void TRepEvElementOperator::UnifyKinds(TRepEvResultRec &a, TRepEvResultRec &b)
{
    if (a.IsError() || b.IsError() || a.Kind == b.Kind) return;
    if (a.IsNumeric() && b.IsNumeric()) {
        a = TRepEvResultRec::Float(a.AsDouble());
        b = TRepEvResultRec::Float(b.AsDouble());
        return;
    }
    a = TRepEvResultRec::String(ResultToText(a));
    b = TRepEvResultRec::String(ResultToText(b));
}

namespace {
const char *opText(TRepEvOpCode op)
{
    // Indexed by the operator's ordinal, so the order must match TRepEvOpCode.
    static const char *texts[] = {"<", "<=", ">", ">=", "=", "<>", "+", "-", "OR", "*", "/", "AND"};
    return texts[int(op)];
}

TRepEvResultRec notCompatible(const QString &op, const char *kind)
{
    return TRepEvResultRec::Error(
        QStringLiteral("Operator %1 is not compatible with %2 expressions").arg(op, QLatin1String(kind)));
}

TRepEvResultRec cannot(const char *verb, const char *kind)
{
    return TRepEvResultRec::Error(
        QStringLiteral("Cannot %1 %2 expressions").arg(QLatin1String(verb), QLatin1String(kind)));
}

template <typename T>
TRepEvResultRec compare(TRepEvOpCode op, const T &a, const T &b)
{
    switch (op) {
    case TRepEvOpCode::ocLess: return TRepEvResultRec::Boolean(a < b);
    case TRepEvOpCode::ocLessEqual: return TRepEvResultRec::Boolean(a <= b);
    case TRepEvOpCode::ocGreater: return TRepEvResultRec::Boolean(a > b);
    case TRepEvOpCode::ocGreaterEqual: return TRepEvResultRec::Boolean(a >= b);
    case TRepEvOpCode::ocEqual: return TRepEvResultRec::Boolean(a == b);
    default: return TRepEvResultRec::Boolean(a != b);
    }
}
} // namespace

void TRepEvElementOperator::YieldValue(TRepFiFo &queue, TRepEvResultRec &result)
{
    // Both operands are evaluated even where the left one would settle an AND or OR, because the
    // right one has to leave the queue before the next element is read.
    TRepEvResultRec a = EvaluateNext(queue);
    TRepEvResultRec b = EvaluateNext(queue);
    UnifyKinds(a, b);
    if (a.IsError()) {
        result = a;
        return;
    }
    if (b.IsError()) {
        result = b;
        return;
    }
    // Relies on the comparison codes being declared before the others in TRepEvOpCode, with
    // ocNotEqual as their last.
    const bool isCompare = int(OpCode) <= int(TRepEvOpCode::ocNotEqual);
    switch (a.Kind) {
    case K::rkInteger: {
        if (isCompare) {
            result = compare(OpCode, a.IntResult, b.IntResult);
            return;
        }
        // Unsigned arithmetic wraps around where signed overflow would be undefined: 2147483647 +
        // 1 gives -2147483648.
        std::uint32_t x = std::uint32_t(a.IntResult), y = std::uint32_t(b.IntResult);
        switch (OpCode) {
        case TRepEvOpCode::ocAdd: result = TRepEvResultRec::Integer(std::int32_t(x + y)); return;
        case TRepEvOpCode::ocSubtract: result = TRepEvResultRec::Integer(std::int32_t(x - y)); return;
        case TRepEvOpCode::ocMultiply: result = TRepEvResultRec::Integer(std::int32_t(x * y)); return;
        // Division of integers gives a Float, so 7 / 2 is 3.5.
        case TRepEvOpCode::ocDivide:
            result = b.IntResult == 0 ? TRepEvResultRec::Error(QStringLiteral("Cannot divide by 0"))
                                      : TRepEvResultRec::Float(double(a.IntResult) / double(b.IntResult));
            return;
        // On integers OR and AND work bit by bit: 6 OR 3 is 7, and 6 AND 3 is 2.
        case TRepEvOpCode::ocOr: result = TRepEvResultRec::Integer(std::int32_t(x | y)); return;
        default: result = TRepEvResultRec::Integer(std::int32_t(x & y)); return;
        }
    }
    case K::rkFloat: {
        if (isCompare) {
            result = compare(OpCode, a.FloatResult, b.FloatResult);
            return;
        }
        switch (OpCode) {
        case TRepEvOpCode::ocAdd: result = TRepEvResultRec::Float(a.FloatResult + b.FloatResult); return;
        case TRepEvOpCode::ocSubtract: result = TRepEvResultRec::Float(a.FloatResult - b.FloatResult); return;
        case TRepEvOpCode::ocMultiply: result = TRepEvResultRec::Float(a.FloatResult * b.FloatResult); return;
        case TRepEvOpCode::ocDivide:
            result = b.FloatResult == 0.0 ? TRepEvResultRec::Error(QStringLiteral("Cannot divide by 0"))
                                          : TRepEvResultRec::Float(a.FloatResult / b.FloatResult);
            return;
        // Only OR and AND arrive here. Since one float operand makes both floats, 6 AND 3.0 is an
        // error although 6 AND 3 is not.
        default: result = notCompatible(opText(OpCode), "numeric"); return;
        }
    }
    case K::rkString: {
        if (isCompare) {
            // The sign of c tells the order, so comparing c with 0 under the same operator gives
            // the answer. Case counts: 'a' = 'A' is false.
            int c = QString::compare(a.StrResult, b.StrResult, Qt::CaseSensitive);
            result = compare(OpCode, c, 0);
            return;
        }
        switch (OpCode) {
        case TRepEvOpCode::ocAdd: result = TRepEvResultRec::String(a.StrResult + b.StrResult); return;
        case TRepEvOpCode::ocSubtract: result = cannot("subtract", "string"); return;
        case TRepEvOpCode::ocMultiply: result = cannot("multiply", "string"); return;
        case TRepEvOpCode::ocDivide: result = cannot("divide", "string"); return;
        default: result = notCompatible(opText(OpCode), "string"); return;
        }
    }
    default: { // boolean
        switch (OpCode) {
        case TRepEvOpCode::ocEqual: result = TRepEvResultRec::Boolean(a.BoolResult == b.BoolResult); return;
        case TRepEvOpCode::ocNotEqual: result = TRepEvResultRec::Boolean(a.BoolResult != b.BoolResult); return;
        case TRepEvOpCode::ocAdd: result = cannot("add", "boolean"); return;
        case TRepEvOpCode::ocSubtract: result = cannot("subtract", "boolean"); return;
        case TRepEvOpCode::ocMultiply: result = cannot("multiply", "boolean"); return;
        case TRepEvOpCode::ocDivide: result = cannot("divide", "boolean"); return;
        case TRepEvOpCode::ocOr: result = TRepEvResultRec::Boolean(a.BoolResult || b.BoolResult); return;
        case TRepEvOpCode::ocAnd: result = TRepEvResultRec::Boolean(a.BoolResult && b.BoolResult); return;
        default: result = notCompatible(opText(OpCode), "boolean"); return;
        }
    }
    }
}

void TRepEvElementNot::YieldValue(TRepFiFo &queue, TRepEvResultRec &result)
{
    TRepEvResultRec v = EvaluateNext(queue);
    result = v.Kind == K::rkBoolean ? TRepEvResultRec::Boolean(!v.BoolResult)
                                    : TRepEvResultRec::Error(QStringLiteral("Invalid use of NOT"));
}

void TRepEvElementFunction::FetchArguments(TRepFiFo &queue)
{
    m_args.clear();
    // Each pass reads the first element of one argument, and that element takes the rest of it, so
    // a nested function uses up its own end mark. SUM(1 + 2) is queued as SUM + 1 2 end and leaves
    // the single argument 3.
    while (TRepEvElement *e = queue.Dequeue()) {
        if (dynamic_cast<TRepEvElementArgumentEnd *>(e)) break;
        TRepEvResultRec r;
        e->YieldValue(queue, r);
        m_args.push_back(r);
    }
}

void TRepEvElementFunction::YieldValue(TRepFiFo &queue, TRepEvResultRec &result)
{
    FetchArguments(queue);
    // The value is added before the result is computed, so an aggregate includes the current
    // record. With Aggregate off the result is read without adding.
    if (queue.Aggregate) AccumulateValue();
    ComputeResult(result);
    ReleaseArguments();
}

void TRepEvElementFunction::ComputeResult(TRepEvResultRec &result)
{
    result = TRepEvResultRec::Error(QStringLiteral("Function has no result"));
}

void TRepEvElementFunction::ArgumentAt(int index, TRepEvResultRec &result) const
{
    // An index out of range leaves result as the caller set it.
    if (index >= 0 && index < int(m_args.size())) result = m_args[index];
}

void TRepEvElementWrapper::YieldValue(TRepFiFo &queue, TRepEvResultRec &result)
{
    // The locked pointer keeps the entry alive until its evaluation ends, even if its other owners
    // let go of it meanwhile.
    if (const std::shared_ptr<TRepEvEmbeddedFunction> entry = Entry.lock()) entry->YieldValue(queue, result);
    else result = TRepEvResultRec::Error(QStringLiteral("The function was removed from the environment"));
}

} // namespace rep
