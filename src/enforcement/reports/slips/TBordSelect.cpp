// The slip chooser.
#include "enforcement/reports/slips/TBordSelect.h"
#include "core/ui/Balloon.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "platform/Clock.h"
#include "taxes/SlipTotals.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement {

// Execute() drives the dialog: it fills a scratch table with slip totals, keeps Bx open over it
// while the window runs, then closes the query and deletes the table. Choosing copies the current
// row into members, so choice() can still answer once the table is gone. The shared instance lives
// on between runs, and its dates are set only here, so a period typed once is offered again next
// time.
TBordSelect::TBordSelect(QWidget *parent) : core::DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Borderouri"));
    resize(420, 420);
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Alegeti Borderoul dorit"));
    ExtDBGrid1 = new widgets::TExtDBGrid(this);
    ExtDBGrid1->setObjectName(QStringLiteral("ExtDBGrid1"));
    widgets::ApplyGridPreset(*ExtDBGrid1, widgets::GridPreset::ReadOnlyList);
    // The flag is added to the preset's options; assigning it alone would drop them.
    ExtDBGrid1->setGridOptions(ExtDBGrid1->GridOptions() | widgets::TDBGridBase::dgRowSelect);
    ExtDBGrid1->AddColumn(QStringLiteral("TIP"), QStringLiteral("TIP"), 50);
    ExtDBGrid1->AddColumn(QStringLiteral("NR"), QStringLiteral("Numar borderou"), 120);
    ExtDBGrid1->AddColumn(QStringLiteral("TSUMA"), QStringLiteral("Valoare totala"), 120);
    // The query is still closed here. openSlips() later opens this same object, so the grid needs
    // no new link on each run.
    ExtDBGrid1->setDataSet(&Bx);
    layout->addWidget(ExtDBGrid1, 1);
    auto *period = new QFormLayout;
    period->addRow(new QLabel(QStringLiteral("Perioada de afisat"), this));
    const QDate today = platform::Clock::today();
    DeLa = new widgets::TDateEdit(this);
    PanaLa = new widgets::TDateEdit(this);
    DeLa->setObjectName(QStringLiteral("DeLa"));
    PanaLa->setObjectName(QStringLiteral("PanaLa"));
    DeLa->setDate(QDate(today.year(), 1, 1));
    PanaLa->setDate(today);
    period->addRow(QStringLiteral("de la"), DeLa);
    period->addRow(QStringLiteral("pana la"), PanaLa);
    layout->addLayout(period);
    addButtonRow(layout, QStringLiteral("Am ales"), MemoBut, CloseBut);
    setEnterTarget(PanaLa, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] {
        // The order matters: choose() records a selection only after datesHold() agrees, and the
        // dialog closes only when both succeed.
        if (datesHold() && choose()) accept();
    });
    connect(ExtDBGrid1, &widgets::TDBGridBase::OnDblClick, this, [this] {
        if (datesHold() && choose()) accept();
    });
}

TBordSelect &TBordSelect::instance()
{
    // The dialog is built on the first call, so the application object must exist by then. The
    // static is a plain pointer, so no widget destructor runs at program exit.
    static TBordSelect *dialog = new TBordSelect;
    return *dialog;
}

bool TBordSelect::openSlips(ReportGuard &guard)
{
    m_table = guard.tempFile(QStringLiteral("BordSel"), QStringLiteral(".dbf"));
    QFile::remove(m_table);
    TFInstiintari &w = TFInstiintari::instance();
    const QString t = TFInstiintari::Quoted(m_table);
    // Sums sized for any slip.
    w.CreateTable(m_table, QStringLiteral("TIP CHAR(4), NR DECIMAL(10,0), SUMA DECIMAL(12,0)"));
    // Neither selection looks at the dialog's dates: the period does not narrow this list, it only
    // travels out through choice().
    const QVector<records::DebtRow> debts = records::select<records::DebtRow>(
        core::dataFile<records::DebtRow>(), QStringLiteral("TIP=\"M\" AND (RESTINI>0 OR SUMA2>0 OR REDUC>0)"));
    const QVector<records::DebitRow> debits =
        records::select<records::DebitRow>(core::dataFile<records::DebitRow>(), QStringLiteral("SUMAINI<>0"));
    db::TQuery insert;
    insert.SQL.SetText(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (TIP, NR, SUMA) VALUES (?, ?, ?)"));
    for (const taxes::SlipTotal &s : taxes::SlipTotals(debts, debits)) {
        // One query object serves all rows, so the previous three values must go before the next
        // three are added in the order TIP, NR, SUMA.
        insert.Params.Clear();
        insert.Params.Add(db::Value::fromText(s.type));
        // A total without a slip number is stored as NULL; it still gets a row in the list.
        insert.Params.Add(s.nr ? db::Value::fromNumber(double(*s.nr)) : db::Value::null());
        insert.Params.Add(db::Value::fromNumber(double(s.total)));
        insert.ExecSQL();
    }
    w.Open(Bx, {QStringLiteral("SELECT TIP, NR, SUMA AS TSUMA FROM ") + t, QStringLiteral("ORDER BY TIP, NR")});
    // No slip at all, or only lines entered without a slip number.
    bool numbered = false;
    for (Bx.First(); !Bx.Eof(); Bx.Next())
        if (Bx.FieldByName(QStringLiteral("NR")).AsInteger() != 0) numbered = true;
    if (!numbered) {
        TErori::ShowMessageBox(QStringLiteral("Alegere Borderou"),
                               QStringLiteral("Nu aveti nici un Borderou introdus!"), MsgKind::Error, MsgButton::OK);
        // This path returns before the table is kept for the dialog, so the query is closed and
        // the table deleted here.
        closeSlips();
        return false;
    }
    // The scan above ran past the last row. This gives the dialog a current row again: the highest
    // number of the last type in the sort order.
    Bx.Last();
    guard.keep(m_table); // the chooser deletes it when it closes
    return true;
}

void TBordSelect::closeSlips()
{
    // The query reads the table, so it is closed before the table is deleted.
    Bx.Close();
    Bx.SQL.Clear();
    TFInstiintari::DeleteTable(m_table);
    m_table.clear();
}

bool TBordSelect::choose()
{
    if (!Bx.Active() || Bx.IsEmpty()) {
        ShowProblem(QStringLiteral("Nu aveti ce alege!"), ExtDBGrid1);
        return false;
    }
    // TIP is a CHAR(4) column, so trimming removes any padding around the two-letter type.
    m_type = Bx.FieldByName(QStringLiteral("TIP")).AsString().trimmed();
    m_number = Bx.FieldByName(QStringLiteral("NR")).AsString().trimmed();
    m_ok = true;
    return true;
}

bool TBordSelect::Execute()
{
    // The instance is reused, so the last answer is cleared first; otherwise a cancelled dialog
    // would report the earlier slip as chosen.
    m_ok = false;
    m_type.clear();
    m_number = QStringLiteral("0");
    bool shown = false;
    RunReport(TFInstiintari::instance(), QStringLiteral("Alegere Borderou"),
              [&](ReportGuard &guard) { shown = openSlips(guard); });
    if (!shown) return false;
    DeLa->setFocus();
    // The result of exec() is not needed, because m_ok becomes true only in choose(). The clean-up
    // below runs for a choice and a cancel alike.
    exec();
    closeSlips();
    return m_ok;
}

SlipChoice TBordSelect::choice() const { return {m_type, m_number, DeLa->date(), PanaLa->date()}; }

} // namespace enforcement
