// The register window's widgets and layout.
#include "register/taxpayers/RegisterWindowUi.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/ReadOnlyList.h"
#include "core/ui/WindowParts.h"
#include "register/pages/DeclarationPageWidgets.h"
#include "widgets/GradientPanel.h"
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
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reg {

namespace {

// Creates the register window's widgets and lays them out, without loading data or connecting the
// buttons. setupUi builds the frame and fills PageControl1 in index order: the private builders
// make pages 0, 2 and 11, and BuildDeclarationPage makes the others. The pointers left in the
// members are null until setupUi has run, so the derived window must call it before it uses them.
// Widgets without a member, such as the header label, can still be reached by their object names.
QLabel *boldLabel(const QString &text, QWidget *parent, int larger = 0)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + larger);
    l->setFont(f);
    return l;
}

// The chooser has 13 rows for 12 pages because row 1 is only a heading. Row 0 belongs to page 0,
// and from row 2 on the page is the row less one: row 3 (cladiri) is page 2 and row 12 is page 11.
// A row added or moved here shifts this relation and the fixed item numbers used in setupUi.
const QStringList PageChooser = {QStringLiteral("Identificare gospodarie"),
                                 QStringLiteral("   Categorii de taxe"),
                                 QStringLiteral("   - teren extravilan"),
                                 QStringLiteral("   - cladiri"),
                                 QStringLiteral("   - teren intravilan"),
                                 QStringLiteral("   - mijloace de transport"),
                                 QStringLiteral("   - vehicule neinmatriculate"),
                                 QStringLiteral("   - alte taxe"),
                                 QStringLiteral("   - auto.transp.peste 12 tone"),
                                 QStringLiteral("   - auto combinatii peste 12 t"),
                                 QStringLiteral("   - mijloace transport pe apa"),
                                 QStringLiteral("   - Restante"),
                                 QStringLiteral("Taxe si impozite in timpul anului")};

} // namespace

// Meant to run once per window, since it installs a layout on it and overwrites the member
// pointers. The widgets get Qt parents inside the window, so they are deleted with it and the
// members do not own them.
void RegisterWindowUi::setupUi(QWidget *window)
{
    auto *outer = new QVBoxLayout(window);
    auto *top = new widgets::TGradientPanel(window);
    top->setObjectName(QStringLiteral("TopPanel"));
    top->setFixedHeight(34);
    auto *topLayout = new QHBoxLayout(top);
    // The last argument enlarges the window's normal font by 4 points, so the header follows the
    // font size in use instead of a fixed one.
    auto *header = boldLabel(QStringLiteral("GOSPODARII"), top, 4);
    header->setStyleSheet(QStringLiteral("color: white;"));
    header->setObjectName(QStringLiteral("HeaderLab"));
    topLayout->addWidget(header);
    topLayout->addStretch(1);
    outer->addWidget(top);

    auto *middle = new QHBoxLayout;
    ListView1 = new QListWidget(window);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->addItems(PageChooser);
    ListView1->setFixedWidth(240);
    {
        QFont f = ListView1->font();
        f.setBold(true);
        ListView1->item(0)->setFont(f);
        ListView1->item(1)->setFont(f);
        // Setting only ItemIsEnabled drops the selectable flag: the heading is drawn like the
        // other rows but cannot be selected, which suits a row that has no page of its own.
        ListView1->item(1)->setFlags(Qt::ItemIsEnabled);
        // Item 12 is the last row of PageChooser. item() returns null for a row that does not
        // exist, so shortening the list without changing this number would crash here.
        ListView1->item(12)->setFont(f);
    }
    middle->addWidget(ListView1);

    auto *right = new QVBoxLayout;
    AfisSus = new QWidget(window);
    AfisSus->setObjectName(QStringLiteral("AfisSus"));
    auto *afis = new QHBoxLayout(AfisSus);
    afis->setContentsMargins(4, 2, 4, 2);
    // Both labels start empty; the texts of the shown taxpayer have to be set from outside this
    // class.
    SatLab = boldLabel({}, AfisSus, 1);
    SatLab->setObjectName(QStringLiteral("SatLab"));
    CapGoslab = boldLabel({}, AfisSus, 1);
    CapGoslab->setObjectName(QStringLiteral("CapGoslab"));
    SatLab->setStyleSheet(QStringLiteral("color: #800000;"));
    CapGoslab->setStyleSheet(QStringLiteral("color: #000080;"));
    afis->addWidget(SatLab);
    afis->addSpacing(24);
    afis->addWidget(CapGoslab, 1);
    // An explicit hide keeps the strip hidden when the window itself is shown, until something
    // calls show on it. While hidden it takes no room in the layout, so the pages move up.
    AfisSus->hide();
    right->addWidget(AfisSus);

    PageControl1 = new QStackedWidget(window);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // A stacked widget numbers its pages in the order they are added, so the identification page
    // must go in first to be page 0.
    PageControl1->addWidget(buildIdentification(window));
    // The loop adds exactly one widget for each p, which keeps the stack index equal to the page
    // number. Skipping a number would shift the pages after it. Pages 1 and 3 to 10 come from
    // BuildDeclarationPage, the same numbers DeclarationStore loads.
    for (int p = 1; p < PageCount; ++p) {
        if (p == 2) PageControl1->addWidget(buildBuildings(window));
        else if (p == 11) PageControl1->addWidget(buildYearTaxes(window));
        else PageControl1->addWidget(BuildDeclarationPage(p, PageControl1));
    }
    right->addWidget(PageControl1, 1);
    middle->addLayout(right, 1);
    outer->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    // The four bottom buttons are children of the window and not of a page, so they stay visible
    // whichever page the stack shows.
    AddROLPlataB =
        core::NamedButton(window, QStringLiteral("AddROLPlataB"), QStringLiteral("A&dauga Gospodaria (ROL) la plata"));
    AddAllPlataB = core::NamedButton(window, QStringLiteral("AddAllPlataB"),
                                     QStringLiteral("Adauga toate &Localitatile la plata"));
    Button1 =
        core::NamedButton(window, QStringLiteral("Button1"), QStringLiteral("Adauga la Alte taxe o cantitate fi&xa"));
    Button2 =
        core::NamedButton(window, QStringLiteral("Button2"), QStringLiteral("Adauga o taxa la to&ata localitatea"));
    for (QPushButton *b : {AddROLPlataB, AddAllPlataB, Button1, Button2}) bottom->addWidget(b);
    // The stretch takes the spare width, which keeps the buttons together on the left when the
    // window grows.
    bottom->addStretch(1);
    outer->addLayout(bottom);
}

// Builds page 0 in two columns: on the left the filters, the list and its navigator, on the right
// the data of the current taxpayer. The controls on the right are read-only here; changing a
// taxpayer goes through the ROL buttons below them. The page is returned without being placed, and
// the caller puts it into the stack.
QWidget *RegisterWindowUi::buildIdentification(QWidget *window)
{
    auto *page = new QWidget(window);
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
    // With editing off, a locality can only be picked from the entries; the combo is empty until
    // it is filled from outside.
    SatCombo->setEditable(false);
    SatCombo->setMinimumWidth(220);
    ROLEd = new QLineEdit(page);
    ROLEd->setObjectName(QStringLiteral("ROLEd"));
    // The limits of 9 for the ROL and 40 for the name are those of the same fields in TAddGosF, so
    // a value typed there also fits here. Change them together.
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
    core::ApplyReadOnlyList(*ExtDBGrid3);
    // The name is the only column of the list, although the query behind RegisterList also reads
    // the other fields of the taxpayer.
    ExtDBGrid3->AddColumn(QStringLiteral("NUMEP"), QStringLiteral("Cap de gospodarie"), 420);
    left->addWidget(ExtDBGrid3, 1);

    auto *nav = new QHBoxLayout;
    auto *navigator = new QWidget(page);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *navLayout = new QHBoxLayout(navigator);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(1);
    struct Move {
        const char *name, *text;
        int where;
    };
    // The where numbers follow the order of RegisterList::Step: NavNext is stored at index 2,
    // which is also the value of Step::Next. Reordering one without the other would make the
    // buttons and the moves disagree for code that goes by index.
    for (const Move &m :
         {Move{"NavFirst", "|<", 0}, Move{"NavPrior", "<", 1}, Move{"NavNext", ">", 2}, Move{"NavLast", ">|", 3}}) {
        auto *b = core::NamedButton(navigator, QLatin1String(m.name), QLatin1String(m.text));
        b->setFixedWidth(34);
        NavButtons[m.where] = b;
        navLayout->addWidget(b);
    }
    nav->addWidget(navigator);
    nav->addStretch(1);
    nav->addWidget(new QLabel(QStringLiteral("Total gospodarii afisate:"), page));
    // Shows 0 until the count of the listed taxpayers is set.
    TotalGosp = boldLabel(QStringLiteral("0"), page);
    TotalGosp->setObjectName(QStringLiteral("TotalGosp"));
    nav->addWidget(TotalGosp);
    left->addLayout(nav);
    columns->addLayout(left, 1);

    auto *rightCol = new QVBoxLayout;
    auto *data = new QGroupBox(QStringLiteral("Date gospodarie"), page);
    auto *form = new QFormLayout(data);
    // Makes a read-only edit and records its column twice: as the property "column" on the widget
    // and as its key in RowTexts. The derived window can so fill the edits by going through the
    // hash. A column must be used once only, because a second insert under the same key would
    // replace the first edit there.
    auto text = [&](const QString &name, const QString &column) {
        auto *e = new QLineEdit(data);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setProperty("column", column);
        RowTexts.insert(column, e);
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
    // This edit is in RowTexts like the others, but it also has a member beside its label, so the
    // pair can be reached together, for instance to show or hide the row.
    MajDB = text(QStringLiteral("MajDB"), QStringLiteral("NOTAX"));
    form->addRow(MajLab, MajDB);
    rightCol->addWidget(data);

    auto *exempt = new QGroupBox(QStringLiteral("Scutiri %"), page);
    auto *ef = new QFormLayout(exempt);
    // The lambda creates its edits as children of the first group box. Adding them to this layout
    // moves them to the exemptions box, because a Qt layout gives its widgets the parent it is
    // installed on.
    ef->addRow(QStringLiteral("Cladiri, cladiri anexe"), text(QStringLiteral("SCCLADDB"), QStringLiteral("SCCLAD")));
    ef->addRow(QStringLiteral("Teren curti-constructii"), text(QStringLiteral("SCCCDB"), QStringLiteral("SCCC")));
    ef->addRow(QStringLiteral("Mijloace de transport"), text(QStringLiteral("SCAUTODB"), QStringLiteral("SCAUTO")));
    ef->addRow(QStringLiteral("Teren intravilan"), text(QStringLiteral("SCTIDB"), QStringLiteral("SCTI")));
    ef->addRow(QStringLiteral("Teren extravilan"), text(QStringLiteral("SCTEDB"), QStringLiteral("SCTE")));
    rightCol->addWidget(exempt);

    rightCol->addWidget(new QLabel(QStringLiteral("Observatii"), page));
    // A plain text edit does not fit the QLineEdit pointers of RowTexts, so the remarks must be
    // filled separately through Obs.
    Obs = new QPlainTextEdit(page);
    Obs->setObjectName(QStringLiteral("Obs"));
    Obs->setReadOnly(true);
    Obs->setMaximumHeight(90);
    rightCol->addWidget(Obs);

    auto *rolButtons = new QHBoxLayout;
    AddROLB = core::NamedButton(page, QStringLiteral("AddROLB"), QStringLiteral("&Adauga ROL"));
    EditROLB = core::NamedButton(page, QStringLiteral("EditROLB"), QStringLiteral("&Modifica ROL"));
    DelROLB = core::NamedButton(page, QStringLiteral("DelROLB"), QStringLiteral("&Sterge ROL"));
    rolButtons->addWidget(AddROLB);
    rolButtons->addWidget(EditROLB);
    rolButtons->addWidget(DelROLB);
    rightCol->addLayout(rolButtons);
    rightCol->addStretch(1);
    columns->addLayout(rightCol);
    layout->addLayout(columns, 1);
    return page;
}

// Builds page 2: the list of buildings over one row of buttons. The grid is left without columns
// here and shows nothing useful until a model has been attached to it.
QWidget *RegisterWindowUi::buildBuildings(QWidget *window)
{
    auto *page = new QWidget(window);
    page->setObjectName(QStringLiteral("Pag2"));
    auto *layout = new QVBoxLayout(page);
    auto *title = boldLabel(QStringLiteral("Cladiri"), page, 3);
    title->setStyleSheet(QStringLiteral("color: #000080;"));
    layout->addWidget(title);

    ExtDBGrid4 = new widgets::TExtDBGrid(page);
    ExtDBGrid4->setObjectName(QStringLiteral("ExtDBGrid4"));
    core::ApplyReadOnlyList(*ExtDBGrid4, widgets::GridPreset::ReadOnlyBandedList);
    // Its columns and bands come with BuildingListModel::showIn.
    layout->addWidget(ExtDBGrid4, 1);

    auto *buttons = new QHBoxLayout;
    CladAdd = core::NamedButton(page, QStringLiteral("CladAdd"), QStringLiteral("Adauga Cladire"));
    CladEdit = core::NamedButton(page, QStringLiteral("CladEdit"), QStringLiteral("Modifica Cladire"));
    CladDel = core::NamedButton(page, QStringLiteral("CladDel"), QStringLiteral("Sterge Cladire"));
    CladFisa = core::NamedButton(page, QStringLiteral("CladFisa"), QStringLiteral("Fisa de calcul"));
    CladCumpB = core::NamedButton(page, QStringLiteral("CladCumpB"), QStringLiteral("Cumparare"));
    CladCumpB->setToolTip(QStringLiteral("Adauga o cladire vanduta de alt ROL."));
    CladVanzB = core::NamedButton(page, QStringLiteral("CladVanzB"), QStringLiteral("Vanzare"));
    CladVanzB->setToolTip(QStringLiteral("Vinde cladirea selectata."));
    // The loop order is the order on screen, from left to right.
    for (QPushButton *b : {CladAdd, CladEdit, CladDel, CladFisa, CladCumpB, CladVanzB}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

// Builds page 11 as two lists, each with its own add, edit and delete buttons: the first set
// stands above ExtDBGrid1, the second below ExtDBGrid2. The mnemonics of the second set are G, O
// and T because A, M and S are taken by the first set on the same page.
QWidget *RegisterWindowUi::buildYearTaxes(QWidget *window)
{
    auto *page = new QWidget(window);
    page->setObjectName(QStringLiteral("TaxeAn"));
    auto *layout = new QVBoxLayout(page);
    auto *title = boldLabel(QStringLiteral("Taxe si impozite in timpul anului"), page, 3);
    title->setStyleSheet(QStringLiteral("color: #000080;"));
    layout->addWidget(title);

    auto *upper = new QHBoxLayout;
    AddTaxaB = core::NamedButton(page, QStringLiteral("AddTaxaB"), QStringLiteral("&Adauga"));
    EditTaxaB = core::NamedButton(page, QStringLiteral("EditTaxaB"), QStringLiteral("&Modifica"));
    DelTaxaB = core::NamedButton(page, QStringLiteral("DelTaxaB"), QStringLiteral("&Sterge"));
    for (QPushButton *b : {AddTaxaB, EditTaxaB, DelTaxaB}) upper->addWidget(b);
    upper->addStretch(1);
    layout->addLayout(upper);

    // One column of either grid. The texts pass through QLatin1String, so a title with letters
    // outside ASCII would need another conversion to show correctly.
    struct Col {
        const char *field, *title;
        int width;
    };
    ExtDBGrid1 = new widgets::TExtDBGrid(page);
    ExtDBGrid1->setObjectName(QStringLiteral("ExtDBGrid1"));
    core::ApplyReadOnlyList(*ExtDBGrid1);
    // The field names tie the columns to the data set shown in the grid, so they must equal its
    // column names. The order here is the order on screen.
    for (const Col &c : {Col{"DENUM", "Categoria", 200}, Col{"DINDATA", "Din data", 76}, Col{"NR", "Nr.", 50},
                         Col{"DOCJUS", "Explicatii", 200}, Col{"SUMA", "Curent", 70}, Col{"REST", "Restant", 70},
                         Col{"REDUC", "Reduc.", 60}})
        ExtDBGrid1->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width);
    layout->addWidget(ExtDBGrid1, 1);

    ExtDBGrid2 = new widgets::TExtDBGrid(page);
    ExtDBGrid2->setObjectName(QStringLiteral("ExtDBGrid2"));
    core::ApplyReadOnlyList(*ExtDBGrid2);
    // NR, DINDATA and DOCJUS occur in both grids, but the amount is SUMAINI here and SUMA in the
    // first one.
    for (const Col &c : {Col{"NR", "Nr.", 50}, Col{"DINDATA", "Din data", 76}, Col{"GRUPA", "Grupa", 200},
                         Col{"CATEG", "Tip", 70}, Col{"SUMAINI", "Suma", 70}, Col{"DOCJUS", "Explicatii", 200}})
        ExtDBGrid2->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width);
    layout->addWidget(ExtDBGrid2, 1);

    auto *lower = new QHBoxLayout;
    AddDebB = core::NamedButton(page, QStringLiteral("AddDebB"), QStringLiteral("Adau&ga"));
    EditDebB = core::NamedButton(page, QStringLiteral("EditDebB"), QStringLiteral("M&odifica"));
    DelDebB = core::NamedButton(page, QStringLiteral("DelDebB"), QStringLiteral("S&terge"));
    for (QPushButton *b : {AddDebB, EditDebB, DelDebB}) lower->addWidget(b);
    lower->addStretch(1);
    layout->addLayout(lower);
    return page;
}

} // namespace reg
