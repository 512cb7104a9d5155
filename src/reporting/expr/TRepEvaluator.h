// The expression evaluator: parses an expression text once into a queue of
// elements (prepare) and computes its value as often as needed against the
// current records of the report's datasets. Errors are values, never
// exceptions; only evaluating an unprepared expression raises.
#pragma once
#include "reporting/expr/TRepEvElement.h"
#include <QString>
#include <memory>
#include <vector>

namespace rep {

class TRepEvEnvironment;
using RepDataSourceList = std::vector<RepDataSource *>;

class TRepEvaluator {
public:
    TRepEvaluator();
    virtual ~TRepEvaluator();
    TRepEvaluator(const TRepEvaluator &) = delete;
    TRepEvaluator &operator=(const TRepEvaluator &) = delete;

    // The datasets of the run (not owned); null detaches.
    void AttachDataSets(RepDataSourceList *list);
    RepDataSourceList &EnsureDataSets();
    TRepEvEnvironment *Environment = nullptr;

    void PrepareExpression(const QString &text);
    void UnprepareExpression();
    bool Prepared() const { return m_prepared; }
    // Raises ERepError "Evaluator not prepared" before preparing.
    void GetResult(TRepEvResultRec &result);
    TRepEvResultRec Result()
    {
        TRepEvResultRec r;
        GetResult(r);
        return r;
    }
    void Accumulate();
    void ResetElements();
    bool HasAggregates() const;
    void SetAggregating(bool on);
    void EvaluateOnce(const QString &text, TRepEvResultRec &result);
    TRepFiFo *Queue() const { return m_queue.get(); }

protected:
    virtual void ParseFunction(const QString &name, const QString &args);
    virtual void ResolveName(const QString &name);

private:
    void ParseComparison(const QString &text);
    void ParseSum(const QString &text);
    void ParseProduct(const QString &text);
    void ParseOperand(const QString &text);
    void ParseNumber(const QString &text);
    void ParseCall(const QString &text);
    void ResolveInEnvironment(const QString &name);
    void enqueueError(const QString &message);

    bool m_prepared = false;
    std::unique_ptr<TRepFiFo> m_queue;
    RepDataSourceList *m_dataSets = nullptr;
    std::unique_ptr<RepDataSourceList> m_ownDataSets;
};

// Parsing helpers, public for their own tests.
QString StripBlanks(const QString &text);
QString SwapOperators(const QString &text, QChar a, QChar b);
int FindArgumentSeparator(const QString &text);

} // namespace rep
