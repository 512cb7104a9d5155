// The payment window.
#include "collections/payment/TGospodarieF.h"
#include "collections/payment/AmountsDueModel.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/CollectionsActions.h"
#include "collections/print/ReceiptPrint.h"
#include "collections/payment/TChitantaF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/ui/Balloon.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/WindowParts.h"
#include "platform/Clock.h"
#include "platform/db/Value.h"
#include "widgets/DateEdit.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

// Runs the payment window over one PaymentSession, which the three grid models, the totals and the
// collection operation share. Open loads the session and fills the labels and grids. A changed
// amount in a model refreshes the totals, while a new date goes through CalcOm, which sets it on
// the session and reloads the grids. OperButClick takes a CollectionOperation through prepare,
// confirm, write and complete, then reloads as well. Other windows are reached by handler name
// through core::MainActions, and their answer decides whether the session is updated.
TGospodarieF::TGospodarieF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("GospodarieF"));
    setWindowTitle(QStringLiteral("Incasari"));
    resize(1180, 800);
    auto *main = new QVBoxLayout(this);

    HeaderL = new QLabel(this);
    HeaderL->setObjectName(QStringLiteral("HeaderL"));
    QFont big = HeaderL->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    HeaderL->setFont(big);
    main->addWidget(HeaderL);

    auto *upper = new QGridLayout;
    LaData = new widgets::TDateEdit(this);
    LaData->setObjectName(QStringLiteral("LaData"));
    // The upper bound is the one Open also applies to today's date, so the date set there never
    // lies past the range.
    LaData->setDateRange({}, PaymentSession::MaxDate());
    LocCombo = core::ValueLabel(this, "LocCombo", 40);
    CNPL = core::ValueLabel(this, "CNPL", 40);
    TipPersL = core::ValueLabel(this, "TipPersL", 40);
    AdresaL = core::ValueLabel(this, "AdresaL", 40);
    StradaL = core::ValueLabel(this, "StradaL", 40);
    INDOP = core::ValueLabel(this, "INDOP", 40);
    NRPERS = core::ValueLabel(this, "NRPERS", 40);
    MOST = core::ValueLabel(this, "MOST", 40);
    MajL = new QLabel(QStringLiteral("Fara majorari"), this);
    MajDB = core::ValueLabel(this, "MajDB", 40);
    SCCLAD = core::ValueLabel(this, "SCCLAD", 40);
    SCCC = core::ValueLabel(this, "SCCC", 40);
    SCTI = core::ValueLabel(this, "SCTI", 40);
    SCTE = core::ValueLabel(this, "SCTE", 40);
    SCAUTO = core::ValueLabel(this, "SCAUTO", 40);
    Observatii = new QPlainTextEdit(this);
    Observatii->setObjectName(QStringLiteral("Observatii"));
    Observatii->setReadOnly(true);
    Observatii->setMaximumHeight(56);
    // A field takes two parts of the grid: the caption at col and the widget from col + 1 over
    // span columns. Adresa at column 2 with span 3 fills columns 3 to 5 and leaves 6 for the next
    // caption.
    auto add = [&](int row, int col, const QString &caption, QWidget *w, int span = 1) {
        upper->addWidget(new QLabel(caption, this), row, col);
        upper->addWidget(w, row, col + 1, 1, span);
    };
    add(0, 0, QStringLiteral("Data calcularii"), LaData);
    add(0, 2, QStringLiteral("Localitatea"), LocCombo);
    add(0, 4, QStringLiteral("CNP / CUI"), CNPL);
    add(0, 6, QStringLiteral("Tip Pers."), TipPersL);
    add(1, 0, QStringLiteral("Strada"), StradaL);
    add(1, 2, QStringLiteral("Adresa"), AdresaL, 3);
    add(1, 6, QStringLiteral("Ind.Oper."), INDOP);
    add(2, 0, QStringLiteral("Nr.persoane"), NRPERS);
    add(2, 2, QStringLiteral("Mostenitori:"), MOST);
    // This caption is a member, not one made by add, because showTaxpayer shows or hides it
    // together with MajDB.
    upper->addWidget(MajL, 2, 4);
    upper->addWidget(MajDB, 2, 5);
    auto *exempt = new QHBoxLayout;
    exempt->addWidget(new QLabel(QStringLiteral("Scutiri (%)"), this));
    const std::pair<const char *, QLabel *> percents[] = {
        {"Cladiri", SCCLAD}, {"Curti-Con.", SCCC}, {"Teren intrav.", SCTI}, {"Teren extrav.", SCTE}, {"Auto", SCAUTO}};
    for (const auto &[caption, label] : percents) {
        exempt->addWidget(new QLabel(QLatin1String(caption), this));
        exempt->addWidget(label);
    }
    exempt->addStretch();
    upper->addLayout(exempt, 3, 0, 1, 8);
    add(4, 0, QStringLiteral("Observatii"), Observatii, 7);
    main->addLayout(upper);

    auto *documents = new QHBoxLayout;
    IstoricB = core::NamedButton(this, "IstoricB", QStringLiteral("&Istoric chitante"));
    DetaliiB = core::NamedButton(this, "DetaliiB", QStringLiteral("&Detalii debite"));
    DetAutoB = core::NamedButton(this, "DetAutoB", QStringLiteral("Detalii auto"));
    RolB = core::NamedButton(this, "RolB", QStringLiteral("Pagina de &ROL"));
    CertifBut = core::NamedButton(this, "CertifBut", QStringLiteral("Certificat Fiscal"));
    ExecB = core::NamedButton(this, "ExecB", QStringLiteral("Executare silita"));
    AlteB = core::NamedButton(this, "AlteB", QStringLiteral("Alte formulare"));
    for (QPushButton *b : {IstoricB, DetaliiB, DetAutoB, RolB, CertifBut, ExecB, AlteB}) documents->addWidget(b);
    documents->addStretch();
    main->addLayout(documents);

    // The three models are built over the same session, each for its own section. m_session is
    // declared before them in the class, so it is destroyed after them; keep that order. They must
    // also exist before the views that receive their raw pointers.
    m_ti = std::make_unique<AmountsDueModel>(m_session, Grid::MainTaxes);
    m_tt = std::make_unique<AmountsDueModel>(m_session, Grid::Fees);
    m_td = std::make_unique<AmountsDueModel>(m_session, Grid::Debits);
    GridI = new AmountsGrid(this, "GridI", m_ti.get());
    GridT = new AmountsGrid(this, "GridT", m_tt.get());
    GridD = new AmountsGrid(this, "GridD", m_td.get());
    const std::pair<const char *, AmountsGrid *> grids[] = {
        {" IMPOZITE", GridI}, {" TAXE / AMENZI", GridT}, {" DEBITE IN TIMPUL ANULUI", GridD}};
    for (const auto &[caption, view] : grids) {
        auto *box = new QGroupBox(QLatin1String(caption), this);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(view);
        main->addWidget(box, 1);
    }

    auto *bottom = new QHBoxLayout;
    TotPlata1 = new QLabel(QStringLiteral("0"), this);
    TotPlata1->setObjectName(QStringLiteral("TotPlata1"));
    TotalAchitatL = new QLabel(QStringLiteral("0"), this);
    TotalAchitatL->setObjectName(QStringLiteral("TotalAchitatL"));
    for (QLabel *l : {TotPlata1, TotalAchitatL}) {
        l->setFont(big);
        l->setMinimumWidth(90);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
    }
    bottom->addWidget(new QLabel(QStringLiteral("Total datorie"), this));
    bottom->addWidget(TotPlata1);
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(QStringLiteral("Valoare chitanta"), this));
    bottom->addWidget(TotalAchitatL);
    bottom->addStretch();
    OperBut = core::NamedButton(this, "OperBut", QStringLiteral("&OPEREAZA"));
    AddTaxaB = core::NamedButton(this, "AddTaxaB", QStringLiteral("Adauga o taxa/amenda"));
    FaraDebB = core::NamedButton(this, "FaraDebB", QStringLiteral("Incasari fara debit"));
    IstFaraDebB = core::NamedButton(this, "IstFaraDebB", QStringLiteral("Istoric chitante fara debit"));
    QFont bold = OperBut->font();
    bold.setBold(true);
    OperBut->setFont(bold);
    for (QPushButton *b : {OperBut, AddTaxaB, FaraDebB, IstFaraDebB}) bottom->addWidget(b);
    main->addLayout(bottom);

    // A change in one grid recalculates both totals, because they are taken from the session and
    // not from the model that signalled.
    for (AmountsDueModel *m : {m_ti.get(), m_tt.get(), m_td.get()})
        connect(m, &AmountsDueModel::paidChanged, this, [this] { refreshTotals(); });
    // The cashier's path by the keyboard: the date, the amounts, the
    // operation, then the other buttons; the notes are read, not typed in.
    Observatii->setFocusPolicy(Qt::ClickFocus);
    QWidget *path[] = {LaData,   GridI,    GridT,    GridD, OperBut,   AddTaxaB, FaraDebB, IstFaraDebB,
                       IstoricB, DetaliiB, DetAutoB, RolB,  CertifBut, ExecB,    AlteB};
    // Each call links one neighbouring pair, so the pairs have to be set from front to back to
    // form a single chain.
    for (size_t i = 1; i < std::size(path); ++i) setTabOrder(path[i - 1], path[i]);
    const std::pair<QTableView *, AmountsDueModel *> pairs[] = {
        {GridI, m_ti.get()}, {GridT, m_tt.get()}, {GridD, m_td.get()}};
    // The init-captures copy the pointers under the same names, since a C++17 lambda cannot
    // capture a structured binding directly.
    for (const auto &[view, model] : pairs) {
        // A double click on any cell, ACHITA too, pays the row in full or clears it.
        connect(view, &QTableView::doubleClicked, this,
                [model = model](const QModelIndex &i) { model->toggle(i.row()); });
        connect(model, &AmountsDueModel::amountRefused, this,
                [view = view](const QString &problem) { ShowProblem(problem, view); });
    }
    connect(LaData, &widgets::TDateEdit::dateChanged, this, [this](const QDate &) { CalcOm(); });
    connect(OperBut, &QPushButton::clicked, this, [this] { OperButClick(); });
    connect(AddTaxaB, &QPushButton::clicked, this, [this] { AddTaxaBClick(); });
    const std::pair<QPushButton *, const char *> hooks[] = {
        {IstoricB, "IstoricChitP"}, {DetaliiB, "DetaliiDebiteP"},     {DetAutoB, "DetAutoShowVehicles"},
        {RolB, "PrintRolSheet"},    {CertifBut, "CertificatFiscalP"}, {ExecB, "ExecutareSilitaP"},
        {AlteB, "AlteFormulareP"},  {FaraDebB, "FaraDebBClick"},      {IstFaraDebB, "IstoricFaraDebitP"}};
    // The caption handed over is the button's text without its accelerator mark: "Pagina de &ROL"
    // becomes "Pagina de ROL". The mark is removed from a copy, so the button keeps its shortcut.
    for (const auto &[b, handler] : hooks)
        connect(b, &QPushButton::clicked, this,
                [this, b = b, h = QString::fromLatin1(handler)] { runHook(h, b->text().remove(QLatin1Char('&'))); });
}

// Defined here because the header only forward-declares AmountsDueModel, and unique_ptr needs the
// complete type to delete it.
TGospodarieF::~TGospodarieF() = default;

// The form is created at the first call and kept for later ones, so a caller that asks for it
// beforehand gets the same form that OperButClick will show.
TChitantaF &TGospodarieF::confirmation()
{
    if (!m_confirmation) m_confirmation = new TChitantaF(this);
    return *m_confirmation;
}

bool TGospodarieF::Open(qint64 idgos, const QString &locality)
{
    // A clock past MaxDate gives MaxDate; otherwise the window opens at today.
    const QDate today = std::min(platform::Clock::today(), PaymentSession::MaxDate());
    // With signals on, setting the date could run CalcOm and reload the grids before the session
    // holds the new taxpayer.
    LaData->blockSignals(true);
    LaData->setDate(today);
    LaData->blockSignals(false);
    // On false the labels, grids and buttons stay as they were before the call.
    if (!m_session.Open(idgos, today, locality)) return false;
    // A locked year hides the two buttons that collect or add a fee and disables three others. The
    // history and detail buttons are not touched.
    const bool locked = core::AdminSettings::instance().YearLocked;
    OperBut->setVisible(!locked);
    AddTaxaB->setVisible(!locked);
    ExecB->setEnabled(!locked);
    CertifBut->setEnabled(!locked);
    FaraDebB->setEnabled(!locked);
    reloadGrids();
    // This has to follow reloadGrids, whose refreshTotals decides which grids are enabled and can
    // take the focus.
    standOnFirstAmount();
    return true;
}

qint64 TGospodarieF::ShowPaymentScreen(qint64 idgos, const QString &locality)
{
    // A failure in the engine while opening returns -1 and the window is not shown.
    if (!core::guardEngine(QStringLiteral("Incasari"), [&] { Open(idgos, locality); })) return -1;
    {
        // The inner scope ties this object to the modal run: it is destroyed as soon as exec()
        // returns, before the arrears are read.
        PaymentWindowView::Open current(m_session);
        exec();
    }
    return m_session.Arrears();
}

void TGospodarieF::showTaxpayer()
{
    // With no taxpayer loaded the labels keep their current texts.
    if (!m_session.AOm()) return;
    const records::TaxpayerRecord t = *m_session.AOm();
    const PaymentWindowLabels l = m_session.Labels();
    HeaderL->setText(QStringLiteral("ROL: ") + t.rol + QStringLiteral("   ") + t.numep);
    LocCombo->setText(l.locCombo);
    CNPL->setText(t.cnp);
    TipPersL->setText(t.tip);
    AdresaL->setText(t.adresa);
    StradaL->setText(t.strada);
    INDOP->setText(t.indop);
    NRPERS->setText(QString::number(t.nrpers));
    MOST->setText(t.most);
    MajDB->setText(t.notax);
    // The text of MajDB is set in either case; the setting only decides whether it is seen with
    // its caption.
    const bool shown = core::AdminSettings::instance().NoLateIncreases;
    MajL->setVisible(shown);
    MajDB->setVisible(shown);
    SCCLAD->setText(QString::number(t.scclad));
    SCCC->setText(QString::number(t.sccc));
    SCTI->setText(QString::number(t.scti));
    SCTE->setText(QString::number(t.scte));
    SCAUTO->setText(QString::number(t.scauto));
    Observatii->setPlainText(t.obs);
}

void TGospodarieF::reloadGrids()
{
    // Each computation reads the taxpayer's record again with the rows.
    showTaxpayer();
    m_ti->reload();
    m_tt->reload();
    m_td->reload();
    // Comes last, because the sums and row counts it reads from the session must be those after
    // the reload.
    refreshTotals();
}

// Searches the grids in screen order; r only serves to find a grid with a payable row, and
// standOnAmount then picks the cell. If GridI has rows but none payable and GridT has one, GridT
// gets the focus. If no row is payable anywhere, the first enabled grid gets it, and with all
// three disabled the date field does.
void TGospodarieF::standOnFirstAmount()
{
    AmountsGrid *first = nullptr;
    for (AmountsGrid *g : {GridI, GridT, GridD}) {
        if (!g->isEnabled()) continue;
        if (!first) first = g;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->payable(r)) {
                g->setFocus(Qt::OtherFocusReason);
                g->standOnAmount();
                return;
            }
    }
    if (first) {
        first->setFocus(Qt::OtherFocusReason);
        first->standOnAmount();
    } else {
        LaData->setFocus(Qt::OtherFocusReason);
    }
}

// Runs after each reload and each change of a paid amount. A grid without rows is disabled, which
// takes it out of the Tab path and makes standOnFirstAmount pass over it.
void TGospodarieF::refreshTotals()
{
    TotPlata1->setText(QString::number(m_session.TotalDue()));
    TotalAchitatL->setText(QString::number(m_session.SumPaidAmounts()));
    GridI->setEnabled(m_session.rowCount(Grid::MainTaxes) > 0);
    GridT->setEnabled(m_session.rowCount(Grid::Fees) > 0);
    GridD->setEnabled(m_session.rowCount(Grid::Debits) > 0);
}

// Also called by runHook with the date unchanged, to compute the amounts again after another
// window has confirmed its work. The grids are reloaded even when SetDate fails, so they show what
// the session then holds.
void TGospodarieF::CalcOm()
{
    core::guardEngine(QStringLiteral("Incasari"), [&] { m_session.SetDate(LaData->date()); });
    reloadGrids();
}

// The document is prepared from the session, confirmed in the form and only then written. A
// refusal, a cancelled form or an engine error up to and including the write returns early,
// without a reload, so the grids stay as they are.
void TGospodarieF::OperButClick()
{
    // An amount still being typed is posted when the editor loses the focus.
    OperBut->setFocus();
    CollectionOperation op(m_session);
    QString refusal;
    if (!core::guardEngine(QStringLiteral("Incasari"), [&] { refusal = op.Prepare(); })) return;
    if (!refusal.isEmpty()) {
        TErori::ShowMessageBox(QStringLiteral("Operare"), refusal, MsgKind::Error, MsgButton::OK);
        return;
    }
    TChitantaF &form = confirmation();
    if (!form.Execute(op.document(), *m_session.AOm(), m_session.LaData())) return;
    // The form's answers are copied only after it was accepted; Write gets them together with w,
    // which carries the written document on to Complete.
    const Confirmation c{form.type(), form.number(), form.date(), form.payer()};
    WrittenDocument w;
    CollectionOperation::Outcome outcome = CollectionOperation::Outcome::Written;
    if (!core::guardEngine(QStringLiteral("Incasari"), [&] { outcome = op.Write(c, w); })) return;
    // This outcome gets a message in place of completion and receipt, but still reaches the reload
    // below, so the cashier goes on from fresh amounts.
    if (outcome == CollectionOperation::Outcome::Changed) {
        TErori::ShowMessageBox(QStringLiteral("Operare"), CollectionOperation::ChangedMessage(), MsgKind::Error,
                               MsgButton::OK);
    } else {
        // Completion has a guard of its own, apart from the write. If it or the printing fails,
        // the method does not return, and the grids are still reloaded to show the state after the
        // write. The receipt is printed from the idchit of the written document.
        core::guardEngine(QStringLiteral("Incasari"), [&] {
            op.Complete(w, [](const WrittenDocument &doc) {
                PrintReceipt(doc.idchit, core::dataFile(QStringLiteral("Chitante.dbf")));
            });
        });
    }
    reloadGrids();
}

// Needs a loaded taxpayer, whose idgos is the handler's argument. The handler answers in c: when
// confirmed, its result goes to the session through AddFee and the grids are reloaded, without
// setting the date again as CalcOm would.
void TGospodarieF::AddTaxaBClick()
{
    core::MainActionContext c;
    c.window = this;
    c.handler = QStringLiteral("FTaxeAddForPayment");
    c.caption = QStringLiteral("Adauga o taxa/amenda");
    c.argument = QString::number(m_session.AOm()->idgos);
    core::MainActions::instance().run(c);
    if (!c.confirmed) return;
    core::guardEngine(QStringLiteral("Incasari"), [&] { m_session.AddFee(c.result); });
    reloadGrids();
}

// The argument is the taxpayer's idgos as text, or an empty string when none is loaded. The
// handler reports back through c.confirmed, which is read as soon as run returns; unconfirmed, the
// amounts on screen are left alone.
void TGospodarieF::runHook(const QString &handler, const QString &caption)
{
    core::MainActionContext c;
    c.window = this;
    c.handler = handler;
    c.caption = caption;
    c.argument = m_session.AOm() ? QString::number(m_session.AOm()->idgos) : QString();
    core::MainActions::instance().run(c);
    if (c.confirmed) CalcOm();
}

} // namespace collections
