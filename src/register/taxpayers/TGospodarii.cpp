// The register window: layout, list filter and row display, page choice,
// page load and store, and the buttons' handlers.
#include "register/taxpayers/TGospodarii.h"
#include "taxes/LandZoneTexts.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "core/MainActions.h"
#include "data/TableMaintenance.h"
#include "platform/db/Quote.h"
#include "register/BuildingsPage.h"
#include "register/DeclarationLayout.h"
#include "register/DeclarationPageWidgets.h"
#include "register/PaymentAddition.h"
#include "register/TaxpayerActions.h"
#include "taxes/TariffsFromSettings.h"
#include "widgets/GradientPanel.h"
#include "widgets/NumericEdit.h"
#include "widgets/NumericF.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace reg {

namespace {

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel *boldLabel(const QString &text, QWidget *parent, int larger = 0)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + larger);
    l->setFont(f);
    return l;
}

void readOnlyGrid(widgets::TExtDBGrid *g, widgets::GridPreset preset = widgets::GridPreset::ReadOnlyList)
{
    widgets::ApplyGridPreset(*g, preset);
    g->setGridOptions(g->GridOptions() | widgets::TDBGridBase::dgRowSelect);
    g->setGridOptions(g->GridOptions() & ~widgets::TDBGridBase::Options(widgets::TDBGridBase::dgEditing));
    g->setReadOnly(true);
}

const QStringList PageChooser = {
    QStringLiteral("Identificare gospodarie"),        QStringLiteral("   Categorii de taxe"),
    QStringLiteral("   - teren extravilan"),          QStringLiteral("   - cladiri"),
    QStringLiteral("   - teren intravilan"),          QStringLiteral("   - mijloace de transport"),
    QStringLiteral("   - vehicule neinmatriculate"),  QStringLiteral("   - alte taxe"),
    QStringLiteral("   - auto.transp.peste 12 tone"), QStringLiteral("   - auto combinatii peste 12 t"),
    QStringLiteral("   - mijloace transport pe apa"), QStringLiteral("   - Restante"),
    QStringLiteral("Taxe si impozite in timpul anului")};

bool yearLocked() { return core::AdminSettings::instance().YearLocked; }

// The heading of the error box of a failed table operation.
const QString ErrorHeading = QStringLiteral("Eroare");

} // namespace

TGospodarii::TGospodarii(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("Gospodarii"));
    setWindowTitle(QStringLiteral("Gospodarii"));
    resize(1180, 760);

    auto *outer = new QVBoxLayout(this);
    auto *top = new widgets::TGradientPanel(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    top->setFixedHeight(34);
    auto *topLayout = new QHBoxLayout(top);
    auto *header = boldLabel(QStringLiteral("GOSPODARII"), top, 4);
    header->setStyleSheet(QStringLiteral("color: white;"));
    header->setObjectName(QStringLiteral("HeaderLab"));
    topLayout->addWidget(header);
    topLayout->addStretch(1);
    outer->addWidget(top);

    auto *middle = new QHBoxLayout;
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->addItems(PageChooser);
    ListView1->setFixedWidth(240);
    {
        QFont f = ListView1->font();
        f.setBold(true);
        ListView1->item(0)->setFont(f);
        ListView1->item(1)->setFont(f);
        ListView1->item(1)->setFlags(Qt::ItemIsEnabled);
        ListView1->item(12)->setFont(f);
    }
    middle->addWidget(ListView1);

    auto *right = new QVBoxLayout;
    AfisSus = new QWidget(this);
    AfisSus->setObjectName(QStringLiteral("AfisSus"));
    auto *afis = new QHBoxLayout(AfisSus);
    afis->setContentsMargins(4, 2, 4, 2);
    SatLab = boldLabel({}, AfisSus, 1);
    SatLab->setObjectName(QStringLiteral("SatLab"));
    CapGoslab = boldLabel({}, AfisSus, 1);
    CapGoslab->setObjectName(QStringLiteral("CapGoslab"));
    SatLab->setStyleSheet(QStringLiteral("color: #800000;"));
    CapGoslab->setStyleSheet(QStringLiteral("color: #000080;"));
    afis->addWidget(SatLab);
    afis->addSpacing(24);
    afis->addWidget(CapGoslab, 1);
    AfisSus->hide();
    right->addWidget(AfisSus);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addWidget(buildIdentification());
    for (int p = 1; p < PageCount; ++p) {
        if (p == 2) PageControl1->addWidget(buildBuildings());
        else if (p == 11) PageControl1->addWidget(buildYearTaxes());
        else PageControl1->addWidget(BuildDeclarationPage(p, PageControl1));
    }
    right->addWidget(PageControl1, 1);
    middle->addLayout(right, 1);
    outer->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    AddROLPlataB = button(QStringLiteral("AddROLPlataB"), QStringLiteral("A&dauga Gospodaria (ROL) la plata"), this);
    AddAllPlataB = button(QStringLiteral("AddAllPlataB"), QStringLiteral("Adauga toate &Localitatile la plata"), this);
    Button1 = button(QStringLiteral("Button1"), QStringLiteral("Adauga la Alte taxe o cantitate fi&xa"), this);
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("Adauga o taxa la to&ata localitatea"), this);
    for (QPushButton *b : {AddROLPlataB, AddAllPlataB, Button1, Button2}) bottom->addWidget(b);
    bottom->addStretch(1);
    outer->addLayout(bottom);

    for (int p : DeclarationPageNumbers()) wireDeclarationPage(p);

    connect(ListView1, &QListWidget::currentRowChanged, this, [this](int row) { ListView1SelectItem(row); });
    connect(SatCombo, &QComboBox::currentIndexChanged, this, [this] { SatComboChange(Sender::SatCombo); });
    connect(ROLEd, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t == t.toUpper()) SatComboChange(Sender::ROLEd);
    });
    connect(CapGosp, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t == t.toUpper()) SatComboChange(Sender::CapGosp);
    });
    connect(ExtDBGrid3, &widgets::TDBGridBase::currentRecordChanged, this, [this] { GxAfterScroll(); });
    connect(AddROLB, &QPushButton::clicked, this, [this] { AddGospodarie(); });
    connect(EditROLB, &QPushButton::clicked, this, [this] { EditGospodarie(); });
    connect(DelROLB, &QPushButton::clicked, this, [this] { DelGospodarie(); });
    connect(CladAdd, &QPushButton::clicked, this, [this] { CladAddClick(); });
    connect(CladEdit, &QPushButton::clicked, this, [this] { CladEditClick(); });
    connect(CladDel, &QPushButton::clicked, this, [this] { CladDelClick(); });
    connect(CladFisa, &QPushButton::clicked, this, [this] { CladFisaClick(); });
    connect(CladCumpB, &QPushButton::clicked, this, [this] { runHook(CladCumpB, [this] { CladCumpBClick(); }); });
    connect(CladVanzB, &QPushButton::clicked, this, [this] { runHook(CladVanzB, [this] { CladVanzBClick(); }); });
    connect(ExtDBGrid4, &widgets::TDBGridBase::OnDblClick, this, [this] {
        if (!m_buildings.isEmpty()) CladEditClick();
    });
    connect(ExtDBGrid4, &widgets::TDBGridBase::currentRecordChanged, this, [this] { updateBuildingButtons(); });
    connect(AddROLPlataB, &QPushButton::clicked, this, [this] { AddLaPlata(); });
    connect(AddAllPlataB, &QPushButton::clicked, this, [this] { AddAllPlata(); });
    for (QPushButton *b : {Button1, Button2, AddTaxaB, EditTaxaB, DelTaxaB, AddDebB, EditDebB, DelDebB})
        connect(b, &QPushButton::clicked, this, [this, b] { runHook(b); });
    connect(ExtDBGrid1, &widgets::TDBGridBase::OnDblClick, this, [this] { runHook(EditTaxaB); });
    connect(ExtDBGrid2, &widgets::TDBGridBase::OnDblClick, this, [this] { runHook(EditDebB); });
}

TGospodarii::~TGospodarii() = default;

namespace {
TGospodarii *s_window = nullptr;
}

TGospodarii &TGospodarii::instance()
{
    if (!s_window) {
        s_window = new TGospodarii(nullptr);
        s_window->setLocalities(data::villageList(core::folders().data));
    }
    return *s_window;
}

TGospodarii *TGospodarii::existing() { return s_window; }

QWidget *TGospodarii::buildIdentification()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("IdentificareP"));
    auto *layout = new QVBoxLayout(page);
    auto *title = boldLabel(QStringLiteral("Lista gospodarii - Roluri -"), page, 3);
    title->setStyleSheet(QStringLiteral("color: #000080;"));
    layout->addWidget(title);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *filters = new QFormLayout;
    SatCombo = new QComboBox(page);
    SatCombo->setObjectName(QStringLiteral("SatCombo"));
    SatCombo->setEditable(false);
    SatCombo->setMinimumWidth(220);
    ROLEd = new QLineEdit(page);
    ROLEd->setObjectName(QStringLiteral("ROLEd"));
    core::makeUpperCase(ROLEd, 9);
    ROLEd->setMaximumWidth(120);
    CapGosp = new QLineEdit(page);
    CapGosp->setObjectName(QStringLiteral("CapGosp"));
    core::makeUpperCase(CapGosp, 40);
    filters->addRow(QStringLiteral("Localitatea"), SatCombo);
    filters->addRow(QStringLiteral("Nr.ROL unic"), ROLEd);
    filters->addRow(QStringLiteral("Cap de gospodarie"), CapGosp);
    left->addLayout(filters);

    ExtDBGrid3 = new widgets::TExtDBGrid(page);
    ExtDBGrid3->setObjectName(QStringLiteral("ExtDBGrid3"));
    readOnlyGrid(ExtDBGrid3);
    ExtDBGrid3->AddColumn(QStringLiteral("NUMEP"), QStringLiteral("Cap de gospodarie"), 420);
    ExtDBGrid3->setDataSet(&Gx.query());
    left->addWidget(ExtDBGrid3, 1);

    auto *nav = new QHBoxLayout;
    auto *navigator = new QWidget(page);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *navLayout = new QHBoxLayout(navigator);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(1);
    struct Move { const char *name, *text; int where; };
    for (const Move &m : {Move{"NavFirst", "|<", 0}, Move{"NavPrior", "<", 1}, Move{"NavNext", ">", 2},
                          Move{"NavLast", ">|", 3}}) {
        auto *b = button(QLatin1String(m.name), QLatin1String(m.text), navigator);
        b->setFixedWidth(34);
        const int where = m.where;
        connect(b, &QPushButton::clicked, this, [this, where] {
            if (Gx.isEmpty()) return;
            const int n = Gx.count();
            const int r = Gx.row();
            Gx.moveTo(where == 0 ? 0 : where == 1 ? r - 1 : where == 2 ? r + 1 : n - 1);
            if (Gx.row() != r) GxAfterScroll();
            ExtDBGrid3->viewport()->update();
        });
        navLayout->addWidget(b);
    }
    nav->addWidget(navigator);
    nav->addStretch(1);
    nav->addWidget(new QLabel(QStringLiteral("Total gospodarii afisate:"), page));
    TotalGosp = boldLabel(QStringLiteral("0"), page);
    TotalGosp->setObjectName(QStringLiteral("TotalGosp"));
    nav->addWidget(TotalGosp);
    left->addLayout(nav);
    columns->addLayout(left, 1);

    auto *rightCol = new QVBoxLayout;
    auto *data = new QGroupBox(QStringLiteral("Date gospodarie"), page);
    auto *form = new QFormLayout(data);
    auto text = [&](const QString &name, const QString &column) {
        auto *e = new QLineEdit(data);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setProperty("column", column);
        m_rowTexts.insert(column, e);
        return e;
    };
    form->addRow(QStringLiteral("Tip persoana"), text(QStringLiteral("TipDB"), QStringLiteral("TIP")));
    form->addRow(QStringLiteral("CNP / CUI"), text(QStringLiteral("CNPDB"), QStringLiteral("CNP")));
    form->addRow(QStringLiteral("Adresa"), text(QStringLiteral("AdresaDB"), QStringLiteral("ADRESA")));
    form->addRow(QStringLiteral("Strada"), text(QStringLiteral("StradaDB"), QStringLiteral("STRADA")));
    form->addRow(QStringLiteral("Numar persoane"), text(QStringLiteral("NrPersDB"), QStringLiteral("NRPERS")));
    form->addRow(QStringLiteral("Mostenitori"), text(QStringLiteral("MostDB"), QStringLiteral("MOST")));
    MajLab = new QLabel(QStringLiteral("Fara majorari"), data);
    MajLab->setObjectName(QStringLiteral("MajLab"));
    MajDB = text(QStringLiteral("MajDB"), QStringLiteral("NOTAX"));
    form->addRow(MajLab, MajDB);
    rightCol->addWidget(data);

    auto *exempt = new QGroupBox(QStringLiteral("Scutiri %"), page);
    auto *ef = new QFormLayout(exempt);
    ef->addRow(QStringLiteral("Cladiri, cladiri anexe"), text(QStringLiteral("SCCLADDB"), QStringLiteral("SCCLAD")));
    ef->addRow(QStringLiteral("Teren curti-constructii"), text(QStringLiteral("SCCCDB"), QStringLiteral("SCCC")));
    ef->addRow(QStringLiteral("Mijloace de transport"), text(QStringLiteral("SCAUTODB"), QStringLiteral("SCAUTO")));
    ef->addRow(QStringLiteral("Teren intravilan"), text(QStringLiteral("SCTIDB"), QStringLiteral("SCTI")));
    ef->addRow(QStringLiteral("Teren extravilan"), text(QStringLiteral("SCTEDB"), QStringLiteral("SCTE")));
    rightCol->addWidget(exempt);

    rightCol->addWidget(new QLabel(QStringLiteral("Observatii"), page));
    Obs = new QPlainTextEdit(page);
    Obs->setObjectName(QStringLiteral("Obs"));
    Obs->setReadOnly(true);
    Obs->setMaximumHeight(90);
    rightCol->addWidget(Obs);

    auto *rolButtons = new QHBoxLayout;
    AddROLB = button(QStringLiteral("AddROLB"), QStringLiteral("&Adauga ROL"), page);
    EditROLB = button(QStringLiteral("EditROLB"), QStringLiteral("&Modifica ROL"), page);
    DelROLB = button(QStringLiteral("DelROLB"), QStringLiteral("&Sterge ROL"), page);
    rolButtons->addWidget(AddROLB);
    rolButtons->addWidget(EditROLB);
    rolButtons->addWidget(DelROLB);
    rightCol->addLayout(rolButtons);
    rightCol->addStretch(1);
    columns->addLayout(rightCol);
    layout->addLayout(columns, 1);
    return page;
}

QWidget *TGospodarii::buildBuildings()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Pag2"));
    auto *layout = new QVBoxLayout(page);
    auto *title = boldLabel(QStringLiteral("Cladiri"), page, 3);
    title->setStyleSheet(QStringLiteral("color: #000080;"));
    layout->addWidget(title);

    ExtDBGrid4 = new widgets::TExtDBGrid(page);
    ExtDBGrid4->setObjectName(QStringLiteral("ExtDBGrid4"));
    readOnlyGrid(ExtDBGrid4, widgets::GridPreset::ReadOnlyBandedList);
    ExtDBGrid4->setBands({QStringLiteral("Evidenta"), QStringLiteral("Clasificare"), QStringLiteral("Rezidentiala"),
                          QStringLiteral("Nerezidentiala")});
    struct Col { const char *field, *title; int width, band; };
    static const Col cols[] = {
        {"IDMANUAL", "ID", 40, -1},          {"ADRESA", "Adresa", 150, -1},
        {"DATAIN", "Data intrarii", 76, 0},   {"DATAOUTS", "Data iesirii", 76, 0},
        {"MIXTA", "Mixta", 40, 1},            {"TIPC", "Tip", 30, 1},
        {"DESTINATIES", "Destinatie", 100, -1}, {"SUPRAFD", "Suprafata desfasurata (mp)", 76, 2},
        {"ANULS", "Anul terminarii", 56, 2},  {"CODMATS", "Material", 70, 2},
        {"CUUTIL", "Cu util.", 40, 2},        {"APT8", "La bloc", 40, 1},
        {"ZONA", "Zona", 36, 2},              {"RANG", "Rang", 36, 2},
        {"VALOAREJR", "Valoare (P.J.)", 80, 2}, {"DATAEVALS", "Data evaluarii", 76, -1},
        {"VALOAREN", "Valoare", 80, 3},       {"ACTAGR", "Activ. agr.", 44, 3},
        {"VALIMPOZ", "Valoare impozabila", 90, -1}, {"IMPOZIT", "Impozit", 70, -1}};
    m_buildingModel = new QStandardItemModel(0, int(std::size(cols)), this);
    for (int i = 0; i < int(std::size(cols)); ++i)
        m_buildingModel->setHeaderData(i, Qt::Horizontal, QLatin1String(cols[i].field));
    ExtDBGrid4->setModel(m_buildingModel);
    for (const Col &c : cols) {
        auto *col = static_cast<widgets::TExtDBColumn *>(
            ExtDBGrid4->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width));
        col->BandIndex = c.band;
    }
    layout->addWidget(ExtDBGrid4, 1);

    auto *buttons = new QHBoxLayout;
    CladAdd = button(QStringLiteral("CladAdd"), QStringLiteral("Adauga Cladire"), page);
    CladEdit = button(QStringLiteral("CladEdit"), QStringLiteral("Modifica Cladire"), page);
    CladDel = button(QStringLiteral("CladDel"), QStringLiteral("Sterge Cladire"), page);
    CladFisa = button(QStringLiteral("CladFisa"), QStringLiteral("Fisa de calcul"), page);
    CladCumpB = button(QStringLiteral("CladCumpB"), QStringLiteral("Cumparare"), page);
    CladCumpB->setToolTip(QStringLiteral("Adauga o cladire vanduta de alt ROL."));
    CladVanzB = button(QStringLiteral("CladVanzB"), QStringLiteral("Vanzare"), page);
    CladVanzB->setToolTip(QStringLiteral("Vinde cladirea selectata."));
    for (QPushButton *b : {CladAdd, CladEdit, CladDel, CladFisa, CladCumpB, CladVanzB}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

QWidget *TGospodarii::buildYearTaxes()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TaxeAn"));
    auto *layout = new QVBoxLayout(page);
    auto *title = boldLabel(QStringLiteral("Taxe si impozite in timpul anului"), page, 3);
    title->setStyleSheet(QStringLiteral("color: #000080;"));
    layout->addWidget(title);

    auto *upper = new QHBoxLayout;
    AddTaxaB = button(QStringLiteral("AddTaxaB"), QStringLiteral("&Adauga"), page);
    EditTaxaB = button(QStringLiteral("EditTaxaB"), QStringLiteral("&Modifica"), page);
    DelTaxaB = button(QStringLiteral("DelTaxaB"), QStringLiteral("&Sterge"), page);
    for (QPushButton *b : {AddTaxaB, EditTaxaB, DelTaxaB}) upper->addWidget(b);
    upper->addStretch(1);
    layout->addLayout(upper);

    struct Col { const char *field, *title; int width; };
    ExtDBGrid1 = new widgets::TExtDBGrid(page);
    ExtDBGrid1->setObjectName(QStringLiteral("ExtDBGrid1"));
    readOnlyGrid(ExtDBGrid1);
    for (const Col &c : {Col{"DENUM", "Categoria", 200}, Col{"DINDATA", "Din data", 76}, Col{"NR", "Nr.", 50},
                         Col{"DOCJUS", "Explicatii", 200}, Col{"SUMA", "Curent", 70}, Col{"REST", "Restant", 70},
                         Col{"REDUC", "Reduc.", 60}})
        ExtDBGrid1->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width);
    ExtDBGrid1->setDataSet(&Dx);
    layout->addWidget(ExtDBGrid1, 1);

    ExtDBGrid2 = new widgets::TExtDBGrid(page);
    ExtDBGrid2->setObjectName(QStringLiteral("ExtDBGrid2"));
    readOnlyGrid(ExtDBGrid2);
    for (const Col &c : {Col{"NR", "Nr.", 50}, Col{"DINDATA", "Din data", 76}, Col{"GRUPA", "Grupa", 200},
                         Col{"CATEG", "Tip", 70}, Col{"SUMAINI", "Suma", 70}, Col{"DOCJUS", "Explicatii", 200}})
        ExtDBGrid2->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width);
    ExtDBGrid2->setDataSet(&Ix);
    layout->addWidget(ExtDBGrid2, 1);

    auto *lower = new QHBoxLayout;
    AddDebB = button(QStringLiteral("AddDebB"), QStringLiteral("Adau&ga"), page);
    EditDebB = button(QStringLiteral("EditDebB"), QStringLiteral("M&odifica"), page);
    DelDebB = button(QStringLiteral("DelDebB"), QStringLiteral("S&terge"), page);
    for (QPushButton *b : {AddDebB, EditDebB, DelDebB}) lower->addWidget(b);
    lower->addStretch(1);
    layout->addLayout(lower);
    return page;
}

void TGospodarii::wireDeclarationPage(int page)
{
    const DeclarationPageInfo *info = DeclarationPage(page);
    m_panels.insert(page, findChild<QWidget *>(info->panel));
    for (const PageItem *i : PageValueItems(page)) {
        auto *e = findChild<QLineEdit *>(i->name);
        m_values.insert(i->name.toUpper(), e);
        connect(e, &QLineEdit::textChanged, this, [this, page] { setPanel(page, true); });
    }
    for (const PageItem &i : DeclarationItems())
        if (i.page == page && i.kind == PageItemKind::Button) {
            auto *b = findChild<QPushButton *>(i.name);
            connect(b, &QPushButton::clicked, this, [this, b] { runHook(b); });
        }
    connect(findChild<QPushButton *>(info->saveButton), &QPushButton::clicked, this,
            [this, page] { Memorare11Click(page); });
    connect(findChild<QPushButton *>(info->cancelButton), &QPushButton::clicked, this,
            [this, page] { Anulare1Click(page); });
}

void TGospodarii::setLocalities(const QStringList &localities)
{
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
    if (parent && parentWidget() != parent) setParent(parent, windowFlags() | Qt::Dialog);
    Prepare();
    exec();
    Finish();
}

void TGospodarii::Prepare()
{
    BusyCount = 1;
    // The list is read once, with the filter the opening ends with (the
    // first locality), instead of whole and then again filtered.
    core::guardEngine(ErrorHeading, [this] {
        Gx.close();
        Gx.resetFilter();
        RegisterFilter first;
        if (SatCombo->count() > 0) first.locality = SatCombo->itemText(0);
        Gx.setFilter(first);
    });
    GxAfterScroll();
    Dx.Close();
    Ix.Close();
    Dx.SQL.Clear();
    Ix.SQL.Clear();
    Dx.SQL.Add(QStringLiteral("SELECT *"));
    Dx.SQL.Add("FROM " + db::quote(core::dataFile(QStringLiteral("Datorii.dbf"))));
    Dx.SQL.Add(QStringLiteral("WHERE IDGOS= ???"));
    Dx.SQL.Add(QStringLiteral("AND TIP=\"M\""));
    Dx.SQL.Add(QStringLiteral("ORDER BY IDGOS, GRUPA, DINDATA"));
    Ix.SQL.Add(QStringLiteral("SELECT *"));
    Ix.SQL.Add("FROM " + db::quote(core::dataFile(QStringLiteral("Debit.dbf"))));
    Ix.SQL.Add(QStringLiteral("WHERE IDGOS= ???"));
    Ix.SQL.Add(QStringLiteral("ORDER BY IDGOS, GRUPA, DINDATA"));
    showPage(0);
    {
        const QSignalBlocker block(ListView1);
        ListView1->setCurrentRow(-1);
        ListView1->clearSelection();
    }
    SatCombo->setCurrentIndex(SatCombo->count() > 0 ? 0 : -1);
    CapGosp->clear();
    Obs->clear();
    BusyCount = 0;
    SatComboChange(Sender::None);
    setLandHeadings();
    const bool noInc = core::AdminSettings::instance().NoLateIncreases;
    MajLab->setVisible(noInc);
    MajDB->setVisible(noInc);
}

void TGospodarii::Finish()
{
    Gx.close();
    Dx.Close();
    Ix.Close();
    m_buildings.clear();
    m_buildingModel->setRowCount(0);
}

void TGospodarii::setLandHeadings()
{
    const taxes::LandZoneTexts zones = taxes::LandZoneTextsFromSettings();
    for (int z = 1; z <= 5; ++z)
        if (auto *l = findChild<QLabel *>(QStringLiteral("TEZR%1").arg(z)))
            l->setText(zones.extravilanZone[z - 1] + " " + zones.extravilanRank[z - 1]);
    for (int z = 1; z <= 6; ++z) {
        const QString text = zones.intravilanZone[z - 1] + " " + zones.intravilanRank[z - 1];
        for (const QString &name : {QStringLiteral("TICCZR%1").arg(z), QStringLiteral("TIZR%1").arg(z)})
            if (auto *l = findChild<QLabel *>(name)) l->setText(text);
    }
}

// Filter, search and row display ---------------------------------------------

void TGospodarii::SatComboChange(Sender sender)
{
    if (!Gx.isOpen()) return;
    if (BusyCount > 0) {
        ++BusyCount;
        return;
    }
    BusyCount = 1;
    core::guardEngine(ErrorHeading, [&] {
        RegisterFilter f;
        if (SatCombo->currentIndex() >= 0) f.locality = SatCombo->currentText();
        if (sender == Sender::ROLEd && !ROLEd->text().trimmed().isEmpty()) f.rol = ROLEd->text();
        const bool refiltered = Gx.setFilter(f);

        const QSignalBlocker blockName(CapGosp);
        const QSignalBlocker blockRol(ROLEd);
        bool moved = refiltered;
        if (sender == Sender::SatCombo) {
            CapGosp->clear();
            ROLEd->clear();
        } else if (sender == Sender::CapGosp) {
            const QString name = CapGosp->text().trimmed();
            if (!name.isEmpty()) moved = Gx.locateName(name) || moved;
            else ROLEd->clear();
        }
        if (!Gx.isEmpty() && ROLEd->text() != Gx.text(QStringLiteral("ROL"))) ROLEd->setText(Gx.text(QStringLiteral("ROL")));
        if (moved) GxAfterScroll();
        ExtDBGrid3->viewport()->update();
    });
    const bool again = BusyCount > 1;
    BusyCount = 0;
    if (again) SatComboChange(sender);
}

void TGospodarii::GxAfterScroll()
{
    TotalGosp->setText(QStringLiteral("0"));
    if (Gx.isEmpty()) {
        Obs->clear();
        for (QLineEdit *e : m_rowTexts) e->clear();
        return;
    }
    Obs->setPlainText(Gx.text(QStringLiteral("OBS")) + Gx.text(QStringLiteral("OBS2")));
    TotalGosp->setText(QString::number(Gx.count()));
    for (auto it = m_rowTexts.cbegin(); it != m_rowTexts.cend(); ++it) it.value()->setText(Gx.text(it.key()));
    if (BusyCount <= 0) {
        BusyCount = 1;
        core::SelectComboText(SatCombo, Gx.text(QStringLiteral("SATUL")));
        CapGosp->setText(Gx.text(QStringLiteral("NUMEP")));
        ROLEd->setText(Gx.text(QStringLiteral("ROL")));
        BusyCount = 0;
    }
}

// Pages -------------------------------------------------------------------------

int TGospodarii::currentPage() const
{
    return PageControl1->currentIndex();
}

void TGospodarii::showPage(int page)
{
    PageControl1->setCurrentIndex(page);
    AfisSus->setVisible(page != 0);
}

void TGospodarii::setHeader()
{
    SatLab->setText(SatCombo->currentText());
    CapGoslab->setText(Gx.text(QStringLiteral("NUMEP")) + QStringLiteral(", nr.ROL: ") + Gx.text(QStringLiteral("ROL")));
    AfisSus->setVisible(currentPage() != 0);
}

bool TGospodarii::panelShown(int page) const
{
    const QWidget *panel = m_panels.value(page);
    return panel && !panel->isHidden();
}

void TGospodarii::setPanel(int page, bool shown)
{
    if (QWidget *panel = m_panels.value(page)) panel->setVisible(shown);
}

QWidget *TGospodarii::control(const QString &name) const
{
    if (QLineEdit *e = m_values.value(name.toUpper())) return e;
    for (QWidget *w : findChildren<QWidget *>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

QString TGospodarii::valueText(const QString &name) const
{
    const QLineEdit *e = m_values.value(name.toUpper());
    return e ? e->text() : QString();
}

void TGospodarii::setValueText(const QString &name, const QString &text)
{
    if (QLineEdit *e = m_values.value(name.toUpper())) e->setText(text);
}

PageAmounts TGospodarii::pageAmounts(int page) const
{
    PageAmounts out;
    for (const PageItem *i : PageValueItems(page)) {
        const QLineEdit *e = m_values.value(i->name.toUpper());
        if (auto *n = qobject_cast<const widgets::TNumericEdit *>(e)) out.insert(i->name, n->Value());
        else if (auto *f = qobject_cast<const widgets::TNumericF *>(e)) out.insert(i->name, Currency::fromStored(double(f->Value())));
    }
    return out;
}

void TGospodarii::askToStoreShownPage()
{
    const int shown = currentPage();
    if (shown == 0 || !panelShown(shown) || yearLocked()) return;
    if (TErori::ShowMessageBox(QStringLiteral("Date nememorate"),
                               QStringLiteral("Ati facut modificari in pagina si nu le-ati memorat!\rDoriti sa le memorati?"),
                               MsgKind::Warning, MsgButton::Da | MsgButton::Nu) == mrDa)
        SaveDeclarationPage(shown);
}

void TGospodarii::ListView1SelectItem(int item)
{
    if (item < 0 || item == 1 || Gx.isEmpty() || item > PageCount) return;
    const int page = item == 0 ? 0 : item - 1;
    if (page == currentPage()) return;
    askToStoreShownPage();
    if (page != 0) LoadDeclarationPage(page);
    showPage(page);
    setHeader();
}

void TGospodarii::LoadDeclarationPage(int page)
{
    if (page < 1 || page >= PageCount) return;
    if (BusyCount > 0) {
        ++BusyCount;
        return;
    }
    BusyCount = 1;
    const qint64 id = Gx.idgos();
    const bool loaded = core::guardEngine(ErrorHeading, [&] {
        if (page == 2) {
            reloadBuildings(0);
        } else if (page == 11) {
            const QString key = Gx.isEmpty() ? QStringLiteral("-2") : QString::number(id);
            // The page waits while its lists open (the window's other
            // controls have nothing to do with them).
            QWidget *taxes = PageControl1->widget(11);
            taxes->setEnabled(false);
            Dx.SQL.Set(2, "WHERE IDGOS= " + key);
            Ix.SQL.Set(2, "WHERE IDGOS= " + key);
            Dx.Open();
            DxAfterOpen();
            Ix.Open();
            IxAfterOpen();
            taxes->setEnabled(true);
        } else if (Gx.isEmpty()) {
            ClearDeclarationPage(page);
        } else {
            const PageTexts texts = DeclarationStore::load(page, id);
            for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                QLineEdit *e = m_values.value(it.key().toUpper());
                if (auto *n = qobject_cast<widgets::TNumericEdit *>(e)) n->SetInitial(it.value());
                else if (e) e->setText(it.value());
            }
        }
    });
    // A page that could not be read never keeps another taxpayer's values.
    if (!loaded) ClearDeclarationPage(page);
    PageControl1->widget(11)->setEnabled(true);
    setPanel(page, false);
    const bool again = BusyCount > 1;
    BusyCount = 0;
    if (again) LoadDeclarationPage(page);
}

bool TGospodarii::SaveDeclarationPage(int page)
{
    if (!DeclarationPage(page) || Gx.isEmpty()) return true;
    const PageAmounts values = pageAmounts(page);
    if (auto problem = DeclarationStore::check(page, values)) {
        ShowProblem(problem->message, control(problem->control));
        return false;
    }
    return core::guardEngine(ErrorHeading, [&] { DeclarationStore::store(page, Gx.idgos(), values); });
}

void TGospodarii::ClearDeclarationPage(int page)
{
    if (page == 0) {
        SatCombo->setCurrentIndex(SatCombo->count() > 0 ? 0 : -1);
        CapGosp->clear();
        Obs->clear();
        return;
    }
    for (const PageItem *i : PageValueItems(page)) {
        QLineEdit *e = m_values.value(i->name.toUpper());
        if (auto *n = qobject_cast<widgets::TNumericEdit *>(e)) n->SetInitial(QStringLiteral("0"));
        else if (e) e->setText(QStringLiteral("0"));
    }
}

void TGospodarii::InsertEmptyPages(const QString &idgos)
{
    DeclarationStore::insertEmptyPages(idgos.toLongLong());
}

void TGospodarii::Memorare11Click(int page)
{
    const PageAmounts values = pageAmounts(page);
    // A refused value keeps the page's changes on screen (the panel stays).
    if (auto problem = DeclarationStore::check(page, values)) {
        ShowProblem(problem->message, control(problem->control));
        return;
    }
    if (yearLocked()) {
        LoadDeclarationPage(page);
        TErori::ShowMessageBox(QStringLiteral("Modificare matricola"),
                               QStringLiteral("Nu puteti modifica !\rAnuntati seful de retea sau lucrati la altceva!"),
                               MsgKind::Error, MsgButton::OK);
        setPanel(page, false);
        return;
    }
    // A store that failed keeps the changes on screen.
    if (SaveDeclarationPage(page)) setPanel(page, false);
}

void TGospodarii::Anulare1Click(int page)
{
    LoadDeclarationPage(page);
    setPanel(page, false);
}

void TGospodarii::FormClose()
{
    if (Gx.isEmpty()) return;
    askToStoreShownPage();
}

void TGospodarii::reject()
{
    FormClose();
    DialogBase::reject();
}

// Buildings -----------------------------------------------------------------------

void TGospodarii::reloadBuildings(qint64 selectIdclad, bool last)
{
    m_buildings.clear();
    if (!Gx.isEmpty())
        m_buildings = BuildingStore::list(Gx.idgos(), Gx.text(QStringLiteral("TIP")), taxes::BuildingTaxRatesFromSettings());
    m_buildingModel->setRowCount(0);
    int select = 0;
    for (int r = 0; r < m_buildings.size(); ++r) {
        const BuildingListRow &b = m_buildings[r];
        const records::BuildingRow &row = b.row;
        auto number = [](double v) { return Currency::fromStored(v).toPlainString(); };
        const QStringList cells = {QString::number(row.idmanual), row.adresa, row.datain.toString(QStringLiteral("dd.MM.yyyy")),
                                   b.dataouts, row.mixta, row.tipc, b.destinaties, number(double(row.suprafd)), b.anuls,
                                   b.codmats, row.cuutil, row.apt8, row.zona, QString::number(row.rang),
                                   number(double(row.valoarejr)), b.dataevals, number(double(row.valoaren)), row.actagr,
                                   Currency::fromStored(double(b.valimpoz)).toString(), QString::number(b.impozit)};
        QList<QStandardItem *> items;
        for (const QString &c : cells) items << new QStandardItem(c);
        m_buildingModel->appendRow(items);
        if (row.idclad == selectIdclad) select = r;
    }
    if (last) select = int(m_buildings.size()) - 1;
    if (!m_buildings.isEmpty()) ExtDBGrid4->setCurrentRecord(qMax(0, select));
    updateBuildingButtons();
}

const BuildingListRow *TGospodarii::currentBuilding() const
{
    const int r = ExtDBGrid4->CurrentRecord();
    return r >= 0 && r < m_buildings.size() ? &m_buildings[r] : nullptr;
}

void TGospodarii::updateBuildingButtons()
{
    const BuildingListRow *b = currentBuilding();
    for (QPushButton *p : {CladEdit, CladDel, CladFisa}) p->setEnabled(b != nullptr);
    CladVanzB->setEnabled(b && !b->row.isOut());
}

void TGospodarii::CladVanzBClick()
{
    const BuildingListRow *b = currentBuilding();
    if (!b || b->row.isOut()) return;
    const records::BuildingRow row = b->row;
    bool sold = false;
    core::guardEngine(ErrorHeading, [&] {
        sold = BuildingsPage::Sale(this, row);
        if (sold) reloadBuildings(row.idclad);
    });
    if (sold)
        TErori::ShowMessageBox(QStringLiteral("Vanzare cladire"), QStringLiteral("\rCladirea a fost marcata ca fiind vanduta."),
                               MsgKind::Information, MsgButton::OK);
}

void TGospodarii::CladCumpBClick()
{
    if (Gx.isEmpty()) return;
    core::guardEngine(ErrorHeading, [this] {
        const qint64 id = BuildingsPage::Purchase(this, Gx.idgos());
        if (id) reloadBuildings(id);
    });
}

void TGospodarii::CladAddClick()
{
    if (Gx.isEmpty()) return;
    core::guardEngine(ErrorHeading, [this] {
        const qint64 id = BuildingsPage::AddBuilding(this, Gx.idgos(), Gx.text(QStringLiteral("TIP")));
        if (id) reloadBuildings(id);
    });
}

void TGospodarii::CladEditClick()
{
    const BuildingListRow *b = currentBuilding();
    if (!b) return;
    const records::BuildingRow row = b->row;
    core::guardEngine(ErrorHeading, [&] {
        if (BuildingsPage::EditBuilding(this, row, Gx.text(QStringLiteral("TIP")))) reloadBuildings(row.idclad);
    });
}

void TGospodarii::CladDelClick()
{
    const BuildingListRow *b = currentBuilding();
    if (!b) return;
    const records::BuildingRow row = b->row;
    core::guardEngine(ErrorHeading, [&] {
        if (BuildingsPage::DeleteBuilding(row)) reloadBuildings(0, true);
    });
}

void TGospodarii::CladFisaClick()
{
    const BuildingListRow *b = currentBuilding();
    if (!b) return;
    const records::BuildingRow row = b->row;
    core::guardEngine(ErrorHeading, [&] {
        BuildingsPage::ShowSheet(row, Gx.text(QStringLiteral("TIP")), Gx.text(QStringLiteral("SATUL")),
                                 Gx.text(QStringLiteral("NUMEP")), Gx.text(QStringLiteral("ROL")));
    });
}

// The year's taxes and debits ---------------------------------------------------

void TGospodarii::DxAfterOpen()
{
    const bool rows = Dx.Active() && !Dx.IsEmpty();
    EditTaxaB->setEnabled(rows);
    DelTaxaB->setEnabled(rows);
}

void TGospodarii::ReloadYearLists(qint64 iddat, qint64 iddeb)
{
    const auto reopen = [](db::TQuery &q, const char *key, qint64 id) {
        q.Close();
        q.Open();
        if (id == 0) return;
        const int col = q.FieldByName(QLatin1String(key)).Index();
        for (int r = 0; r < q.rowCount(); ++r)
            if (qint64(q.valueAt(r, col).number) == id) {
                q.MoveTo(r);
                break;
            }
    };
    core::guardEngine(ErrorHeading, [&] {
        reopen(Dx, "IDDAT", iddat);
        DxAfterOpen();
        reopen(Ix, "IDDEB", iddeb);
        IxAfterOpen();
    });
}

void TGospodarii::IxAfterOpen()
{
    const bool rows = Ix.Active() && !Ix.IsEmpty();
    EditDebB->setEnabled(rows);
    DelDebB->setEnabled(rows);
}

// Taxpayers and payment -----------------------------------------------------------

void TGospodarii::AddGospodarie()
{
    std::optional<TaxpayerOutcome> added;
    core::guardEngine(ErrorHeading, [&] {
        added = TaxpayerActions::AddGospodarie(localities(), SatCombo->currentText(), this);
    });
    if (added) ShowTaxpayer(added->idgos, added->locality, added->name);
}

void TGospodarii::EditGospodarie()
{
    std::optional<TaxpayerOutcome> changed;
    core::guardEngine(ErrorHeading, [&] {
        changed = TaxpayerActions::EditGospodarie(Gx.isEmpty() ? 0 : Gx.idgos(), localities(), ExtDBGrid3, this);
    });
    if (changed) ShowTaxpayer(changed->idgos, changed->locality, changed->name);
}

void TGospodarii::DelGospodarie()
{
    const qint64 neighbour = NeighbourOfCurrent();
    bool deleted = false;
    core::guardEngine(ErrorHeading, [&] {
        deleted = TaxpayerActions::DelGospodarie(Gx.isEmpty() ? 0 : Gx.idgos(), ExtDBGrid3);
    });
    if (deleted) ReloadAfterDelete(neighbour);
}

void TGospodarii::ShowTaxpayer(qint64 idgos, const QString &locality, const QString &name)
{
    core::guardEngine(ErrorHeading, [&] {
        Gx.close();
        if (!locality.isEmpty() && SatCombo->findText(locality) < 0) {
            const QSignalBlocker block(SatCombo);
            SatCombo->addItem(locality);
        }
        Gx.open();
        const QSignalBlocker block(SatCombo);
        core::SelectComboText(SatCombo, locality);
    });
    SatComboChange(Sender::SatCombo);
    CapGosp->setText(name);
    if (Gx.locateId(idgos)) GxAfterScroll();
    ExtDBGrid3->viewport()->update();
}

qint64 TGospodarii::NeighbourOfCurrent() const
{
    if (Gx.isEmpty()) return 0;
    const int row = Gx.row();
    return Gx.idgosAt(row > 0 ? row - 1 : row + 1);
}

void TGospodarii::ReloadAfterDelete(qint64 neighbour)
{
    core::guardEngine(ErrorHeading, [this] {
        Gx.close();
        Gx.open();
    });
    if (CapGosp->text().isEmpty()) SatComboChange(Sender::CapGosp);
    else CapGosp->clear();
    GxAfterScroll();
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
    if (key == Qt::Key_Minus) {
        auto *edit = qobject_cast<QLineEdit *>(control);
        const PageItem *item = edit ? FindPageItem(edit->objectName()) : nullptr;
        if (item && item->kind == PageItemKind::Value && item->page <= 9
            && m_values.value(item->name.toUpper()) == edit) {
            ShowProblem(DeclarationStore::negativeText(), edit);
            key = 0;
            return;
        }
    }
    DialogBase::FormKeyDown(key, shift, control);
}

void TGospodarii::runHook(QPushButton *button, const std::function<void()> &otherwise)
{
    core::MainActionContext c;
    c.window = this;
    c.handler = QStringLiteral("Gosp") + button->objectName();
    c.caption = button->text().remove(QLatin1Char('&'));
    c.argument = Gx.isEmpty() ? QString() : QString::number(Gx.idgos());
    if (otherwise) core::MainActions::instance().run(c, otherwise);
    else core::MainActions::instance().run(c);
}

} // namespace reg
