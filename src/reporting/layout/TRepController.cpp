// The data controller's run: records, dependents, group breaks.
#include "reporting/layout/TRepController.h"
#include "platform/db/dataset/TDataSet.h"
#include "reporting/controls/TRepPrintable.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepGroup.h"
#include "reporting/layout/TRepSubDetail.h"
#include <QCoreApplication>

namespace rep {

void TRepCustomController::CollectDependents()
{
    m_leading.clear();
    m_trailing.clear();
    m_groups.clear();
    if (!m_report) return;
    for (TRepCustomBand *b : m_report->AllBands()) {
        if (auto *sub = dynamic_cast<TRepSubDetail *>(b)) {
            TRepBasePanel *master = sub->Master() ? sub->Master() : m_report;
            if (master != m_identity || sub == m_identity) continue;
            TRepCustomController &c = sub->Controller();
            c.SetParentReport(m_report);
            (c.Leading ? m_leading : m_trailing).push_back(&c);
            c.CollectDependents();
        } else if (auto *g = dynamic_cast<TRepGroup *>(b)) {
            TRepBasePanel *master = g->Master ? g->Master : m_report;
            if (master == m_identity) m_groups.push_back(g);
        }
    }
}

void TRepCustomController::PrepareRun()
{
    m_notify.clear();
    for (TRepCustomController *c : m_leading) c->PrepareRun();
    for (TRepCustomController *c : m_trailing) c->PrepareRun();
    for (TRepGroup *g : m_groups) g->PrepareExpression();
}

void TRepCustomController::UnprepareRun()
{
    for (TRepCustomController *c : m_leading) c->UnprepareRun();
    for (TRepCustomController *c : m_trailing) c->UnprepareRun();
    for (TRepGroup *g : m_groups) g->UnprepareExpression();
}

void TRepCustomController::Run()
{
    if (PrintIfEmpty) PrintEmptyBands();
}

void TRepCustomController::RunLeadingControllers()
{
    for (TRepCustomController *c : m_leading) c->Run();
}

void TRepCustomController::RunTrailingControllers()
{
    for (TRepCustomController *c : m_trailing) c->Run();
}

void TRepCustomController::PrintEmptyBands()
{
    RunLeadingControllers();
    RunTrailingControllers();
}

void TRepCustomController::ListBands(std::vector<TRepCustomBand *> &list)
{
    for (TRepGroup *g : m_groups) list.push_back(g);
    for (TRepCustomController *c : m_leading) c->ListBands(list);
    for (TRepCustomController *c : m_trailing) c->ListBands(list);
}

bool TRepCustomController::DetectGroupBreaks()
{
    size_t i = 0;
    for (; i < m_groups.size(); ++i) {
        m_groups[i]->EvaluateBreak();
        if (m_groups[i]->Break()) break;
    }
    if (i >= m_groups.size()) return false;
    for (size_t j = i + 1; j < m_groups.size(); ++j) m_groups[j]->ForceBreak();
    return true;
}

void TRepCustomController::PrintFlaggedGroupHeaders()
{
    for (TRepGroup *g : m_groups)
        if (g->Break()) g->PrintHeader();
}

void TRepCustomController::PrintFlaggedGroupFooters()
{
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        if ((*it)->Break()) (*it)->PrintFooter();
}

void TRepCustomController::InvertGroupFlags()
{
    for (TRepGroup *g : m_groups) g->SetBreak(!g->Break());
}

void TRepCustomController::RepeatGroupHeaders()
{
    for (TRepGroup *g : m_groups)
        if (g->Break()) return;
    for (TRepCustomController *c : m_leading) c->RepeatGroupHeaders();
    bool flagged = false;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i]->CheckRepeat()) {
            for (size_t j = i + 1; j < m_groups.size(); ++j) m_groups[j]->ForceBreak();
            flagged = true;
            break;
        }
    }
    if (flagged) {
        PrintFlaggedGroupHeaders();
        for (TRepGroup *g : m_groups) g->SetBreak(false);
    }
    for (TRepCustomController *c : m_trailing) c->RepeatGroupHeaders();
}

void TRepCustomController::AddNotifyTarget(TRepPrintable *c) { m_notify.push_back(c); }

void TRepCustomController::NotifyTargets(int code)
{
    for (TRepPrintable *c : m_notify) c->HandleReportNotice(this, code);
}

// ---- TRepController

bool TRepController::usableDataSet() const { return DataSet && DataSet->Active(); }

void TRepController::ListBands(std::vector<TRepCustomBand *> &list)
{
    if (HeaderBand) list.push_back(HeaderBand);
    for (TRepGroup *g : m_groups) list.push_back(g);
    for (TRepCustomController *c : m_leading) c->ListBands(list);
    if (DetailBand) list.push_back(DetailBand);
    for (TRepCustomController *c : m_trailing) c->ListBands(list);
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        if ((*it)->FooterBand()) list.push_back((*it)->FooterBand());
    if (FooterBand) list.push_back(FooterBand);
}

void TRepController::PrintEmptyBands()
{
    if (HeaderBand) m_report->PlaceBand(HeaderBand);
    RunLeadingControllers();
    if (DetailBand) m_report->PlaceBand(DetailBand);
    RunTrailingControllers();
    if (FooterBand) m_report->PlaceBand(FooterBand);
}

void TRepController::Run()
{
    for (TRepGroup *g : m_groups) g->ClearValue();
    const bool withData = usableDataSet();
    if ((!withData && !OnNeedData) || !m_report) {
        if (PrintIfEmpty && m_report) PrintEmptyBands();
        return;
    }
    bool more = true;
    int recordCount = 1;
    const bool isRoot = m_identity == m_report;
    if (withData) {
        DataSet->First();
        more = !DataSet->Eof();
        if (dynamic_cast<TReport *>(m_report)) recordCount = m_report->GetDetailCount();
        if (!more && PrintIfEmpty) PrintEmptyBands();
    } else {
        OnNeedData(more);
    }
    m_detailNumber = 0;
    if (DetailBand) DetailBand->SetController(this);
    if (!more) return;
    QCoreApplication::processEvents();
    if (m_report->Cancelled()) return;
    if (HeaderBand) {
        m_report->PlaceBand(HeaderBand);
        if (isRoot) m_report->SetHeaderJustPrinted(true);
    }
    if (isRoot && m_report->PageCount() < 2) {
        TRepCustomBand *ch = m_report->Bands.FindBand(TRepBandType::rbColumnHeader);
        if (ch && ch->Enabled) {
            m_report->PlaceBand(ch);
            m_report->SetHeaderJustPrinted(true);
        }
    }
    DetectGroupBreaks();
    TRepPrinter *printer = m_report->ReportPrinter();
    while (more) {
        QCoreApplication::processEvents();
        if ((printer && printer->Cancelled()) || m_report->Cancelled()) return;
        ++m_detailNumber;
        PrintFlaggedGroupHeaders();
        RunLeadingControllers();
        if (DetailBand) m_report->PlaceBand(DetailBand);
        RunTrailingControllers();
        if (withData) {
            DataSet->Next();
            more = !DataSet->Eof();
        } else {
            more = false;
            OnNeedData(more);
        }
        if (DetectGroupBreaks()) {
            if (withData && more) {
                DataSet->Prior();
                PrintFlaggedGroupFooters();
                DataSet->Next();
            } else {
                PrintFlaggedGroupFooters();
            }
        }
        if (isRoot && withData && m_report->DataSet() == DataSet && recordCount != 0 && printer)
            printer->SetProgress(m_detailNumber * 100 / recordCount);
    }
    InvertGroupFlags();
    PrintFlaggedGroupFooters();
    if (FooterBand) {
        if (m_report->PageCount() == 0) m_report->StartNewPage();
        if (FooterBand->Height() > m_report->SpaceLeft()) m_report->AdvanceColumn();
        m_report->PlaceBand(FooterBand);
    }
}

} // namespace rep
