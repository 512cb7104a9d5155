// The receipt history window.
#include "collections/receipts/TFIstoricChit.h"
#include "collections/ListGrid.h"
#include "collections/print/ReceiptPrint.h"
#include "collections/receipts/TFModiChit.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/ui/Contor.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "widgets/StepProgressBar.h"
#include "widgets/grid/ExtDBColumn.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace collections {

namespace {

// Drives the receipt history window. prepare makes a ReceiptHistory for the given idgos,
// LoadReceipts reads it and refills the filters, fillDocuments puts the filtered documents in
// m_docs and the upper grid, and documentChanged follows the selection with the lines and the
// button states. A grid row number is also the index into m_docs, so both are filled together in
// the same order. m_loading mutes the signals that refilling the combos and the grid sets off.
// After a change, a cancellation or a deletion, LoadReceipts runs again.
const QString Any = QStringLiteral("* indiferent *");

QStandardItem *cell(const QString &text, bool right = false)
{
    auto *i = new QStandardItem(text);
    if (right) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

QStandardItem *amount(qint64 v) { return cell(QString::number(v), true); }

} // namespace

TFIstoricChit::TFIstoricChit(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FIstoricChit"));
    setWindowTitle(QStringLiteral("Istoric chitante"));
    resize(980, 600);
    auto *main = new QVBoxLayout(this);
    Heading = addTitle(main, QString());

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Cautare"), this));
    filters->addWidget(new QLabel(QStringLiteral("Platitor"), this));
    PlatitorF = new QComboBox(this);
    PlatitorF->setObjectName(QStringLiteral("PlatitorF"));
    PlatitorF->setMinimumWidth(220);
    filters->addWidget(PlatitorF);
    filters->addWidget(new QLabel(QStringLiteral("Casier"), this));
    CasierF = new QComboBox(this);
    CasierF->setObjectName(QStringLiteral("CasierF"));
    CasierF->setMinimumWidth(180);
    filters->addWidget(CasierF);
    filters->addStretch();
    main->addLayout(filters);

    m_docModel = new QStandardItemModel(this);
    main->addWidget(new QLabel(QStringLiteral("  Chitante taiate"), this));
    Cx = makeListGrid(this, "Cx", m_docModel, {QStringLiteral("Document justificativ")},
                      {{"TIP", "TIP", 110, 0},
                       {"SERIA", "Seria", 80, 0},
                       {"NR", "Nr.", 70, 0},
                       {"DATAI", "Din data", 80, 0},
                       {"SUMA", "Suma", 80, -1},
                       {"PLATNUME", "Platitor", 240, -1},
                       {"INCANUME", "Casier", 160, -1}});
    main->addWidget(Cx, 3);

    m_lineModel = new QStandardItemModel(this);
    main->addWidget(new QLabel(QStringLiteral("  Continut chitanta"), this));
    Dx = makeListGrid(this, "Dx", m_lineModel, {QStringLiteral("RESTANTE"), QStringLiteral("CURENTE")},
                      {{"GRUPA", "Grupa", 280, -1},
                       {"RESTANTA", "Rest.", 70, 0},
                       {"MAJOREST", "Penal. rest.", 70, 0},
                       {"DEPOZIT", "Avans", 70, 0},
                       {"CURENT", "Curent", 70, 1},
                       {"MAJOR", "Penalit.", 70, 1},
                       {"REDUCERE", "Reducere", 70, 1},
                       {"TOTAL", "Suma", 80, -1}});
    main->addWidget(Dx, 2);

    auto *buttons = new QHBoxLayout;
    auto button = [&](QPushButton *&b, const char *name, const char *text) {
        b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    button(ModiChitB, "ModiChitB", "Modifica chitanta");
    button(AnulChitB, "AnulChitB", "Anuleaza chitanta");
    button(ListChitB, "ListChitB", "Listeaza chitanta");
    button(DelChitB, "DelChitB", "Sterge chitanta");
    buttons->addStretch();
    button(CloseBut, "CloseBut", "&Inchide");
    main->addLayout(buttons);

    // Made once and reused for every change; as a child of this window it is destroyed with it.
    m_modi = new TFModiChit(this);

    connect(Cx, &widgets::TDBGridBase::currentRecordChanged, this, [this] { documentChanged(); });
    for (QComboBox *c : {PlatitorF, CasierF})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // LoadReceipts sets m_loading while it refills the combos, so their index signals
            // don't refill the grid halfway. On a user's choice the id is read before
            // fillDocuments replaces m_docs, which keeps the same document selected if the new
            // filter still lists it.
            if (!m_loading) fillDocuments(current() ? current()->idchit : -1);
        });
    connect(ModiChitB, &QPushButton::clicked, this, [this] { ModiChitBClick(); });
    connect(AnulChitB, &QPushButton::clicked, this, [this] { AnulChitBClick(); });
    connect(ListChitB, &QPushButton::clicked, this, [this] { ListChitBClick(); });
    connect(DelChitB, &QPushButton::clicked, this, [this] { DelChitBClick(); });
    connect(CloseBut, &QPushButton::clicked, this, [this] { reject(); });
}

// m_changed is cleared here, so the answer of Execute concerns this opening alone. The result of
// guardEngine is passed on, and Execute opens no window when it is false.
bool TFIstoricChit::prepare(const QString &title, std::optional<qint64> idgos, bool allowChange, const QString &roll)
{
    Heading->setText(title);
    m_history = ReceiptHistory(idgos);
    m_allowChange = allowChange;
    m_changed = false;
    m_roll = roll;
    return core::guardEngine(QStringLiteral("Istoric chitante"), [&] { LoadReceipts(); });
}

bool TFIstoricChit::Execute(const QString &title, std::optional<qint64> idgos, bool allowChange, const QString &roll)
{
    if (!prepare(title, idgos, allowChange, roll)) return false;
    Cx->setFocus();
    exec();
    // Set by a successful cancellation alone; a changed date, series or number and a deletion
    // leave it false.
    return m_changed;
}

void TFIstoricChit::LoadReceipts(qint64 idchit)
{
    m_loading = true;
    m_history.Load();
    // The values are asked for after Load. Both filters go back to index 0, so a filter chosen
    // earlier can't hide the document that is to be selected.
    for (auto [combo, values] : {std::pair{PlatitorF, m_history.Payers()}, std::pair{CasierF, m_history.Cashiers()}}) {
        combo->clear();
        combo->addItem(Any);
        combo->addItems(values);
        combo->setCurrentIndex(0);
    }
    m_loading = false;
    fillDocuments(idchit);
}

void TFIstoricChit::fillDocuments(qint64 keep)
{
    // Index 0 is the "* indiferent *" entry, passed on as an empty string; the test is on the
    // index, not on the text.
    const QString payer = PlatitorF->currentIndex() > 0 ? PlatitorF->currentText() : QString();
    const QString cashier = CasierF->currentIndex() > 0 ? CasierF->currentText() : QString();
    m_docs = m_history.Documents(payer, cashier);
    // m_docs already holds the new list while the grid is still being emptied and refilled, so a
    // selection signal in between would pair a row with the wrong document.
    m_loading = true;
    m_docModel->removeRows(0, m_docModel->rowCount());
    // The last row is the fallback. With the ids 5, 8 and 9, keep = 8 gives row 1, while keep = -1
    // gives row 2; an empty list gives -1 and selects nothing.
    int at = m_docs.size() - 1;
    for (int i = 0; i < m_docs.size(); ++i) {
        const HistoryDocument &d = m_docs[i];
        m_docModel->appendRow({cell(d.typeText()), cell(d.seria), amount(d.nr),
                               cell(d.datai.toString(QStringLiteral("dd.MM.yyyy"))), amount(d.suma), cell(d.platnume),
                               cell(d.incanume)});
        if (d.idchit == keep) at = i;
    }
    m_loading = false;
    if (at >= 0) Cx->setCurrentRecord(at);
    // Called directly as well, because an empty list selects no record and would otherwise leave
    // the old lines and button states in place.
    documentChanged();
}

// Gives a copy, so a handler can go on using its document after LoadReceipts has replaced m_docs.
// The range check covers an empty grid and a row that m_docs doesn't have.
std::optional<HistoryDocument> TFIstoricChit::current() const
{
    const int r = Cx->CurrentRecord();
    if (r < 0 || r >= m_docs.size()) return std::nullopt;
    return m_docs[r];
}

// An id that isn't listed, for instance because a filter hides it, leaves the selection as it was.
void TFIstoricChit::select(qint64 idchit)
{
    for (int i = 0; i < m_docs.size(); ++i)
        if (m_docs[i].idchit == idchit) Cx->setCurrentRecord(i);
    documentChanged();
}

void TFIstoricChit::documentChanged()
{
    if (m_loading) return;
    const std::optional<HistoryDocument> d = current();
    m_lineModel->removeRows(0, m_lineModel->rowCount());
    if (d)
        for (const records::ReceiptLine &l : m_history.LinesOf(d->idchit))
            m_lineModel->appendRow({cell(l.grupa), amount(l.restanta), amount(l.majorest), amount(l.depozit),
                                    amount(l.curent), amount(l.major), amount(l.reducere), amount(l.total)});
    // Deleting is hidden, not just disabled, unless an administrator has a cancelled document
    // selected. The other buttons stay visible and are enabled by the state of the document; with
    // no document all three are disabled.
    DelChitB->setVisible(d && core::Session::IsAdmin() && d->cancelled());
    ModiChitB->setEnabled(d && m_allowChange && !d->cancelled());
    AnulChitB->setEnabled(d && !d->cancelled());
    ListChitB->setEnabled(d && d->printable());
}

void TFIstoricChit::ModiChitBClick()
{
    const std::optional<HistoryDocument> d = current();
    // The same conditions as for the button, tested again because this method is public and can be
    // called without it.
    if (!d || !m_allowChange || d->cancelled()) return;
    if (!m_modi->Execute(d->datai, d->seria, d->nr)) return;
    HistoryRefusal r;
    // The dialog is closed by now, but its fields keep what was typed, so date(), series() and
    // number() can still be read. An engine error or a refusal ends here without a reload.
    if (!core::guardEngine(QStringLiteral("Modificare"),
                           [&] { r = m_history.Change(*d, m_modi->date(), m_modi->series(), m_modi->number()); }))
        return;
    if (!r.none()) {
        TErori::ShowMessageBox(r.heading, r.text, MsgKind::Error, MsgButton::OK);
        return;
    }
    LoadReceipts(d->idchit);
}

void TFIstoricChit::AnulChitBClick()
{
    const std::optional<HistoryDocument> d = current();
    if (!d || d->cancelled()) return;
    HistoryRefusal r = m_history.CancelRefusal(*d);
    // Only a refusal under exactly this heading stops the work before the question. Any other goes
    // on to the confirmation, and r is then overwritten by the answer of Cancel, which is shown
    // after the run.
    if (!r.none() && r.heading == QLatin1String("Anulare Chitanta")) {
        TErori::ShowMessageBox(r.heading, r.text, MsgKind::Error, MsgButton::OK);
        return;
    }
    if (TErori::ShowMessageBox(QStringLiteral("Anulare chitanta"),
                               core::LineBreak + QStringLiteral("Anulati chitanta selectata ?"), MsgKind::Confirmation,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    // Keeps the button from being used again during the run; documentChanged sets its state anew
    // in the reload at the end.
    AnulChitB->setEnabled(false);
    TContor &c = TContor::instance();
    bool shown = false;
    const bool ok = core::guardEngine(QStringLiteral("Anulare"), [&] {
        r = m_history.Cancel(*d, m_roll, [&](const QString &text, int at, int max) {
            c.Descr->setText(text);
            c.Bar->setMaximum(max);
            c.Bar->setPosition(at);
            // The progress window opens at the first report, once its text and bar are set. If
            // Cancel reports nothing it is never opened, and HideProgress is skipped too.
            if (!shown) c.ShowProgress();
            shown = true;
        });
    });
    if (shown) c.HideProgress();
    // Neither box appears when ok is false: the operation was broken off, so r doesn't hold its
    // result.
    if (ok && !r.none()) {
        TErori::ShowMessageBox(r.heading, r.text, MsgKind::Error, MsgButton::OK);
    } else if (ok) {
        TErori::ShowMessageBox(QStringLiteral("Anulare operatiune"), QStringLiteral("Operatiunea a fost anulata!"),
                               MsgKind::Information, MsgButton::OK);
        m_changed = true;
    }
    // Runs after a refusal or an error too, so the list shows what is stored and AnulChitB gets
    // its state back.
    core::guardEngine(QStringLiteral("Istoric chitante"), [&] { LoadReceipts(d->idchit); });
}

void TFIstoricChit::ListChitBClick()
{
    const std::optional<HistoryDocument> d = current();
    if (!d || !d->printable()) return;
    PrintReceipt(d->idchit, core::dataFile<records::ReceiptLine>());
}

void TFIstoricChit::DelChitBClick()
{
    const std::optional<HistoryDocument> d = current();
    if (!d || !d->cancelled() || !core::Session::IsAdmin()) return;
    if (TErori::ShowMessageBox(QStringLiteral("Stergere Chitanta anulata"),
                               QStringLiteral("Stergeti chitanta anulata?"), MsgKind::Warning,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    core::guardEngine(QStringLiteral("Stergere Chitanta anulata"), [&] { m_history.DeleteCancelled(*d); });
    // No id is passed since the deleted document is gone from the list; the filters are reset and
    // the last document becomes the selected one.
    LoadReceipts();
}

} // namespace collections
