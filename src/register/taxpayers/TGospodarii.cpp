// The register window: wiring, list filter and row display, page choice,
// page load and store, and the buttons' handlers.
#include "register/taxpayers/TGospodarii.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "core/MainActions.h"
#include "data/TableMaintenance.h"
#include "register/buildings/BuildingsPageControls.h"
#include "register/pages/DeclarationLayout.h"
#include "register/assessment/PaymentAddition.h"
#include "register/taxpayers/TaxpayerActions.h"
#include "register/taxpayers/YearTaxLists.h"
#include "taxes/LandZoneTexts.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace reg {

namespace {

// Asked anew at every call, so a lock set while the window is open takes effect at the next save
// or page change.
bool yearLocked() { return core::AdminSettings::instance().YearLocked; }

// The heading of the error box of a failed table operation.
const QString ErrorHeading = QStringLiteral("Eroare");

// Stays null until instance() makes the window; existing() hands it out as it is, so its callers
// must expect nullptr.
TGospodarii *s_window = nullptr;

} // namespace

// setupUi has to run before the rest of the body, because the grids, buttons and edits used below
// are created there.
TGospodarii::TGospodarii(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("Gospodarii"));
    setWindowTitle(QStringLiteral("Gospodarii"));
    resize(1180, 760);
    setupUi(this);
    ExtDBGrid3->setDataSet(&Gx.query());
    ExtDBGrid1->setDataSet(&Dx);
    ExtDBGrid2->setDataSet(&Ix);
    // Both helpers are handed datasets of this window. Gx, Dx and Ix are declared before the two
    // unique_ptr members, so they are destroyed after them; keep that order in the header.
    m_yearLists = std::make_unique<YearTaxLists>(Dx, Ix, YearTaxLists::Buttons{EditTaxaB, DelTaxaB, EditDebB, DelDebB});
    m_buildingsPage = std::make_unique<BuildingsPageControls>(
        this, BuildingsPageControls::Widgets{ExtDBGrid4, CladEdit, CladDel, CladFisa, CladVanzB}, Gx);

    for (int p : DeclarationPageNumbers()) wireDeclarationPage(p);

    connect(ListView1, &QListWidget::currentRowChanged, this, [this](int row) { ListView1SelectItem(row); });
    connect(SatCombo, &QComboBox::currentIndexChanged, this, [this] { SatComboChange(Sender::SatCombo); });
    // A text that still holds a lower-case letter starts no search: "ab" is passed over, "AB" runs
    // it. Digits equal their upper-case form, so "12" runs it too.
    connect(ROLEd, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t == t.toUpper()) SatComboChange(Sender::ROLEd);
    });
    connect(CapGosp, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t == t.toUpper()) SatComboChange(Sender::CapGosp);
    });
    connect(ExtDBGrid3, &widgets::TDBGridBase::currentRecordChanged, this, [this] { GxAfterScroll(); });
    // The index is cast straight to RegisterList::Step, so the order of NavButtons has to match
    // the order of that enum's values.
    for (int where = 0; where < 4; ++where)
        connect(NavButtons[where], &QPushButton::clicked, this, [this, where] {
            if (Gx.isEmpty()) return;
            if (Gx.step(RegisterList::Step(where))) GxAfterScroll();
            ExtDBGrid3->viewport()->update();
        });
    const std::pair<QPushButton *, void (TGospodarii::*)()> clicks[] = {
        {AddROLB, &TGospodarii::AddGospodarie},   {EditROLB, &TGospodarii::EditGospodarie},
        {DelROLB, &TGospodarii::DelGospodarie},   {CladAdd, &TGospodarii::CladAddClick},
        {CladEdit, &TGospodarii::CladEditClick},  {CladDel, &TGospodarii::CladDelClick},
        {CladFisa, &TGospodarii::CladFisaClick},  {AddROLPlataB, &TGospodarii::AddLaPlata},
        {AddAllPlataB, &TGospodarii::AddAllPlata}};
    for (const auto &[b, click] : clicks) connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
    // These two buttons have a built-in action as well: runHook prefers a handler from the
    // dispatch table and falls back to the lambda.
    connect(CladCumpB, &QPushButton::clicked, this, [this] { runHook(CladCumpB, [this] { CladCumpBClick(); }); });
    connect(CladVanzB, &QPushButton::clicked, this, [this] { runHook(CladVanzB, [this] { CladVanzBClick(); }); });
    // A double-click can also land on an empty grid, where there is no building to edit.
    connect(ExtDBGrid4, &widgets::TDBGridBase::OnDblClick, this, [this] {
        if (!buildings().isEmpty()) CladEditClick();
    });
    connect(ExtDBGrid4, &widgets::TDBGridBase::currentRecordChanged, this,
            [this] { m_buildingsPage->updateButtons(); });
    // No fallback is passed for these buttons, so what they do depends wholly on the dispatch
    // table.
    for (QPushButton *b : {Button1, Button2, AddTaxaB, EditTaxaB, DelTaxaB, AddDebB, EditDebB, DelDebB})
        connect(b, &QPushButton::clicked, this, [this, b] { runHook(b); });
    // A double-click is passed on under the edit button's name, so the grid and the button reach
    // the same handler.
    connect(ExtDBGrid1, &widgets::TDBGridBase::OnDblClick, this, [this] { runHook(EditTaxaB); });
    connect(ExtDBGrid2, &widgets::TDBGridBase::OnDblClick, this, [this] { runHook(EditDebB); });
}

// Defined here and not in the header, because the unique_ptr members need the complete types of
// YearTaxLists and BuildingsPageControls to delete them.
TGospodarii::~TGospodarii() = default;

// The village list is read at the first call and not again; localities that appear later come in
// through ShowTaxpayer or setLocalities. The window is made without a parent, and ShowRegister
// gives it one.
TGospodarii &TGospodarii::instance()
{
    if (!s_window) {
        s_window = new TGospodarii(nullptr);
        s_window->setLocalities(data::villageList(core::folders().data));
    }
    return *s_window;
}

TGospodarii *TGospodarii::existing() { return s_window; }

void TGospodarii::wireDeclarationPage(int page)
{
    const DeclarationPageControls::Found found = m_pages.collect(this, page);
    // This reacts to any change of text, typed or set by code. That is why the code that fills a
    // page hides the panel again afterwards.
    for (QLineEdit *e : found.values)
        connect(e, &QLineEdit::textChanged, this, [this, page] { m_pages.setPanel(page, true); });
    for (QPushButton *b : found.buttons) connect(b, &QPushButton::clicked, this, [this, b] { runHook(b); });
    connect(found.save, &QPushButton::clicked, this, [this, page] { Memorare11Click(page); });
    connect(found.cancel, &QPushButton::clicked, this, [this, page] { Anulare1Click(page); });
}

void TGospodarii::setLocalities(const QStringList &localities)
{
    // Without the block, emptying and refilling the combo would change its index and start the
    // list filter with half-built contents.
    const QSignalBlocker block(SatCombo);
    SatCombo->clear();
    SatCombo->addItems(localities);
}

QStringList TGospodarii::localities() const
{
    QStringList out;
    for (int i = 0; i < SatCombo->count(); ++i) out << SatCombo->itemText(i);
    return out;
}

// Opening ---------------------------------------------------------------------

void TGospodarii::ShowRegister(QWidget *parent)
{
    // The flags are passed along because setParent with the parent alone would turn the dialog
    // into a child widget embedded in that parent.
    if (parent && parentWidget() != parent) setParent(parent, windowFlags() | Qt::Dialog);
    Prepare();
    exec();
    Finish();
}

void TGospodarii::Prepare()
{
    // While the count is above 0, the signals raised below are merely counted and GxAfterScroll
    // leaves the search controls alone. Setting it back to 0 further down, instead of calling
    // leaveBusy, drops those counted calls, and one explicit SatComboChange replaces them.
    BusyCount = 1;
    // The list is read once, with the filter the opening ends with (the
    // first locality), instead of whole and then again filtered.
    core::guardEngine(ErrorHeading, [this] {
        Gx.close();
        Gx.setFilter({SatCombo->count() > 0 ? SatCombo->itemText(0) : QString(), {}});
    });
    GxAfterScroll();
    m_yearLists->prepare();
    showPage(0);
    {
        // The window is reused, so the chooser may still stand on the row of the last opening
        // while page 0 is shown. Clicking that same row would then raise no currentRowChanged and
        // its page would not open; with no current row, any click counts as a change.
        const QSignalBlocker block(ListView1);
        ListView1->setCurrentRow(-1);
        ListView1->clearSelection();
    }
    SatCombo->setCurrentIndex(SatCombo->count() > 0 ? 0 : -1);
    CapGosp->clear();
    Obs->clear();
    BusyCount = 0;
    // With Sender::None the filter takes the locality alone, and ROLEd is then set to the ROL of
    // the current row.
    SatComboChange(Sender::None);
    DeclarationPageControls::showLandZones(this, taxes::LandZoneTextsFromSettings());
    for (QWidget *w : std::initializer_list<QWidget *>{MajLab, MajDB})
        w->setVisible(core::AdminSettings::instance().NoLateIncreases);
}

void TGospodarii::Finish()
{
    // The window object lives on after it is closed, so the lists are released here and not left
    // to the destructor.
    Gx.close();
    m_yearLists->close();
    m_buildingsPage->clear();
}

// Filter, search and row display ---------------------------------------------

void TGospodarii::SatComboChange(Sender sender)
{
    // isOpen is tested first: on a closed list enterBusy must not run, since no leaveBusy would
    // follow to bring the count down.
    if (!Gx.isOpen() || !enterBusy()) return;
    core::guardEngine(ErrorHeading, [&] {
        // The filter is built from nothing at each run. A ROL enters it just when ROLEd is the
        // sender, so a new locality or a typed name drops an earlier ROL filter and the name is
        // searched in the whole locality.
        RegisterFilter f;
        if (SatCombo->currentIndex() >= 0) f.locality = SatCombo->currentText();
        if (sender == Sender::ROLEd && !ROLEd->text().trimmed().isEmpty()) f.rol = ROLEd->text();
        bool moved = Gx.setFilter(f);

        // From here on the function writes to both edits itself; unblocked, each write would come
        // back as another call and cause a needless second run.
        const QSignalBlocker blockName(CapGosp);
        const QSignalBlocker blockRol(ROLEd);
        if (sender == Sender::SatCombo) {
            CapGosp->clear();
            ROLEd->clear();
        } else if (sender == Sender::CapGosp) {
            const QString name = CapGosp->text().trimmed();
            // locateName stands on the left of || so that it runs even when the filter has already
            // moved the list.
            if (!name.isEmpty()) moved = Gx.locateName(name) || moved;
            else ROLEd->clear();
        }
        // The comparison matters while the user types: setText with the same text would still send
        // the cursor to the end of the field.
        if (!Gx.isEmpty() && ROLEd->text() != Gx.text(QStringLiteral("ROL")))
            ROLEd->setText(Gx.text(QStringLiteral("ROL")));
        if (moved) GxAfterScroll();
        ExtDBGrid3->viewport()->update();
    });
    // Placed after the guarded block, so the count is also released when the table failed. The
    // repeated run reads the controls afresh but keeps this call's sender.
    if (leaveBusy()) SatComboChange(sender);
}

// Example: the first call raises 0 to 1 and may run; a call made during that run raises 1 to 2 and
// is turned away. The count is shared by SatComboChange, LoadDeclarationPage, Prepare and
// GxAfterScroll, so they hold each other off too.
bool TGospodarii::enterBusy() { return ++BusyCount == 1; }

// However many calls came meanwhile, they give one repetition: a count of 4 returns true once. The
// count must be 0 before the caller repeats itself, or its own enterBusy would refuse it.
bool TGospodarii::leaveBusy()
{
    const bool again = BusyCount > 1;
    BusyCount = 0;
    return again;
}

void TGospodarii::GxAfterScroll()
{
    TotalGosp->setText(QStringLiteral("0"));
    // With no row to show, the search controls are left as they are, so the user can correct the
    // text that found nothing.
    if (Gx.isEmpty()) {
        Obs->clear();
        for (QLineEdit *e : RowTexts) e->clear();
        return;
    }
    // The two columns are joined with nothing between them, as one continuous text.
    Obs->setPlainText(Gx.text(QStringLiteral("OBS")) + Gx.text(QStringLiteral("OBS2")));
    TotalGosp->setText(QString::number(Gx.count()));
    for (auto it = RowTexts.cbegin(); it != RowTexts.cend(); ++it) it.value()->setText(Gx.text(it.key()));
    // When the user moves in the grid, the search controls follow the row. When a filter run or
    // Prepare moved it, they are left alone, since their contents caused the move. Raising the
    // count turns the signals of the three writes into counted calls, and the reset drops them.
    if (BusyCount <= 0) {
        BusyCount = 1;
        core::SelectComboText(SatCombo, Gx.text(QStringLiteral("SATUL")));
        CapGosp->setText(Gx.text(QStringLiteral("NUMEP")));
        ROLEd->setText(Gx.text(QStringLiteral("ROL")));
        BusyCount = 0;
    }
}

// Pages -------------------------------------------------------------------------

int TGospodarii::currentPage() const { return PageControl1->currentIndex(); }

void TGospodarii::showPage(int page)
{
    PageControl1->setCurrentIndex(page);
    AfisSus->setVisible(page != 0);
}

void TGospodarii::setHeader()
{
    // Takes the visibility of the heading from the current page, so it has to be called after
    // showPage.
    SatLab->setText(SatCombo->currentText());
    CapGoslab->setText(Gx.text(QStringLiteral("NUMEP")) + QStringLiteral(", nr.ROL: ")
                       + Gx.text(QStringLiteral("ROL")));
    AfisSus->setVisible(currentPage() != 0);
}

bool TGospodarii::panelShown(int page) const { return m_pages.panelShown(page); }

QWidget *TGospodarii::control(const QString &name) const
{
    // The value controls are looked up first; the walk through all child widgets then finds
    // labels, buttons and panels. Case is ignored there, so two widgets must not differ in case
    // alone. An unknown name gives nullptr.
    if (QLineEdit *e = m_pages.value(name)) return e;
    for (QWidget *w : findChildren<QWidget *>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

QString TGospodarii::valueText(const QString &name) const { return m_pages.text(name); }
void TGospodarii::setValueText(const QString &name, const QString &text) { m_pages.setText(name, text); }
PageAmounts TGospodarii::pageAmounts(int page) const { return m_pages.amounts(page); }

void TGospodarii::askToStoreShownPage()
{
    const int shown = currentPage();
    // Page 0 has no declaration values, a hidden panel means nothing was changed, and in a locked
    // year a store would not be allowed, so no question is asked.
    if (shown == 0 || !panelShown(shown) || yearLocked()) return;
    if (TErori::ShowMessageBox(
            QStringLiteral("Date nememorate"),
            QStringLiteral("Ati facut modificari in pagina si nu le-ati memorat!\rDoriti sa le memorati?"),
            MsgKind::Warning, MsgButton::Da | MsgButton::Nu)
        == mrDa)
        SaveDeclarationPage(shown);
}

void TGospodarii::ListView1SelectItem(int item)
{
    // Row 1 opens no page, which shifts the rest by one: row 0 is page 0, row 2 is page 1, row 12
    // is page 11. The test also turns away the -1 that Qt sends when no row is current.
    if (item < 0 || item == 1 || Gx.isEmpty() || item > PageCount) return;
    const int page = item == 0 ? 0 : item - 1;
    if (page == currentPage()) return;
    // The question has to come before the new page is shown, because it works on currentPage().
    // The new page is loaded before it is shown, so its earlier values do not appear.
    askToStoreShownPage();
    if (page != 0) LoadDeclarationPage(page);
    showPage(page);
    setHeader();
}

void TGospodarii::LoadDeclarationPage(int page)
{
    // The range is tested before enterBusy, so a refused page number leaves the count untouched.
    if (page < 1 || page >= PageCount || !enterBusy()) return;
    const qint64 id = Gx.idgos();
    const bool loaded = core::guardEngine(ErrorHeading, [&] {
        if (page == 2) {
            m_buildingsPage->reload(0);
        } else if (page == 11) {
            // The page waits while its lists open (the window's other
            // controls have nothing to do with them); enabled again below.
            PageControl1->widget(11)->setEnabled(false);
            m_yearLists->openFor(Gx.isEmpty() ? -2 : id);
        } else if (Gx.isEmpty()) {
            ClearDeclarationPage(page);
        } else {
            m_pages.fill(DeclarationStore::load(page, id));
        }
    });
    // A page that could not be read never keeps another taxpayer's values.
    if (!loaded) ClearDeclarationPage(page);
    // Stands outside the guarded block so that page 11 becomes usable again even when its lists
    // failed to open.
    PageControl1->widget(11)->setEnabled(true);
    // Must follow the filling: the new texts may have raised textChanged, which shows the panel as
    // if the user had typed them.
    m_pages.setPanel(page, false);
    if (leaveBusy()) LoadDeclarationPage(page);
}

bool TGospodarii::pageAccepted(int page, const PageAmounts &values)
{
    // The problem names its control as text, and control() turns that into the widget at which the
    // message is shown.
    const auto problem = DeclarationStore::check(page, values);
    if (problem) ShowProblem(problem->message, control(problem->control));
    return !problem;
}

bool TGospodarii::SaveDeclarationPage(int page)
{
    // Having nothing to store counts as success, both for a page without a declaration table entry
    // and for an empty list.
    if (!DeclarationPage(page) || Gx.isEmpty()) return true;
    // Read once, so the values that pass the check are the very ones stored.
    const PageAmounts values = pageAmounts(page);
    if (!pageAccepted(page, values)) return false;
    return core::guardEngine(ErrorHeading, [&] { DeclarationStore::store(page, Gx.idgos(), values); });
}

void TGospodarii::ClearDeclarationPage(int page)
{
    if (page == 0) {
        // Signals are not blocked here, so a change of index also filters the list again.
        SatCombo->setCurrentIndex(SatCombo->count() > 0 ? 0 : -1);
        CapGosp->clear();
        Obs->clear();
        return;
    }
    m_pages.clear(page);
}

void TGospodarii::Memorare11Click(int page)
{
    // A refused value keeps the page's changes on screen (the panel stays).
    if (!pageAccepted(page, pageAmounts(page))) return;
    // In a locked year the stored values are put back before the message appears, so the refused
    // changes are already gone from the screen behind it.
    if (yearLocked()) {
        LoadDeclarationPage(page);
        TErori::ShowMessageBox(QStringLiteral("Modificare matricola"),
                               QStringLiteral("Nu puteti modifica !\rAnuntati seful de retea sau lucrati la altceva!"),
                               MsgKind::Error, MsgButton::OK);
        m_pages.setPanel(page, false);
        return;
    }
    // A store that failed keeps the changes on screen.
    if (SaveDeclarationPage(page)) m_pages.setPanel(page, false);
}

void TGospodarii::Anulare1Click(int page)
{
    // No copy of the old values is kept; cancelling reads them from the table again. The panel is
    // hidden here as well, because LoadDeclarationPage returns early while another handler is
    // busy.
    LoadDeclarationPage(page);
    m_pages.setPanel(page, false);
}

void TGospodarii::FormClose()
{
    if (Gx.isEmpty()) return;
    askToStoreShownPage();
}

void TGospodarii::reject()
{
    // The offer to store must come before the base class ends exec(), since ShowRegister then
    // calls Finish, which closes the list that supplies the taxpayer's id.
    FormClose();
    DialogBase::reject();
}

// Buildings -----------------------------------------------------------------------

const QVector<BuildingListRow> &TGospodarii::buildings() const { return m_buildingsPage->rows(); }
void TGospodarii::CladAddClick() { m_buildingsPage->add(); }
void TGospodarii::CladEditClick() { m_buildingsPage->edit(); }
void TGospodarii::CladDelClick() { m_buildingsPage->remove(); }
void TGospodarii::CladFisaClick() { m_buildingsPage->showSheet(); }
void TGospodarii::CladVanzBClick() { m_buildingsPage->sell(); }
void TGospodarii::CladCumpBClick() { m_buildingsPage->buy(); }

// The year's taxes and debits ---------------------------------------------------

void TGospodarii::ReloadYearLists(qint64 iddat, qint64 iddeb)
{
    core::guardEngine(ErrorHeading, [&] { m_yearLists->reopenAt(iddat, iddeb); });
}

// Taxpayers and payment -----------------------------------------------------------

void TGospodarii::AddGospodarie()
{
    // Stays empty when an engine error ends the action, and the list is then left as it is.
    std::optional<TaxpayerOutcome> added;
    core::guardEngine(ErrorHeading,
                      [&] { added = TaxpayerActions::AddGospodarie(localities(), SatCombo->currentText(), this); });
    if (added) ShowTaxpayer(added->idgos, added->locality, added->name);
}

void TGospodarii::EditGospodarie()
{
    std::optional<TaxpayerOutcome> changed;
    core::guardEngine(ErrorHeading,
                      [&] { changed = TaxpayerActions::EditGospodarie(Gx.idgos(), localities(), ExtDBGrid3, this); });
    if (changed) ShowTaxpayer(changed->idgos, changed->locality, changed->name);
}

void TGospodarii::DelGospodarie()
{
    // Has to be asked before the delete, while the current row still exists to have a neighbour.
    const qint64 neighbour = NeighbourOfCurrent();
    bool deleted = false;
    core::guardEngine(ErrorHeading, [&] { deleted = TaxpayerActions::DelGospodarie(Gx.idgos(), ExtDBGrid3); });
    if (deleted) ReloadAfterDelete(neighbour);
}

void TGospodarii::ShowTaxpayer(qint64 idgos, const QString &locality, const QString &name)
{
    core::guardEngine(ErrorHeading, [&] {
        Gx.close();
        // A taxpayer may bring a locality the combo does not have yet; without the new item there
        // would be nothing to select below.
        if (!locality.isEmpty() && SatCombo->findText(locality) < 0) {
            const QSignalBlocker block(SatCombo);
            SatCombo->addItem(locality);
        }
        // The list must be open again before SatComboChange is called, which does nothing on a
        // closed one.
        Gx.open();
        const QSignalBlocker block(SatCombo);
        core::SelectComboText(SatCombo, locality);
    });
    // The selection above was made with signals blocked, so the filter is run here once. It also
    // empties the name and ROL fields, which is why the name is written after it.
    SatComboChange(Sender::SatCombo);
    CapGosp->setText(name);
    // The name search may stop at another taxpayer of the same name; the id settles which row is
    // meant.
    if (Gx.locateId(idgos)) GxAfterScroll();
    ExtDBGrid3->viewport()->update();
}

qint64 TGospodarii::NeighbourOfCurrent() const { return Gx.neighbourOfCurrent(); }

void TGospodarii::ReloadAfterDelete(qint64 neighbour)
{
    core::guardEngine(ErrorHeading, [this] {
        Gx.close();
        Gx.open();
    });
    // clear() on an empty edit raises no textChanged, so the filter run has to be called directly
    // in that case; otherwise the signal brings it.
    if (CapGosp->text().isEmpty()) SatComboChange(Sender::CapGosp);
    else CapGosp->clear();
    GxAfterScroll();
    // A neighbour of 0 means there is none; the row the list stands on, already displayed by the
    // call above, is then kept.
    if (neighbour && Gx.locateId(neighbour)) GxAfterScroll();
    ExtDBGrid3->viewport()->update();
}

void TGospodarii::AddLaPlata()
{
    QString locality = SatCombo->currentText();
    std::optional<InputProblem> problem;
    core::guardEngine(ErrorHeading, [&] {
        problem = PaymentAddition::AddLaPlata(Gx.isEmpty(), Gx.idgos(), Gx.text(QStringLiteral("ROL")), locality);
    });
    // Shown after the guarded block, once the table work is over. If that work failed, problem is
    // still empty and the engine's error box is the only message.
    if (problem) ShowProblem(problem->message, control(problem->control));
}

void TGospodarii::AddAllPlata()
{
    core::guardEngine(ErrorHeading, [this] {
        const auto report = PaymentAddition::AddAllPlata(localities(), Gx.isEmpty());
        // The list stays on the last locality processed.
        if (report && !report->lastLocality.isEmpty() && SatCombo->findText(report->lastLocality) >= 0)
            SatCombo->setCurrentIndex(SatCombo->findText(report->lastLocality));
    });
}

// Keys and later work -------------------------------------------------------------

void TGospodarii::FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control)
{
    // Areas, quantities and capacities are never negative: refused as
    // typed, with the reason at the control.
    if (key == Qt::Key_Minus && m_pages.refusesMinus(control)) {
        ShowProblem(DeclarationStore::negativeText(), control);
        // Setting the key to 0 tells the caller it is used up, so the minus does not reach the
        // edit.
        key = 0;
        return;
    }
    DialogBase::FormKeyDown(key, shift, control);
}

void TGospodarii::runHook(QPushButton *button, const std::function<void()> &otherwise)
{
    core::MainActionContext c;
    c.window = this;
    // The object name is part of the lookup key: a button named Button1 looks for "GospButton1".
    // Renaming a widget therefore cuts it off from its handler.
    c.handler = QStringLiteral("Gosp") + button->objectName();
    // Removes the shortcut mark, so "&Adauga" is passed on as "Adauga".
    c.caption = button->text().remove(QLatin1Char('&'));
    // An empty argument tells the handler that no taxpayer is selected.
    c.argument = Gx.isEmpty() ? QString() : QString::number(Gx.idgos());
    if (otherwise) core::MainActions::instance().run(c, otherwise);
    else core::MainActions::instance().run(c);
}

} // namespace reg
