// The taxpayer search of "Incasari".
#include "collections/search/TAvansatSearch.h"
#include "core/AdminSettings.h"
#include "core/MainActions.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/ReadOnlyList.h"
#include "core/ui/WindowParts.h"
#include "widgets/NumericEdit.h"
#include "widgets/StepProgressBar.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace collections {

namespace {
// Lets the operator narrow a prebuilt list of taxpayers and pick one row of it. BuildSearchList
// fills m_list and the two combo boxes that offer its localities and streets. A change in a search
// box runs ApplyFilter, which turns the boxes into a SearchFilter, takes the statement from m_list
// and reopens List, the data set behind the grid. Choose copies the current row into m_id,
// m_locality and m_rol and accepts the dialog. BuildSearchList has to come first, because
// ApplyFilter does nothing while m_list has no path.
const QString Any = QStringLiteral(" * indiferent *");
}

TAvansatSearch::TAvansatSearch(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("AvansatSearch"));
    setWindowTitle(QStringLiteral("Incasari"));
    resize(1100, 680);
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Alegere ROL"));

    auto *boxes = new QGridLayout;
    Satul = new QComboBox(this);
    Satul->setObjectName(QStringLiteral("Satul"));
    NumeP = new QLineEdit(this);
    NumeP->setObjectName(QStringLiteral("NumeP"));
    CNP = new QLineEdit(this);
    CNP->setObjectName(QStringLiteral("CNP"));
    CNP->setMaxLength(13);
    CNP->setReadOnly(true);
    ROL = new widgets::TNumericEdit(this);
    ROL->setObjectName(QStringLiteral("ROL"));
    ROL->setMaska(Currency::fromText(QStringLiteral("9999999999")));
    Strada = new QComboBox(this);
    Strada->setObjectName(QStringLiteral("Strada"));
    Adresa = new QLineEdit(this);
    Adresa->setObjectName(QStringLiteral("Adresa"));
    TIP = new QComboBox(this);
    TIP->setObjectName(QStringLiteral("TIP"));
    TIP->addItems({QStringLiteral("* indiferent *"), QStringLiteral("FIZICA"), QStringLiteral("JURIDICA")});
    KeepSearch = new QCheckBox(QStringLiteral("Pastreaza ultima cautare"), this);
    KeepSearch->setObjectName(QStringLiteral("KeepSearch"));
    AdresaExacta = new QCheckBox(QStringLiteral("Adresa este exacta"), this);
    AdresaExacta->setObjectName(QStringLiteral("AdresaExacta"));
    boxes->addWidget(new QLabel(QStringLiteral("Localitate"), this), 0, 0);
    boxes->addWidget(Satul, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Nume si prenume"), this), 0, 2);
    boxes->addWidget(NumeP, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("CNP"), this), 0, 4);
    boxes->addWidget(CNP, 0, 5);
    boxes->addWidget(new QLabel(QStringLiteral("ROL"), this), 0, 6);
    boxes->addWidget(ROL, 0, 7);
    boxes->addWidget(new QLabel(QStringLiteral("Strada"), this), 1, 0);
    boxes->addWidget(Strada, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Adresa"), this), 1, 2);
    boxes->addWidget(Adresa, 1, 3);
    boxes->addWidget(new QLabel(QStringLiteral("Forma jurid."), this), 1, 4);
    boxes->addWidget(TIP, 1, 5);
    boxes->addWidget(KeepSearch, 2, 1);
    boxes->addWidget(AdresaExacta, 2, 3);
    boxes->setColumnStretch(3, 2);
    main->addLayout(boxes);

    Grid = new widgets::TExtDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    core::ApplyReadOnlyList(*Grid);
    Grid->AddColumn("SATUL", "Localitatea", 150);
    Grid->AddColumn("ROL", "ROL", 70);
    Grid->AddColumn("NUMEP", "Numele si prenumele", 250);
    Grid->AddColumn("CNP", "CNP", 120);
    Grid->AddColumn("STRADA", "Strada", 150);
    Grid->AddColumn("ADRESA", "Adresa", 120);
    Grid->AddColumn("TIP", "Forma juridica", 90);
    Grid->AddColumn("TDATOR", "Restanta", 80);
    Grid->setDataSet(&List);
    main->addWidget(Grid, 1);

    auto *buttons = new QHBoxLayout;
    AlesBut = core::NamedButton(this, "AlesBut", QStringLiteral("&Am ales ROL-ul"));
    FaraDebB = core::NamedButton(this, "FaraDebB", QStringLiteral("Incasari fara debit"));
    Button1 = core::NamedButton(this, "Button1", QStringLiteral("Istoric chitante fara debit"));
    buttons->addWidget(FaraDebB);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(AlesBut);
    main->addLayout(buttons);

    auto refilter = [this] { ApplyFilter(); };
    connect(Satul, &QComboBox::currentIndexChanged, this, refilter);
    connect(Strada, &QComboBox::currentIndexChanged, this, refilter);
    connect(TIP, &QComboBox::currentIndexChanged, this, refilter);
    // textEdited is emitted for typing but not for setText, so the upper-casing does not call this
    // handler again. setText sends the cursor to the end, so its place is saved and put back for
    // typing in mid-word.
    connect(NumeP, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int at = NumeP->cursorPosition();
        NumeP->setText(t.toUpper());
        NumeP->setCursorPosition(at);
        ApplyFilter();
    });
    // textChanged is emitted for changes made by code as well, which is why Prepare blocks the
    // signals of these boxes while it clears them.
    for (QLineEdit *e : {CNP, static_cast<QLineEdit *>(ROL), Adresa})
        connect(e, &QLineEdit::textChanged, this, refilter);
    connect(AdresaExacta, &QCheckBox::toggled, this, refilter);
    connect(AlesBut, &QPushButton::clicked, this, [this] { Choose(); });
    connect(Grid, &widgets::TDBGridBase::OnDblClick, this, [this] { Choose(); });
    connect(Grid, &widgets::TDBGridBase::OnTitleClick, this, [this](widgets::TColumn *c) {
        if (c) SortBy(c->FieldName);
    });
    Grid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            Choose();
        }
    };
    // The two buttons hold no logic of their own: each sends its handler name to MainActions, with
    // this window as the context.
    auto hook = [this](const QString &handler, const QString &caption) {
        core::MainActionContext c;
        c.window = this;
        c.handler = handler;
        c.caption = caption;
        core::MainActions::instance().run(c);
    };
    connect(FaraDebB, &QPushButton::clicked, this, [hook] { hook("FaraDebBClick", "Incasari fara debit"); });
    connect(Button1, &QPushButton::clicked, this, [hook] { hook("IstoricFaraDebitP", "Istoric chitante fara debit"); });
}

// Members are destroyed in reverse order of declaration, so m_list would go before List; the
// explicit drop closes the query while the list still exists.
TAvansatSearch::~TAvansatSearch() { DropSearchList(); }

void TAvansatSearch::FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control)
{
    // Before Enter as Tab moves on from the box.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool box = control == NumeP || control == CNP || control == ROL || control == Adresa;
    // With a closed or empty list Enter is left to the base class, so typing a name that matches
    // nothing does not raise the "Nu ati ales nimic!" message.
    if (enter && box && List.Active() && !List.IsEmpty()) {
        key = 0;
        Choose();
        return;
    }
    DialogBase::FormKeyDown(key, shift, control);
}

void TAvansatSearch::BuildSearchList()
{
    TContor &c = TContor::instance();
    c.Descr->setText(QStringLiteral("Calculez Restantele..."));
    c.Bar->setMaximum(4);
    c.ShowProgress();
    // If Build throws, the progress window is hidden and the error goes on to the caller; the
    // combo boxes and m_id keep their former state.
    try {
        m_list.Build([&](int) { c.StepIt(); });
    } catch (...) {
        c.HideProgress();
        throw;
    }
    c.HideProgress();
    // Clearing and refilling move the current index, and each move would run ApplyFilter on
    // half-filled boxes, so signals stay blocked until both lists are complete. The "any" item
    // goes in first because filter() reads index 0 as no restriction.
    for (QComboBox *c : {Satul, Strada}) {
        c->blockSignals(true);
        c->clear();
        c->addItem(Any);
    }
    core::FillComboDistinct(Satul, m_list.path(), {}, QStringLiteral("SATUL"));
    core::FillComboDistinct(Strada, m_list.path(), {}, QStringLiteral("STRADA"));
    for (QComboBox *c : {Satul, Strada}) {
        c->setCurrentIndex(0);
        c->blockSignals(false);
    }
    // With no remembered id, the next ApplyFilter leaves the cursor on the first row.
    m_id = 0;
}

void TAvansatSearch::Prepare()
{
    // Without the tick, the last locality and ROL, the four text boxes and the street are cleared.
    // Satul, TIP, AdresaExacta, the sort order and m_id are kept, so the cursor can still return
    // to the taxpayer chosen last.
    if (!KeepSearch->isChecked()) {
        m_locality.clear();
        m_rol.clear();
        for (QLineEdit *e : {NumeP, CNP, static_cast<QLineEdit *>(ROL), Adresa}) {
            e->blockSignals(true);
            e->clear();
            e->blockSignals(false);
        }
        Strada->blockSignals(true);
        Strada->setCurrentIndex(0);
        Strada->blockSignals(false);
        FaraDebB->setVisible(!core::AdminSettings::instance().YearLocked);
    }
    // The boxes were cleared with their signals blocked, so this one call replaces a query per
    // cleared box.
    ApplyFilter();
    ROL->setFocus();
}

bool TAvansatSearch::Execute()
{
    Prepare();
    const bool chosen = exec() == QDialog::Accepted;
    // The query can be closed here because Choose has already copied the chosen row into members.
    List.Close();
    return chosen;
}

void TAvansatSearch::DropSearchList()
{
    // The query is closed and its text cleared before the list is dropped, so that List no longer
    // reads from it.
    List.Close();
    List.SQL.Clear();
    m_list.Drop();
}

SearchFilter TAvansatSearch::filter() const
{
    SearchFilter f;
    // Index 0 is the "any" item and leaves the field empty. The same holds for Strada and TIP: TIP
    // at index 1 gives the type "FIZICA", at index 0 no type.
    if (Satul->currentIndex() > 0) f.locality = Satul->currentText();
    if (Strada->currentIndex() > 0) f.street = Strada->currentText();
    f.name = core::NormalizeSpaces(NumeP->text());
    f.cnp = CNP->text();
    f.rol = ROL->text().trimmed();
    f.address = Adresa->text();
    f.exactAddress = AdresaExacta->isChecked();
    if (TIP->currentIndex() > 0) f.type = TIP->currentText();
    return f;
}

void TAvansatSearch::ApplyFilter()
{
    if (m_list.path().isEmpty()) return;
    // A call that arrives while List is being reopened only sets m_again, and the running loop
    // then makes another pass with the boxes as they are by then. Three such calls during one pass
    // cost one extra pass, and List is not reopened from inside its own opening.
    if (m_filtering) {
        m_again = true;
        return;
    }
    m_filtering = true;
    do {
        m_again = false;
        const qint64 keep = m_id;
        List.Close();
        List.SQL.SetText(m_list.Select(filter(), m_order));
        List.Open();
        position(keep);
    } while (m_again);
    m_filtering = false;
}

// Walks the rows from the top until IDGOS matches. The walk moves the cursor itself, so when the
// id has been filtered out the last First() brings it back from the bottom row. An id of 0 means
// the first row.
void TAvansatSearch::position(qint64 idgos)
{
    List.First();
    if (idgos <= 0) return;
    for (int row = 0; row < List.RecordCount(); ++row) {
        List.MoveTo(row);
        if (qint64(List.FieldByName(QStringLiteral("IDGOS")).AsFloat()) == idgos) return;
    }
    List.First();
}

void TAvansatSearch::SortBy(const QString &column)
{
    const qint64 current =
        List.Active() && !List.IsEmpty() ? qint64(List.FieldByName(QStringLiteral("IDGOS")).AsFloat()) : 0;
    m_order = SearchList::OrderFor(column);
    // ApplyFilter positions by m_id, so m_id is lent the id of the row under the cursor and
    // restored afterwards. With taxpayer 12 chosen earlier and the cursor on 40, the newly sorted
    // list stands on 40 and m_id is 12 again.
    const qint64 keep = m_id;
    m_id = current;
    ApplyFilter();
    m_id = keep;
}

bool TAvansatSearch::Choose()
{
    if (!List.Active() || List.IsEmpty()) {
        ShowProblem(QStringLiteral("Nu ati ales nimic!"), Grid);
        return false;
    }
    // The values are read before accept(), because Execute closes List as soon as the modal run
    // ends.
    m_id = qint64(List.FieldByName(QStringLiteral("IDGOS")).AsFloat());
    m_locality = List.FieldByName(QStringLiteral("SATUL")).AsString();
    m_rol = List.FieldByName(QStringLiteral("ROL")).AsString();
    accept();
    return true;
}

} // namespace collections
