// Environments of user functions and constants: named expressions that
// other expressions use by name. One global environment for the process
// (AppStartTime, AppStartDate, AppName); each report has its own.
#pragma once
#include "reporting/expr/TRepEvaluator.h"
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace rep {

class TRepEvEnvironment;

class TRepEvEmbeddedFunction : public TRepEvElement {
public:
    explicit TRepEvEmbeddedFunction(const QString &expression) : Expression(expression) {}
    void YieldValue(TRepFiFo &queue, TRepEvResultRec &result) override;
    void ResetState() override { Evaluator.ResetElements(); }
    void Prepare(TRepEvEnvironment *env, RepDataSourceList *dataSets);
    QString Expression;
    TRepEvaluator Evaluator;
private:
    bool m_evaluating = false;
};

class TRepEvEnvironment {
public:
    TRepEvEnvironment();
    ~TRepEvEnvironment();
    TRepEvEnvironment(const TRepEvEnvironment &) = delete;
    TRepEvEnvironment &operator=(const TRepEvEnvironment &) = delete;

    int Count() const { return int(m_entries.size()); }
    QString Name(int i) const { return m_entries[i].first; }
    TRepEvEmbeddedFunction *Entry(int i) const { return m_entries[i].second.get(); }
    int IndexOf(const QString &name) const; // without regard to case

    void ClearEntries();
    // The stored form: names and, in the same order, the expressions.
    QStringList WriteExpressions() const;
    void ReadNames(const QStringList &names);
    void ReadExpressions(const QStringList &expressions);

    void AddUserFunction(const QString &name, const QString &expression);
    void RemoveUserFunction(const QString &name);
    std::unique_ptr<TRepEvElement> CreateElement(const QString &name);
    void EvaluateEntry(const QString &name, TRepEvResultRec &result);
    TRepEvElement *FindConstant(const QString &name);
    static void StoreIntegerConstant(TRepEvElement *element, std::int32_t value);
    static void StoreStringConstant(TRepEvElement *element, const QString &text);
    static void StoreConstant(TRepEvElement *element, const TRepEvResultRec &value);

    void PrepareFunctions();
    void UnprepareFunctions();
    bool IsPrepared() const { return m_prepareCount > 0; }

    void AttachDataSets(RepDataSourceList *list);
    RepDataSourceList &EnsureDataSets();

    // A new report's environment: PAGENUMBER, COLUMNNUMBER, REPORTTITLE.
    static std::unique_ptr<TRepEvEnvironment> CreateReportFunctions();

private:
    // Shared so that an expression naming an entry can tell when it is gone.
    std::vector<std::pair<QString, std::shared_ptr<TRepEvEmbeddedFunction>>> m_entries;
    int m_prepareCount = 0;
    RepDataSourceList *m_dataSets = nullptr;
    std::unique_ptr<RepDataSourceList> m_ownDataSets;
};

TRepEvEnvironment &GetGlobalEnvironment();

} // namespace rep
