// Environments, their entries and the global environment.
#include "reporting/expr/TRepEvEnvironment.h"
#include "platform/Clock.h"
#include <QCoreApplication>
#include <QGuiApplication>

namespace rep {

namespace {
// Keeps named expressions that other expressions use by name, each with an evaluator of its own.
// PrepareFunctions and UnprepareFunctions count their callers: the entries are parsed when the
// count leaves 0 and dropped when it returns to 0. CreateElement hands out elements that hold an
// entry weakly, while FindConstant and the Store methods change a parsed constant in place,
// without parsing again. The flag below is shared by the environments and is set while one of them
// unprepares its entries.
bool g_unpreparingEntries = false;

// The quotes make the parser take the text as a string; a bare 12:30:00 would be read as a number
// and end in an error.
QString quoted(const QString &s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }
} // namespace

void TRepEvEmbeddedFunction::Prepare(TRepEvEnvironment *env, RepDataSourceList *dataSets)
{
    // Names are resolved while parsing, so the datasets and the environment must be set before
    // PrepareExpression.
    Evaluator.AttachDataSets(dataSets);
    Evaluator.Environment = env;
    Evaluator.PrepareExpression(Expression);
}

void TRepEvEmbeddedFunction::YieldValue(TRepFiFo &, TRepEvResultRec &result)
{
    // An entry whose expression leads back to itself arrives here again while the flag is set.
    // With A as "B+1" and B as "A", the second visit to A yields this error instead of recursing
    // without end.
    if (m_evaluating) {
        result = TRepEvResultRec::Error(QStringLiteral("Recursive calls not allowed"));
        return;
    }
    // GetResult raises when unprepared; this test turns that case into an error value.
    if (!Evaluator.Prepared()) {
        result = TRepEvResultRec::Error(QStringLiteral("Function is not prepared"));
        return;
    }
    m_evaluating = true;
    Evaluator.GetResult(result);
    m_evaluating = false;
}

TRepEvEnvironment::TRepEvEnvironment() = default;

TRepEvEnvironment::~TRepEvEnvironment()
{
    // The entries' evaluators may still point at this list, but their destruction only drops their
    // queues and does not read it.
    m_ownDataSets.reset();
    ClearEntries();
}

int TRepEvEnvironment::IndexOf(const QString &name) const
{
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TRepEvEnvironment::ClearEntries()
{
    while (!m_entries.empty()) m_entries.pop_back();
}

QStringList TRepEvEnvironment::WriteExpressions() const
{
    QStringList out;
    for (const auto &e : m_entries) out << e.second->Expression;
    return out;
}

void TRepEvEnvironment::ReadNames(const QStringList &names)
{
    // The new entries have blank expressions until ReadExpressions replaces them by position, so
    // the names must be read first.
    ClearEntries();
    for (const QString &n : names) m_entries.emplace_back(n, std::make_shared<TRepEvEmbeddedFunction>(QString()));
}

void TRepEvEnvironment::ReadExpressions(const QStringList &expressions)
{
    // Expressions beyond the stored names have no name and are dropped.
    for (int i = 0; i < int(m_entries.size()) && i < expressions.size(); ++i)
        m_entries[i].second = std::make_shared<TRepEvEmbeddedFunction>(expressions[i]);
}

void TRepEvEnvironment::AddUserFunction(const QString &name, const QString &expression)
{
    const QString upper = name.toUpper();
    if (IndexOf(upper) < 0) m_entries.emplace_back(upper, std::make_shared<TRepEvEmbeddedFunction>(expression));
    if (IsPrepared()) m_entries.back().second->Prepare(this, &EnsureDataSets());
}

void TRepEvEnvironment::RemoveUserFunction(const QString &name)
{
    int i = IndexOf(name);
    // Elements made earlier by CreateElement hold only a weak reference and do not keep the entry
    // alive.
    if (i >= 0) m_entries.erase(m_entries.begin() + i);
}

std::unique_ptr<TRepEvElement> TRepEvEnvironment::CreateElement(const QString &name)
{
    int i = IndexOf(name.toUpper());
    // An unknown name gives an error element, not null; ResolveInEnvironment tests for it to go on
    // to the global environment.
    if (i < 0) return std::make_unique<TRepEvElementError>(QStringLiteral("Unknown function : %1").arg(name));
    return std::make_unique<TRepEvElementWrapper>(m_entries[i].second);
}

void TRepEvEnvironment::EvaluateEntry(const QString &name, TRepEvResultRec &result)
{
    int i = IndexOf(name.toUpper());
    if (i < 0) {
        result = TRepEvResultRec::Error(QStringLiteral("Unknown function : %1").arg(name));
        return;
    }
    // An entry reads from its evaluator's own queue, so an empty one will do here.
    TRepFiFo none;
    m_entries[i].second->YieldValue(none, result);
}

TRepEvElement *TRepEvEnvironment::FindConstant(const QString &name)
{
    int i = IndexOf(name);
    if (i < 0) return nullptr;
    // The first element is the whole expression only for a plain constant: "0" gives a constant
    // element, "1+2" an operator, which the Store methods ignore. The pointer lasts until the
    // entry is unprepared.
    TRepFiFo *q = m_entries[i].second->Evaluator.Queue();
    if (!m_entries[i].second->Evaluator.Prepared() || !q || q->Items().empty()) return nullptr;
    return q->Items().front().get();
}

void TRepEvEnvironment::StoreIntegerConstant(TRepEvElement *element, std::int32_t value)
{
    // The cast of a null element gives null, so a failed FindConstant can be passed straight on.
    if (auto *c = dynamic_cast<TRepEvElementConstant *>(element)) c->Value = TRepEvResultRec::Integer(value);
}

void TRepEvEnvironment::StoreStringConstant(TRepEvElement *element, const QString &text)
{
    if (auto *s = dynamic_cast<TRepEvElementString *>(element)) s->Text = text;
}

void TRepEvEnvironment::StoreConstant(TRepEvElement *element, const TRepEvResultRec &value)
{
    if (auto *c = dynamic_cast<TRepEvElementConstant *>(element)) c->Value = value;
    else if (auto *s = dynamic_cast<TRepEvElementString *>(element)) {
        // A string element takes text only; values of other kinds leave it as it was.
        if (value.Kind == TRepEvResultKind::rkString) s->Text = value.StrResult;
    }
}

void TRepEvEnvironment::PrepareFunctions()
{
    // The count goes up before the loop because each entry's evaluator calls PrepareFunctions of
    // the global environment. When this is that environment, the nested calls return here instead
    // of looping again.
    if (m_prepareCount++ > 0) return;
    for (auto &e : m_entries) e.second->Prepare(this, &EnsureDataSets());
}

void TRepEvEnvironment::UnprepareFunctions()
{
    // Unpreparing an entry calls back into the global environment; during the loop below those
    // calls return before touching its count.
    if (g_unpreparingEntries && this == &GetGlobalEnvironment()) return;
    if (m_prepareCount <= 0) return;
    if (--m_prepareCount > 0) return;
    g_unpreparingEntries = true;
    for (auto &e : m_entries) e.second->Evaluator.UnprepareExpression();
    g_unpreparingEntries = false;
}

void TRepEvEnvironment::AttachDataSets(RepDataSourceList *list)
{
    // Entries receive the list when they are prepared, so attach it before PrepareFunctions.
    if (m_ownDataSets && m_ownDataSets.get() != list) m_ownDataSets.reset();
    m_dataSets = list;
}

RepDataSourceList &TRepEvEnvironment::EnsureDataSets()
{
    if (!m_dataSets) {
        m_ownDataSets = std::make_unique<RepDataSourceList>();
        m_dataSets = m_ownDataSets.get();
    }
    return *m_dataSets;
}

std::unique_ptr<TRepEvEnvironment> TRepEvEnvironment::CreateReportFunctions()
{
    auto env = std::make_unique<TRepEvEnvironment>();
    // The literal fixes the element's type: 0 gives a constant for StoreIntegerConstant, the
    // quoted form a string for StoreStringConstant.
    env->AddUserFunction(QStringLiteral("PAGENUMBER"), QStringLiteral("0"));
    env->AddUserFunction(QStringLiteral("COLUMNNUMBER"), QStringLiteral("0"));
    env->AddUserFunction(QStringLiteral("REPORTTITLE"), QStringLiteral("''"));
    return env;
}

TRepEvEnvironment &GetGlobalEnvironment()
{
    // Made on first use, with the time, date and title of that moment.
    static TRepEvEnvironment *global = [] {
        // Never deleted, so evaluators destroyed at process exit can still unprepare. The count is
        // 0 here, so AddUserFunction does not prepare, which would enter GetGlobalEnvironment
        // again during its own initialization.
        auto *env = new TRepEvEnvironment();
        QDateTime now = platform::Clock::current();
        QString title = QGuiApplication::applicationDisplayName();
        if (title.isEmpty()) title = QCoreApplication::applicationName();
        env->AddUserFunction(QStringLiteral("AppStartTime"), quoted(now.time().toString(QStringLiteral("HH:mm:ss"))));
        env->AddUserFunction(QStringLiteral("AppStartDate"), quoted(now.date().toString(QStringLiteral("dd.MM.yyyy"))));
        env->AddUserFunction(QStringLiteral("AppName"), quoted(title));
        return env;
    }();
    return *global;
}

} // namespace rep
