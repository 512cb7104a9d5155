// Period lines, scratch tables, template copies and progress of the
// cash-register reports.
#include "collections/cashregister/CashReportSupport.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "core/ui/Contor.h"
#include "data/records/RowIO.h"
#include "platform/PlatformError.h"
#include "platform/Resources.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include "core/TownHallSettings.h"
#include <QFile>
#include <QLabel>

namespace collections {

// Shared groundwork for the cash reports: filters for a period, reading of receipt lines,
// temporary files and the progress display. A CashPeriod becomes a condition with bound values,
// which periodLines runs against the receipts. ScratchTable, TemplateCopy and ProgressGuard tie
// their resource to an object's lifetime, so the file or the progress window goes away when the
// object does, also when an exception unwinds.
QString periodText(const CashPeriod &p)
{
    return p.from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
           + p.to.toString(QStringLiteral("dd.MM.yyyy"));
}

// Each question mark is added together with its value, so the two stay in the same order; keep
// them paired when adding a filter. Both ends of the period are included.
Condition periodCondition(const CashPeriod &p, const QStringList &kinds, bool withCollector)
{
    Condition c;
    c.where = QStringLiteral("DATAI >= ? AND DATAI <= ?");
    c.params << db::Value::fromDate(p.from) << db::Value::fromDate(p.to);
    // An empty list of kinds means no filter on TIP, not an empty result.
    if (!kinds.isEmpty()) {
        QStringList marks;
        for (const QString &k : kinds) {
            marks << QStringLiteral("?");
            c.params << txt(k);
        }
        c.where += QStringLiteral(" AND TIP IN (") + marks.join(QStringLiteral(", ")) + ')';
    }
    if (withCollector && !p.collector.isEmpty()) {
        c.where += QStringLiteral(" AND INCANUME = ?");
        c.params << txt(p.collector);
    }
    return c;
}

QStringList documentKinds(const CashPeriod &p)
{
    QStringList k{QStringLiteral("C"), QStringLiteral("O")};
    if (p.transfers) k << QStringLiteral("V");
    return k;
}

QVector<records::ReceiptLine> periodLines(const CashPeriod &p, const QStringList &kinds, bool withCollector,
                                          const QString &orderBy)
{
    const Condition c = periodCondition(p, kinds, withCollector);
    return records::select<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(), c.where, c.params, orderBy);
}

QString townHall() { return core::townHallIdentity().name; }
QString accountant() { return core::townHallIdentity().accountant; }

// Returns the query already open and hands its ownership to the caller.
std::unique_ptr<db::TQuery> openQuery(const QString &sql, const QVector<db::Value> &params)
{
    auto q = std::make_unique<db::TQuery>();
    q->SQL.SetText(sql);
    for (const db::Value &v : params) q->Params.Add(v);
    q->Open();
    return q;
}

ScratchTable::ScratchTable(const QString &prefix, const QVector<db::FieldDef> &fields)
{
    m_path = core::TempFileName(prefix, QStringLiteral(".dbf"));
    if (m_path.isEmpty())
        throw platform::PlatformError(QStringLiteral("Nu gasesc un nume liber pentru tabela de lucru ") + prefix + "!");
    // The column names are kept in the order of the definitions, and append passes them with its
    // rows, so the cells of each row must follow that order.
    for (const db::FieldDef &f : fields) m_columns << f.name;
    db::Engine::global().createTable(m_path, fields);
}

ScratchTable::~ScratchTable()
{
    // The engine closes the table before the file is deleted; an open file can't be removed on
    // Windows.
    db::Engine::global().closeTable(m_path);
    QFile::remove(m_path);
}

QString ScratchTable::quoted() const { return db::quote(m_path); }

void ScratchTable::append(const QVector<QVector<db::Value>> &rows)
{
    if (!rows.isEmpty()) db::Engine::global().appendRows(m_path, m_columns, rows);
}

TemplateCopy::TemplateCopy(const QString &resourceId, const QString &prefix)
{
    // Comes before saveToFile, which looks the template up by its resource id.
    registerCashTemplates();
    m_path = core::TempFileName(prefix, QStringLiteral(".xls"));
    if (m_path.isEmpty())
        throw platform::PlatformError(QStringLiteral("Nu gasesc un nume liber pentru modelul ") + resourceId + "!");
    platform::Resources::saveToFile(resourceId, QStringLiteral("XLS"), m_path);
}

TemplateCopy::~TemplateCopy() { QFile::remove(m_path); }

// The bar always runs from 0 to 100 and the guard scales its own maximum to that. The window is a
// single shared instance, so a guard nested in another hides it for both when it ends.
ProgressGuard::ProgressGuard(const QString &text, int maximum) : m_maximum(maximum)
{
    TContor &c = TContor::instance();
    c.Descr->setText(text);
    c.Bar->setMaximum(100);
    c.Bar->setPosition(0);
    c.ShowProgress();
}

ProgressGuard::~ProgressGuard() { TContor::instance().HideProgress(); }

void ProgressGuard::setMaximum(int m)
{
    // Starts the count afresh, with at least 1 as maximum, so an empty job can be passed as 0.
    m_maximum = qMax(1, m);
    m_done = 0;
    setPosition(0);
}

void ProgressGuard::setPosition(int p)
{
    m_done = p;
    // Position 50 of 200 shows 25; going past the maximum stays at 100.
    m_shown = int(qMin<qint64>(100, m_done * 100 / qMax<qint64>(1, m_maximum)));
    TContor::instance().Bar->setPosition(m_shown);
}

void ProgressGuard::step()
{
    ++m_done;
    const int now = int(qMin<qint64>(100, m_done * 100 / qMax<qint64>(1, m_maximum)));
    // The bar is touched only when the whole percentage changes: with a maximum of 1000, on every
    // tenth step.
    if (now != m_shown) {
        m_shown = now;
        TContor::instance().Bar->setPosition(now);
    }
}

void ProgressGuard::setText(const QString &text) { TContor::instance().Descr->setText(text); }

} // namespace collections
