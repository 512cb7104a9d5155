// The elements of a prepared expression and the queue that holds them in
// prefix order: an operator or a function comes before its operands, and a
// function's arguments end with an argument-end element.
#pragma once
#include "reporting/expr/TRepEvResult.h"
#include <memory>
#include <vector>

namespace rep {

class TRepFiFo;
class RepDataSource;
class TRepEvEmbeddedFunction;

class TRepEvElement {
public:
    virtual ~TRepEvElement() = default;
    virtual void YieldValue(TRepFiFo &queue, TRepEvResultRec &result);
    virtual void ResetState() {}
    bool IsAggregate = false;
};

class TRepFiFo {
public:
    void Enqueue(std::unique_ptr<TRepEvElement> e) { m_items.push_back(std::move(e)); }
    void Rewind() { m_cursor = 0; }
    TRepEvElement *Dequeue() { return m_cursor < m_items.size() ? m_items[m_cursor++].get() : nullptr; }
    const std::vector<std::unique_ptr<TRepEvElement>> &Items() const { return m_items; }
    bool Aggregate = false;
private:
    std::vector<std::unique_ptr<TRepEvElement>> m_items;
    size_t m_cursor = 0;
};

// Evaluates the next element of the queue (an error when the queue ended).
TRepEvResultRec EvaluateNext(TRepFiFo &queue);

class TRepEvElementConstant : public TRepEvElement {
public:
    explicit TRepEvElementConstant(const TRepEvResultRec &v) : Value(v) {}
    void YieldValue(TRepFiFo &, TRepEvResultRec &result) override { result = Value; }
    TRepEvResultRec Value;
};

class TRepEvElementString : public TRepEvElement {
public:
    explicit TRepEvElementString(const QString &t) : Text(t) {}
    void YieldValue(TRepFiFo &, TRepEvResultRec &result) override { result = TRepEvResultRec::String(Text); }
    QString Text;
};

class TRepEvElementError : public TRepEvElement {
public:
    explicit TRepEvElementError(const QString &m) : Message(m) {}
    void YieldValue(TRepFiFo &, TRepEvResultRec &result) override { result = TRepEvResultRec::Error(Message); }
    QString Message;
};

class TRepEvElementDataField : public TRepEvElement {
public:
    TRepEvElementDataField(RepDataSource *ds, int index) : DataSet(ds), FieldIndex(index) {}
    void YieldValue(TRepFiFo &, TRepEvResultRec &result) override;
    RepDataSource *DataSet;
    int FieldIndex;
};

enum class TRepEvOpCode : std::uint8_t {
    ocLess = 0,
    ocLessEqual,
    ocGreater,
    ocGreaterEqual,
    ocEqual,
    ocNotEqual,
    ocAdd,
    ocSubtract,
    ocOr,
    ocMultiply,
    ocDivide,
    ocAnd
};

class TRepEvElementOperator : public TRepEvElement {
public:
    explicit TRepEvElementOperator(TRepEvOpCode op) : OpCode(op) {}
    void YieldValue(TRepFiFo &queue, TRepEvResultRec &result) override;
    static void UnifyKinds(TRepEvResultRec &a, TRepEvResultRec &b);
    TRepEvOpCode OpCode;
};

// Negation of the one operand that follows (a NOT in front of an operand).
class TRepEvElementNot : public TRepEvElement {
public:
    void YieldValue(TRepFiFo &queue, TRepEvResultRec &result) override;
};

class TRepEvElementArgumentEnd : public TRepEvElement {};

class TRepEvElementFunction : public TRepEvElement {
public:
    void YieldValue(TRepFiFo &queue, TRepEvResultRec &result) override;
    virtual void AccumulateValue() {}
    virtual void ComputeResult(TRepEvResultRec &result);
    void FetchArguments(TRepFiFo &queue);
    void ReleaseArguments() { m_args.clear(); }
    int ArgumentCount() const { return int(m_args.size()); }
    // Copies the argument at the index; leaves result unchanged beyond.
    void ArgumentAt(int index, TRepEvResultRec &result) const;
    const TRepEvResultRec &Arg(int index) const { return m_args[index]; }
protected:
    std::vector<TRepEvResultRec> m_args;
};

// An environment entry named in an expression. The entry may be removed or
// replaced while the expression stays prepared: it is then an error, never
// a read of a freed entry.
class TRepEvElementWrapper : public TRepEvElement {
public:
    explicit TRepEvElementWrapper(std::weak_ptr<TRepEvEmbeddedFunction> entry) : Entry(std::move(entry)) {}
    void YieldValue(TRepFiFo &queue, TRepEvResultRec &result) override;
    std::weak_ptr<TRepEvEmbeddedFunction> Entry;
};

} // namespace rep
