// The cash register window.
#include "collections/cashregister/TFRegCasa.h"
#include "collections/cashregister/CashSheetReports.h"
#include "collections/cashregister/TFAddOper.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/ReadOnlyList.h"
#include "core/ui/TFAlegePerioada.h"
#include "core/ui/TSelPerPF.h"
#include "core/ui/WindowParts.h"
#include "platform/Clock.h"
#include "platform/db/Quote.h"
#include "widgets/DateEdit.h"
#include "widgets/StepProgressBar.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace collections {

namespace {

// Captions that runReport passes to guardEngine as the title for a report that fails. A kind
// missing from the map would give an empty title, so a new report needs an entry here.
const QMap<CashReport, QString> &reportCaptions()
{
    static const QMap<CashReport, QString> c{
        {CashReport::ListPayments, "Lista plati"},
        {CashReport::CollectionsByAccountName, "Incasari - Denumire Cont"},
        {CashReport::DocumentsByAccount, "Chitante - Numar Cont"},
        {CashReport::ReceiptsIssued, "Chitante - Incasator"},
        {CashReport::AccountsByCollector, "Conturi - Incasatori total"},
        {CashReport::AccountTotals, "Conturi - Totaluri"},
        {CashReport::ArrearsCollections, "Incasari Ramasite"},
        {CashReport::ServiceNote, "Nota de serviciu"},
        {CashReport::Compensations, "Centralizator compensari"},
    };
    return c;
}

// A work table of the receipts list that an earlier run left and that
// cannot be deleted stops the list.
void showWorkTableLocked(const QString &path)
{
    TErori::ShowMessageBox(QStringLiteral("Lista chitante"),
                           QStringLiteral("Nu pot sterge ") + path
                               + QStringLiteral("!\rRestartati calculatorul si mai incercati odata!"),
                           MsgKind::Error, MsgButton::OK);
}

} // namespace

TFRegCasa::TFRegCasa(QWidget *parent) : core::DialogBase(parent)
{
    setObjectName(QStringLiteral("FRegCasa"));
    setWindowTitle(QStringLiteral("Registrul de casa"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Enter must reach the grid, where it starts a new operation, instead of moving the focus.
    setEnterAsTab(false);
    resize(1000, 620);
    auto *main = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(QStringLiteral("Din data"), this));
    Data0 = new widgets::TDateEdit(this);
    Data0->setObjectName(QStringLiteral("Data0"));
    Data0->setDate(platform::Clock::today());
    dayRow->addWidget(Data0, 1);
    left->addLayout(dayRow);
    auto *whoRow = new QHBoxLayout;
    whoRow->addWidget(new QLabel(QStringLiteral("Operator"), this));
    Casier = new QComboBox(this);
    Casier->setObjectName(QStringLiteral("Casier"));
    // This entry has to stay at index 0: chosenCollector and reportClick take index 0 or below as
    // "no collector chosen".
    Casier->addItem(AllCollectors);
    whoRow->addWidget(Casier, 1);
    left->addLayout(whoRow);

    AddOpB = core::NamedButton(this, "AddOpB", QStringLiteral("Adauga incasare/plata"));
    ModiOpB = core::NamedButton(this, "ModiOpB", QStringLiteral("Modifica incasare/plata"));
    DelOpB = core::NamedButton(this, "DelOpB", QStringLiteral("Sterge incasare/plata"));
    Button2 = core::NamedButton(this, "Button2", QStringLiteral("Listeaza Registru de casa"));
    Button9 = core::NamedButton(this, "Button9", QStringLiteral("Lista plati"));
    Button8 = core::NamedButton(this, "Button8", QStringLiteral("Incasari - Denumire Cont"));
    Button7 = core::NamedButton(this, "Button7", QStringLiteral("Chitante - Numar Cont"));
    Button5 = core::NamedButton(this, "Button5", QStringLiteral("Chitante - Incasator"));
    Button4 = core::NamedButton(this, "Button4", QStringLiteral("Conturi - Incasatori total"));
    Button6 = core::NamedButton(this, "Button6", QStringLiteral("Conturi - Totaluri"));
    Button3 = core::NamedButton(this, "Button3", QStringLiteral("Incasari Ramasite"));
    Button1 = core::NamedButton(this, "Button1", QStringLiteral("Nota de serviciu"));
    for (QPushButton *b : {AddOpB, ModiOpB, DelOpB, Button2, Button9}) left->addWidget(b);
    Centralizatoare = new QGroupBox(QStringLiteral("  Centralizatoare  "), this);
    auto *group = new QVBoxLayout(Centralizatoare);
    for (QPushButton *b : {Button8, Button7, Button5, Button4, Button6}) group->addWidget(b);
    left->addWidget(Centralizatoare);
    left->addWidget(Button3);
    left->addWidget(Button1);
    left->addStretch();
    TotInc = new QLabel(this);
    TotInc->setObjectName(QStringLiteral("TotInc"));
    TotPlat = new QLabel(this);
    TotPlat->setObjectName(QStringLiteral("TotPlat"));
    auto *totals = new QFormLayout;
    totals->addRow(QStringLiteral("Total incasat"), TotInc);
    totals->addRow(QStringLiteral("Total platit"), TotPlat);
    left->addLayout(totals);
    main->addLayout(left);

    auto *right = new QVBoxLayout;
    QFont bold = font();
    bold.setBold(true);
    SoldPrec = new QLabel(QStringLiteral("SOLD PRECEDENT"), this);
    SoldPrec->setObjectName(QStringLiteral("SoldPrec"));
    SoldPrec->setFont(bold);
    SoldPrec->setAlignment(Qt::AlignRight);
    right->addWidget(SoldPrec);
    Grid = new widgets::TExtDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    core::ApplyReadOnlyList(*Grid);
    Grid->AddColumn("NR", "Nr. act.", 80)->Alignment = Qt::AlignRight;
    Grid->AddColumn("DOCJUS", "Explicatii", 300);
    Grid->AddColumn("PLATIT", "Platit", 90)->Alignment = Qt::AlignRight;
    Grid->AddColumn("INCASAT", "Incasat", 90)->Alignment = Qt::AlignRight;
    Grid->AddColumn("INCANUME", "Operator", 150);
    // The grid shows whatever Rx has open, so Filtru refreshes the list by reopening Rx.
    Grid->setDataSet(&Rx);
    right->addWidget(Grid, 1);
    SoldRap = new QLabel(QStringLiteral("SOLD DE RAPORTAT"), this);
    SoldRap->setObjectName(QStringLiteral("SoldRap"));
    SoldRap->setFont(bold);
    SoldRap->setAlignment(Qt::AlignRight);
    right->addWidget(SoldRap);
    main->addLayout(right, 1);

    AddOper = new TFAddOper(this);

    // Connected after the controls have their first values, so setting the date and adding the
    // first entry above do not start Filtru on a half-built window.
    connect(Data0, &widgets::TDateEdit::dateChanged, this, [this] { Filtru(); });
    connect(Casier, &QComboBox::currentIndexChanged, this, [this] { Filtru(); });
    connect(AddOpB, &QPushButton::clicked, this, [this] { AddOpBClick(); });
    connect(ModiOpB, &QPushButton::clicked, this, [this] { ModiOpBClick(); });
    connect(DelOpB, &QPushButton::clicked, this, [this] { DelOpBClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { ListRC(); });
    const QList<QPair<QPushButton *, CashReport>> reports{
        {Button9, CashReport::ListPayments},        {Button8, CashReport::CollectionsByAccountName},
        {Button7, CashReport::DocumentsByAccount},  {Button5, CashReport::ReceiptsIssued},
        {Button4, CashReport::AccountsByCollector}, {Button6, CashReport::AccountTotals},
        {Button3, CashReport::ArrearsCollections},  {Button1, CashReport::ServiceNote}};
    for (const auto &r : reports) {
        // Copied so that the lambda holds its own value; r ends with each pass of the loop.
        const CashReport kind = r.second;
        connect(r.first, &QPushButton::clicked, this, [this, kind] { reportClick(kind); });
    }
    connect(Grid, &widgets::TDBGridBase::OnDblClick, this, [this] { ModiOpBClick(); });
    // Enter in the grid adds an operation, while a double click modifies the selected one. The key
    // is zeroed through the reference before the dialog opens.
    Grid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            AddOpBClick();
        }
    };
}

// Covers a window destroyed after prepare without finish having run.
TFRegCasa::~TFRegCasa() { m_register.Close(); }

TFRegCasa &TFRegCasa::instance()
{
    // The QPointer turns null if the window is deleted elsewhere, so the next call builds a new
    // one instead of returning a dangling reference.
    static QPointer<TFRegCasa> window;
    if (!window) window = new TFRegCasa;
    return *window;
}

QString TFRegCasa::chosenCollector() const { return Casier->currentIndex() <= 0 ? QString() : Casier->currentText(); }

// Refills the collector list, opens the register with a progress bar and shows the chosen day.
// While m_busy is 1, the Filtru calls set off by the combo box changes just raise the counter and
// return. On failure the register is closed again and false is returned, so the caller must not
// show the window.
bool TFRegCasa::prepare()
{
    m_busy = 1; // the controls' changes wait for the rebuild
    const QString keep = Casier->currentText();
    Casier->clear();
    Casier->addItem(AllCollectors);
    bool ok =
        core::guardEngine(QStringLiteral("Registru de Casa"), [&] { Casier->addItems(CashRegister::collectors()); });
    // Keeps the earlier choice if that collector is still listed; findText gives -1 for one that
    // is gone, and the choice falls back to index 0.
    const int at = Casier->findText(keep);
    Casier->setCurrentIndex(at < 0 ? 0 : at);
    if (ok) {
        TContor &c = TContor::instance();
        c.Descr->setText(QStringLiteral("Centralizez chitantele..."));
        c.Bar->setMaximum(100);
        c.Bar->setPosition(0);
        c.ShowProgress();
        try {
            // The callback moves the bar on its scale of 0 to 100 while the register is opened.
            m_register.Open([&](int p) { c.Bar->setPosition(p); });
        } catch (const WorkTableLocked &e) {
            // The progress window is hidden before the message box, which would otherwise wait for
            // an answer with the bar still showing. Handlers are tried in order, so this specific
            // one stands before std::exception.
            c.HideProgress();
            TErori::ShowMessageBox(QStringLiteral("Registru de Casa"),
                                   QStringLiteral("Fisierul ") + e.path + QStringLiteral(" este blocat de Windows!")
                                       + core::LineBreak + QStringLiteral("Inchideti programul si dati un restart!"),
                                   MsgKind::Error, MsgButton::OK);
            ok = false;
        } catch (const std::exception &e) {
            c.HideProgress();
            core::ShowEngineError(QStringLiteral("Registru de Casa"), e);
            ok = false;
        }
        c.HideProgress();
    }
    // Drops the calls counted during the refill; without the reset, the Filtru below would take
    // itself for a nested call and return without loading anything.
    m_busy = 0;
    if (!ok) {
        // ShowRegister skips finish when prepare fails, so whatever Open had begun is closed here.
        m_register.Close();
        return false;
    }
    Filtru();
    return true;
}

// Rx reads the register's work table, so it is closed before the register itself. Emptying m_day
// also keeps the lines and totals of this session from showing in the next.
void TFRegCasa::finish()
{
    Rx.Close();
    Rx.SQL.Clear();
    Rx.Params.Clear();
    m_day = {};
    m_register.Close();
}

// The window is modal: prepare, exec, finish. finish runs however the window was closed, but not
// after a failed prepare, which has already closed the register.
void TFRegCasa::ShowRegister()
{
    if (!prepare()) return;
    exec();
    finish();
}

// Loads the chosen day and collector into m_day, Rx and the four labels. m_busy guards against
// re-entry: 0 is idle, 1 is running, more means a change arrived during the run. A nested call
// only counts itself and returns, and the running one then goes round again with the current
// controls. Three changes during one run raise m_busy to 4 but cost one more pass, not three.
void TFRegCasa::Filtru()
{
    if (++m_busy > 1) return;
    for (;;) {
        // With the register closed the query is skipped and the labels are still written from
        // m_day, which finish has emptied.
        if (m_register.isOpen())
            core::guardEngine(QStringLiteral("Registru de Casa"), [this] {
                const QString who = chosenCollector();
                // m_day gives the totals and the lines, Rx the rows of the grid. Both must cover
                // the same day and collector in the same row order, since selectedLine finds a
                // line by its row position.
                m_day = m_register.day(Data0->date(), who);
                Rx.Close();
                // The collector condition is added only when one is chosen. Changing this ORDER BY
                // without the order of m_day.rows would make modify and delete act on another line
                // than the selected one.
                Rx.SQL.SetText("SELECT * FROM " + db::quote(CashRegister::workTablePath()) + " WHERE DATAI = ?"
                               + (who.isEmpty() ? QString() : QStringLiteral(" AND INCANUME = ?"))
                               + " ORDER BY DATAI, INCANUME, PLATIT, IDRC");
                Rx.Params.Clear();
                // The parameters are positional: the date for the first question mark, then the
                // collector, if any, for the second.
                Rx.Params.Add(db::Value::fromDate(Data0->date()));
                if (!who.isEmpty()) Rx.Params.Add(db::Value::fromText(who));
                Rx.Open();
            });
        SoldPrec->setText(QStringLiteral("Sold precedent : %1").arg(m_day.previous));
        TotInc->setText(QString::number(m_day.totalIn));
        TotPlat->setText(QString::number(m_day.totalOut));
        SoldRap->setText(QStringLiteral("De reportat : %1").arg(m_day.carry()));
        // Read before the reset, which would lose the note that a change came in. With m_busy at 2
        // another pass follows and m_busy returns to 1, so that pass is guarded too.
        const bool again = m_busy > 1;
        m_busy = 0;
        if (!again) break;
        m_busy = 1;
    }
}

// Reloads after a stored change. The window is disabled meanwhile, so no click or key can start
// another operation on a list being replaced.
void TFRegCasa::reopen()
{
    setEnabled(false);
    Filtru();
    setEnabled(true);
}

// Matches the grid's current row to its line in m_day. RecNo counts from 1, so record 1 is
// rows[0]; a position outside the rows gives null, as does a closed or empty Rx. The pointer leads
// into m_day.rows and is valid only until Filtru next replaces m_day.
const RegisterLine *TFRegCasa::selectedLine() const
{
    if (!Rx.Active() || Rx.IsEmpty()) return nullptr;
    const int at = Rx.RecNo() - 1;
    return at >= 0 && at < m_day.rows.size() ? &m_day.rows[at] : nullptr;
}

// When operationAnswer is set it stands in for the modal dialog: it gets the dialog to fill in,
// and its result says whether to store the operation.
bool TFRegCasa::runOperationDialog(bool add)
{
    if (operationAnswer) return operationAnswer(*AddOper);
    return add ? AddOper->ExecuteAdd(QStringLiteral("Adaugare Operatiune")) : AddOper->ExecuteModify();
}

void TFRegCasa::AddOpBClick()
{
    // ExecuteAdd empties the fields itself, but operationAnswer bypasses it, so they are emptied
    // here to give both ways the same start.
    if (operationAnswer) AddOper->Prepare();
    if (!runOperationDialog(true)) return;
    core::guardEngine(QStringLiteral("Registru de Casa"),
                      [this] { m_register.add(AddOper->operation(), core::userName()); });
    // Runs even if the add failed, so the list shows what the work table really holds.
    reopen();
}

void TFRegCasa::ModiOpBClick()
{
    const RegisterLine *line = selectedLine();
    // line may be null here and is dereferenced below, so changeRefusal has to refuse a null line;
    // returning None for it would crash.
    const Refusal r = changeRefusal(core::Session::CurrentUser().Rank, !m_day.rows.isEmpty(), line);
    if (r != Refusal::None) {
        // A refusal by rank points at the button, any other at the grid. The cast gives both
        // branches a common type, as the conditional operator needs.
        ShowProblem(refusalText(r, false), r == Refusal::Rank ? static_cast<QWidget *>(ModiOpB) : Grid);
        return;
    }
    // Copied before the dialog runs its own event loop: if m_day were replaced meanwhile, line
    // would dangle, while the id still names the same record.
    const qint64 id = line->idrc;
    AddOper->Prepare();
    // Must follow Prepare, which empties the number, the explanation and the amount.
    AddOper->setOperation(CashRegister::operationOf(*line, Data0->date()));
    if (!runOperationDialog(false)) return;
    core::guardEngine(QStringLiteral("Registru de Casa"), [&] { m_register.modify(id, AddOper->operation()); });
    reopen();
}

void TFRegCasa::DelOpBClick()
{
    const RegisterLine *line = selectedLine();
    const Refusal r = changeRefusal(core::Session::CurrentUser().Rank, !m_day.rows.isEmpty(), line);
    if (r != Refusal::None) {
        ShowProblem(refusalText(r, true), r == Refusal::Rank ? static_cast<QWidget *>(DelOpB) : Grid);
        return;
    }
    // Anything but Da, including closing the box, leaves the operation in place.
    if (TErori::ShowMessageBox(QStringLiteral("Stergere Operatiune"),
                               QStringLiteral("Stergem operatiunea ") + line->docjus + QStringLiteral(" ?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    const qint64 id = line->idrc;
    core::guardEngine(QStringLiteral("Registru de Casa"), [&] { m_register.remove(id); });
    reopen();
}

void TFRegCasa::ListRC()
{
    // Prints the lines already loaded in m_day instead of reading them again, so the paper matches
    // the list on screen.
    core::guardEngine(QStringLiteral("Registru de Casa"),
                      [this] { PrintRegisterDay(m_day, Data0->date(), chosenCollector()); });
}

// Asks for the period of a report; nullopt means the user cancelled and nothing is to be run. The
// collector is left empty here and filled in by reportClick.
std::optional<CashPeriod> TFRegCasa::askPeriod(CashReport kind)
{
    // Only these three kinds let the user choose whether transfers are included.
    const bool transfers = kind == CashReport::CollectionsByAccountName || kind == CashReport::DocumentsByAccount
                           || kind == CashReport::AccountTotals;
    // When set, periodAnswer replaces both period dialogs and is told whether the report offers
    // the transfers choice.
    if (periodAnswer) return periodAnswer(transfers);
    CashPeriod p;
    if (kind == CashReport::ServiceNote) {
        core::TSelPerPF &d = core::TSelPerPF::instance();
        if (!d.Execute(false)) return std::nullopt;
        p.from = d.from();
        p.to = d.to();
        return p;
    }
    core::TFAlegePerioada &d = core::TFAlegePerioada::instance();
    // This report starts from the day shown in the window; for the others the dialog opens without
    // a period being set here.
    if (kind == CashReport::AccountsByCollector) d.setPeriod(Data0->date(), Data0->date());
    if (!d.Execute(transfers)) return std::nullopt;
    p.from = d.from();
    p.to = d.to();
    // The dialog is a shared instance, so its transfers choice counts only where this report
    // offered it; for the others the result is false.
    p.transfers = transfers && d.transfersIncluded();
    return p;
}

// Runs the checks that can stop a report before the user is asked for a period, then settles the
// collector and starts it.
void TFRegCasa::reportClick(CashReport kind)
{
    if (kind == CashReport::ServiceNote && Casier->currentIndex() <= 0) {
        ShowProblem(QStringLiteral("Alegeti un operator!"), Casier);
        return;
    }
    if (kind == CashReport::ReceiptsIssued) {
        // An empty path means the old work table is gone or was never there. A locked one stops
        // the list here, before a period is asked for.
        if (const QString locked = ClearReceiptsWorkTable(); !locked.isEmpty()) {
            showWorkTableLocked(locked);
            return;
        }
    }
    std::optional<CashPeriod> p = askPeriod(kind);
    if (!p) return;
    const int rank = core::Session::CurrentUser().Rank;
    // The service note has a collector by now, checked above. For the payments list, no choice
    // means an empty name; with a collector chosen, a cashier still gets his own name and other
    // users the chosen one. The remaining reports leave the decision to reportCollector, which
    // gets the combo text as it stands, so possibly the AllCollectors entry.
    if (kind == CashReport::ServiceNote) p->collector = chosenCollector();
    else if (kind == CashReport::ListPayments)
        // Only with a collector chosen: then a cashier's own name.
        p->collector = chosenCollector().isEmpty()  ? QString()
                       : core::Session::IsCashier() ? core::userName()
                                                    : chosenCollector();
    else p->collector = reportCollector(rank, core::userName(), Casier->currentText());
    runReport(kind, *p);
}

// Runs one report under guardEngine and returns the path of its file, which stays empty if the
// report failed.
QString TFRegCasa::runReport(CashReport kind, const CashPeriod &p)
{
    QString file;
    core::guardEngine(reportCaptions().value(kind), [&] {
        switch (kind) {
        case CashReport::ListPayments: file = ListPayments(p); break;
        case CashReport::CollectionsByAccountName: file = CollectionsByAccountName(p); break;
        case CashReport::DocumentsByAccount: file = DocumentsByAccount(p); break;
        // WorkFileLocked is a runtime_error, so it is caught here to show its own message before
        // guardEngine sees it. The check in reportClick does not replace this one: the table can
        // become locked while the period is being chosen, and runReport can be called directly.
        case CashReport::ReceiptsIssued: try { file = ReceiptsIssued(p);
            } catch (const WorkFileLocked &e) {
                showWorkTableLocked(e.path);
            }
            break;
        case CashReport::AccountsByCollector: file = AccountsByCollector(p); break;
        case CashReport::AccountTotals: file = AccountTotals(p); break;
        case CashReport::ArrearsCollections: file = ArrearsCollections(p); break;
        case CashReport::ServiceNote: file = ServiceNote(p); break;
        // None of the report buttons connected in the constructor uses this kind; it is reached by
        // calling runReport with it.
        case CashReport::Compensations: file = Compensations(p); break;
        }
    });
    return file;
}

} // namespace collections
