// The data controller: walks a dataset (or asks OnNeedData for records),
// prints the detail band once per record with the bands of its dependent
// sub-detail controllers before or after it, and watches its groups,
// printing a group's footer before a change and its header after.
#pragma once
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/db/dataset/TDataSet.h"

namespace rep {

class TCustomReport;
class TRepBasePanel;
class TRepCustomBand;
class TRepGroup;
class TRepPrintable;

class TRepCustomController {
public:
    // identity: what dependents name as their master (the report or the
    // controller band).
    explicit TRepCustomController(TRepBasePanel *identity) : m_identity(identity) {}
    virtual ~TRepCustomController() = default;

    TRepBasePanel *Identity() const { return m_identity; }
    TCustomReport *ParentReport() const { return m_report; }
    void SetParentReport(TCustomReport *r) { m_report = r; }
    bool Leading = false;
    bool PrintIfEmpty = true;

    virtual void CollectDependents();
    virtual void Run();
    virtual void PrepareRun();
    virtual void UnprepareRun();
    virtual void RunTrailingControllers();
    virtual void RunLeadingControllers();
    virtual void PrintEmptyBands();
    virtual void ListBands(std::vector<TRepCustomBand *> &list);

    bool DetectGroupBreaks();
    void PrintFlaggedGroupHeaders();
    void PrintFlaggedGroupFooters();
    void InvertGroupFlags();
    void RepeatGroupHeaders();
    void AddNotifyTarget(TRepPrintable *c);
    void NotifyTargets(int code);
    const std::vector<TRepGroup *> &Groups() const { return m_groups; }

protected:
    TRepBasePanel *m_identity;
    TCustomReport *m_report = nullptr;
    std::vector<TRepCustomController *> m_leading, m_trailing;
    std::vector<TRepGroup *> m_groups;
    std::vector<TRepPrintable *> m_notify;
};

class TRepController : public TRepCustomController {
public:
    using TRepCustomController::TRepCustomController;

    QPointer<db::TDataSet> DataSet; // not owned; forgotten when it goes
    std::function<void(bool &)> OnNeedData;
    TRepCustomBand *HeaderBand = nullptr;
    TRepCustomBand *DetailBand = nullptr;
    TRepCustomBand *FooterBand = nullptr;
    int DetailNumber() const { return m_detailNumber; }

    void Run() override;
    void PrintEmptyBands() override;
    void ListBands(std::vector<TRepCustomBand *> &list) override;

private:
    bool usableDataSet() const;
    int m_detailNumber = 0;
};

} // namespace rep
