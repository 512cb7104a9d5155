// The pages of the administration window: one control per setting, named
// as the setting, with the captions of the page.
#include "core/AdminSettings.h"
#include "core/ui/FormHelpers.h"
#include "app/TForm4.h"
#include "widgets/NumericEdit.h"
#include "widgets/NumericF.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace app {
using namespace core;

namespace {

QLabel *heading(const QString &text, QWidget *parent, int grow = 3)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + grow);
    l->setFont(f);
    return l;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(false);
    return l;
}

QLabel *centred(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

QWidget *TForm4::makeControl(const QString &name, QWidget *parent)
{
    const ControlDef *d = AdminSettings::instance().find(name);
    Q_ASSERT(d);
    QWidget *w = nullptr;
    switch (d->kind) {
    case ControlKind::Text: {
        // Ini.dbf keeps 40 characters of a value: a longer text would be cut.
        auto *e = new QLineEdit(parent);
        e->setMaxLength(qMin(d->maxLength > 0 ? d->maxLength : 40, 40));
        w = e;
        break;
    }
    case ControlKind::CurrencyEdit: {
        auto *e = new widgets::TNumericEdit(parent);
        if (d->maxLength) e->setMaxLength(d->maxLength);
        // The pattern of the setting: maxLength whole digits and its
        // decimals, no sign; the length binds the whole text.
        const QString nines = QString(qMax(d->maxLength, 1), '9');
        e->setMaska(Currency::fromText(d->decimals ? nines + '.' + QString(d->decimals, '9') : nines));
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(d->maxLength <= 2 ? 40 : 72);
        w = e;
        break;
    }
    case ControlKind::FloatEdit: {
        auto *e = new widgets::TNumericF(parent);
        if (d->maxLength) e->setMaxLength(d->maxLength);
        e->setMaskInt(qMax(d->maxLength, 1));
        e->setMaskZec(d->decimals);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(d->maxLength <= 2 ? 40 : 72);
        w = e;
        break;
    }
    case ControlKind::Combo: {
        auto *c = new QComboBox(parent);
        c->addItems(d->items);
        if (d->name == QLatin1String("JudetulLab")) {
            c->setEditable(true);
            makeUpperCase(c->lineEdit(), d->maxLength);
            c->setMinimumWidth(220);
        } else {
            c->setFixedWidth(56);
        }
        w = c;
        break;
    }
    case ControlKind::Check: {
        auto *c = new QCheckBox(d->caption, parent);
        if (d->name.startsWith(QLatin1String("RataInfP")))
            connect(c, &QCheckBox::toggled, this, [this, c](bool on) { inflationBoxToggled(c, on); });
        w = c;
        break;
    }
    case ControlKind::Label: {
        auto *l = new QLabel(parent);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        w = l;
        break;
    }
    }
    w->setObjectName(d->name);
    m_controls.insert(d->name.toUpper(), w);
    return w;
}

QWidget *TForm4::scrolled(QWidget *page, const QString &objectName)
{
    auto *area = new QScrollArea;
    area->setObjectName(objectName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

QWidget *TForm4::buildGeneralPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Date generale"), page));
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    auto *left = new QVBoxLayout;
    auto *idBox = new QGroupBox(QStringLiteral("Unitatea administrativ teritoriala"), page);
    auto *id = new QGridLayout(idBox);
    int r = 0;
    for (const char *name : {"PrimariaLab", "LocalitateaLab", "CUILab", "JudetulLab", "PrimarLab", "ContabilLab"}) {
        id->addWidget(caption(AdminSettings::instance().find(name)->caption, idBox), r, 0);
        id->addWidget(makeControl(name, idBox), r++, 1);
    }
    left->addWidget(idBox);
    auto *optBox = new QGroupBox(QStringLiteral("Optiuni"), page);
    auto *opt = new QVBoxLayout(optBox);
    for (const char *name : {"PreviewC", "FormatPDF", "InExcel", "Bonificatie50", "BonifPJ"})
        opt->addWidget(makeControl(name, optBox));
    auto *rate = new QHBoxLayout;
    rate->addWidget(caption(QStringLiteral("Rata inflatiei este"), optBox));
    rate->addWidget(makeControl("RataInfE", optBox));
    rate->addWidget(caption(QStringLiteral("%"), optBox));
    rate->addStretch();
    opt->addLayout(rate);
    left->addWidget(optBox);
    left->addStretch();
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *usersBox = new QGroupBox(QStringLiteral("Utilizatori"), page);
    auto *users = new QVBoxLayout(usersBox);
    ExtDBGrid2 = new widgets::TExtDBGrid(usersBox);
    ExtDBGrid2->setObjectName(QStringLiteral("ExtDBGrid2"));
    widgets::ApplyGridPreset(*ExtDBGrid2, widgets::GridPreset::ReadOnlyBandedList);
    ExtDBGrid2->setGridOptions((ExtDBGrid2->GridOptions() | widgets::TDBGridBase::dgRowSelect)
                               & ~widgets::TDBGridBase::Options(widgets::TDBGridBase::dgEditing));
    ExtDBGrid2->setReadOnly(true);
    ExtDBGrid2->setBands({QStringLiteral("Chitantier")});
    struct Col { const char *field, *title; int width, band; };
    for (const Col &c : {Col{"NUME", "Numele", 110, -1}, Col{"GRAD", "Rangul", 124, -1}, Col{"LEGIT", "Legitim.", 84, -1},
                         Col{"SERIA", "Seria", 50, 0}, Col{"NR", "Nr. chitanta", 90, 0}}) {
        auto *col = static_cast<widgets::TExtDBColumn *>(
            ExtDBGrid2->AddColumn(QLatin1String(c.field), QLatin1String(c.title), c.width));
        col->BandIndex = c.band;
    }
    ExtDBGrid2->setDataSet(&UsersQuery);
    ExtDBGrid2->setMinimumHeight(150);
    users->addWidget(ExtDBGrid2, 1);
    auto *ub = new QHBoxLayout;
    AddUser = button("AddUser", QStringLiteral("Adaugare"), usersBox);
    ModUser = button("ModUser", QStringLiteral("Modificare"), usersBox);
    DelUser = button("DelUser", QStringLiteral("Stergere"), usersBox);
    ub->addWidget(AddUser);
    ub->addWidget(ModUser);
    ub->addWidget(DelUser);
    ub->addStretch();
    users->addLayout(ub);
    right->addWidget(usersBox, 1);

    auto *foldersBox = new QGroupBox(QStringLiteral("Cai de acces"), page);
    auto *fl = new QGridLayout(foldersBox);
    BitBtn1 = button("BitBtn1", QStringLiteral("Modificare"), foldersBox);
    BitBtn2 = button("BitBtn2", QStringLiteral("Stergere"), foldersBox);
    BitBtn3 = button("BitBtn3", QStringLiteral("Modificare"), foldersBox);
    BitBtn4 = button("BitBtn4", QStringLiteral("Stergere"), foldersBox);
    BitBtn6 = button("BitBtn6", QStringLiteral("Modificare"), foldersBox);
    BitBtn7 = button("BitBtn7", QStringLiteral("Stergere"), foldersBox);
    BitBtn1->setToolTip(QStringLiteral("Modificare cale server."));
    BitBtn2->setToolTip(QStringLiteral("Stergere cale server. Lucru local."));
    BitBtn3->setToolTip(QStringLiteral("Modificare cale salvari automate."));
    BitBtn4->setToolTip(QStringLiteral("Stergere cale salvari automate."));
    BitBtn6->setToolTip(QStringLiteral("Modificare cale Registru Agricol."));
    BitBtn7->setToolTip(QStringLiteral("Stergere cale Registru Agricol."));
    CaleServer = static_cast<QLabel *>(makeControl("CaleServer", foldersBox));
    CaleSalvari = static_cast<QLabel *>(makeControl("CaleSalvari", foldersBox));
    CaleRA = static_cast<QLabel *>(makeControl("CaleRA", foldersBox));
    struct Row { const char *text; QLabel *label; QPushButton *set, *clear; };
    r = 0;
    for (const Row &row : {Row{"Cale Server :", CaleServer, BitBtn1, BitBtn2},
                           Row{"Cale Salvari :", CaleSalvari, BitBtn3, BitBtn4},
                           Row{"Cale Data Reg.Agr. :", CaleRA, BitBtn6, BitBtn7}}) {
        fl->addWidget(caption(QLatin1String(row.text), foldersBox), r, 0);
        row.label->setMinimumWidth(160);
        // A long path does not widen the window; its tooltip shows it whole.
        row.label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        fl->addWidget(row.label, r, 1);
        fl->addWidget(row.set, r, 2);
        fl->addWidget(row.clear, r++, 3);
    }
    fl->setColumnStretch(1, 1);
    right->addWidget(foldersBox);
    columns->addLayout(right, 1);
    return scrolled(page, QStringLiteral("PGen"));
}

QWidget *TForm4::buildZonesPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Definirea zonelor"), page));
    auto *defaults = new QHBoxLayout;
    defaults->addWidget(caption(QStringLiteral("Zona implicita"), page));
    defaults->addWidget(makeControl("ComboBox2", page));
    defaults->addSpacing(24);
    defaults->addWidget(caption(QStringLiteral("Rangul implicit"), page));
    defaults->addWidget(makeControl("ComboBox3", page));
    defaults->addStretch();
    outer->addLayout(defaults);
    ExtDBGrid1 = new widgets::TExtDBGrid(page);
    ExtDBGrid1->setObjectName(QStringLiteral("ExtDBGrid1"));
    widgets::ApplyGridPreset(*ExtDBGrid1, widgets::GridPreset::ReadOnlyList);
    ExtDBGrid1->setGridOptions((ExtDBGrid1->GridOptions() | widgets::TDBGridBase::dgRowSelect)
                               & ~widgets::TDBGridBase::Options(widgets::TDBGridBase::dgEditing));
    ExtDBGrid1->setReadOnly(true);
    ExtDBGrid1->AddColumn(QStringLiteral("LOCALIT"), QStringLiteral("Localitatea"), 240);
    ExtDBGrid1->AddColumn(QStringLiteral("ZONA"), QStringLiteral("Zona"), 50);
    ExtDBGrid1->AddColumn(QStringLiteral("RANG"), QStringLiteral("Rangul"), 60);
    ExtDBGrid1->setDataSet(&ZoneQuery);
    outer->addWidget(ExtDBGrid1, 1);
    auto *b = new QHBoxLayout;
    AddBut = button("AddBut", QStringLiteral("Adauga"), page);
    ModBut = button("ModBut", QStringLiteral("Modifica"), page);
    DelBut = button("DelBut", QStringLiteral("Sterge"), page);
    CoduriBut = button("CoduriBut", QStringLiteral("Coduri clasificare"), page);
    b->addWidget(AddBut);
    b->addWidget(ModBut);
    b->addWidget(DelBut);
    b->addStretch();
    b->addWidget(CoduriBut);
    outer->addLayout(b);
    return scrolled(page, QStringLiteral("PdefZ"));
}

QWidget *TForm4::buildLandOutsidePage()
{
    static const char *categories[] = {"Teren arabil", "Pasuni - fanete", "Vie pe rod", "Vie pana la intrarea pe rod",
                                       "Livada pe rod", "Livada pana la intrarea pe rod",
                                       "Fond forestier sau alt teren cu vegetatie forestiera", "Teren de constructii",
                                       "Teren neproductiv", "Teren cu apa, fara amenajari piscicole",
                                       "Teren cu amenajari piscicole"};
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Impozit pentru terenul extravilan"), page));
    outer->addWidget(caption(QStringLiteral("Nivel impozit pe categorii  - lei / ha"), page));
    auto *g = new QGridLayout;
    g->addWidget(centred(QStringLiteral("Incadrare"), page), 0, 0);
    for (int k = 1; k <= 5; ++k) g->addWidget(centred(QStringLiteral("%1.").arg(k), page), 0, k);
    g->addWidget(caption(QStringLiteral("Zona"), page), 1, 0);
    g->addWidget(caption(QStringLiteral("Rang"), page), 2, 0);
    for (int k = 1; k <= 5; ++k) {
        g->addWidget(makeControl(QStringLiteral("TEZ%1").arg(k), page), 1, k, Qt::AlignCenter);
        g->addWidget(makeControl(QStringLiteral("TER%1").arg(k), page), 2, k, Qt::AlignCenter);
    }
    for (int c = 1; c <= 11; ++c) {
        g->addWidget(caption(QStringLiteral("%1. %2").arg(c).arg(QLatin1String(categories[c - 1])), page), c + 2, 0);
        for (int k = 0; k < 5; ++k)
            g->addWidget(makeControl(QStringLiteral("EC%1Z%2").arg(c).arg(QChar('A' + k)), page), c + 2, k + 1,
                         Qt::AlignCenter);
    }
    g->setColumnStretch(6, 1);
    outer->addLayout(g);
    auto *red = new QHBoxLayout;
    red->addWidget(caption(QStringLiteral("Reducere la plata integrala in avans"), page));
    red->addWidget(makeControl("ERED", page));
    red->addWidget(caption(QStringLiteral("%"), page));
    red->addStretch();
    auto *expl = button("Explicatii1", QStringLiteral("Explicatii"), page);
    connect(expl, &QPushButton::clicked, this, &TForm4::ExplicatiiClick);
    red->addWidget(expl);
    outer->addLayout(red);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag1"));
}

QWidget *TForm4::buildBuildingsPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Impozit pe cladiri"), page));
    outer->addWidget(caption(QStringLiteral("Cote stabilite prin H.C.L."), page));
    auto group = [&](const QString &title, const char *residential, const char *other) {
        auto *box = new QGroupBox(title, page);
        auto *g = new QGridLayout(box);
        int r = 0;
        for (const char *name : {residential, other}) {
            g->addWidget(caption(AdminSettings::instance().find(name)->caption, box), r, 0);
            g->addWidget(makeControl(name, box), r, 1);
            g->addWidget(caption(QStringLiteral("%"), box), r++, 2);
        }
        g->setColumnStretch(3, 1);
        return std::make_pair(box, g);
    };
    auto [pf, pfl] = group(QStringLiteral("PERSOANE FIZICE"), "CotaCRPF", "CotaCNPF");
    pfl->addWidget(makeControl("RataInfPFR", pf), 2, 0, 1, 4);
    pfl->addWidget(makeControl("RataInfPFN", pf), 3, 0, 1, 4);
    outer->addWidget(pf);
    auto [pj, pjl] = group(QStringLiteral("PERSOANE JURIDICE"), "CotaCRPJ", "CotaCNPJ");
    pjl->addWidget(makeControl("RataInfPJ", pj), 2, 0, 1, 4);
    auto *eval = new QHBoxLayout;
    eval->addWidget(caption(QStringLiteral("Reevaloarea se face la"), pj));
    eval->addWidget(makeControl("EvalPJAni", pj));
    eval->addWidget(caption(QStringLiteral("ani."), pj));
    eval->addStretch();
    pjl->addLayout(eval, 3, 0, 1, 4);
    outer->addWidget(pj);
    auto *maj = new QHBoxLayout;
    maj->addWidget(caption(QStringLiteral("La cladiri nerezidentiale se aplica majorare cf.HCL de"), page));
    maj->addWidget(makeControl("MajHCL", page));
    maj->addWidget(caption(QStringLiteral("%"), page));
    maj->addStretch();
    outer->addLayout(maj);
    auto *red = new QHBoxLayout;
    red->addWidget(caption(QStringLiteral("Reducere la plata integrala in avans"), page));
    red->addWidget(makeControl("RedC", page));
    red->addWidget(caption(QStringLiteral("%"), page));
    red->addStretch();
    outer->addLayout(red);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag2"));
}

QWidget *TForm4::buildLandInsidePage()
{
    static const char *categories[] = {"Teren arabil", "Pasune", "Faneata", "Vie",
                                       "Livada", "Neproductiv", "Padure", "Teren cu ape"};
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Impozit pe teren intravilan"), page));
    outer->addWidget(caption(QStringLiteral("Nivel impozit stabilit"), page));
    auto *g = new QGridLayout;
    for (int k = 1; k <= 6; ++k) g->addWidget(centred(QStringLiteral("%1.").arg(k), page), 0, k);
    g->addWidget(caption(QStringLiteral("Zona"), page), 1, 0);
    g->addWidget(caption(QStringLiteral("Rang"), page), 2, 0);
    for (int k = 1; k <= 6; ++k) {
        g->addWidget(makeControl(QStringLiteral("TIZ%1").arg(k), page), 1, k, Qt::AlignCenter);
        g->addWidget(makeControl(QStringLiteral("TIR%1").arg(k), page), 2, k, Qt::AlignCenter);
    }
    g->addWidget(caption(QStringLiteral("Curti cu constructii  - lei / mp"), page), 3, 0);
    for (int k = 0; k < 6; ++k)
        g->addWidget(makeControl(QStringLiteral("ICC%1").arg(QChar('A' + k)), page), 3, k + 1, Qt::AlignCenter);
    auto *other = centred(QStringLiteral("Alte categorii de folosinta  - lei / ha"), page);
    other->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->addWidget(other, 4, 0, 1, 7);
    for (int c = 1; c <= 8; ++c) {
        g->addWidget(caption(QStringLiteral("%1. %2").arg(c).arg(QLatin1String(categories[c - 1])), page), c + 4, 0);
        for (int k = 1; k <= 6; ++k)
            g->addWidget(makeControl(QStringLiteral("IA%1%2").arg(c).arg(k), page), c + 4, k, Qt::AlignCenter);
    }
    g->setColumnStretch(7, 1);
    outer->addLayout(g);
    auto *red = new QHBoxLayout;
    red->addWidget(caption(QStringLiteral("Reducere la plata integrala in avans"), page));
    red->addWidget(makeControl("IIRED", page));
    red->addWidget(caption(QStringLiteral("%"), page));
    red->addStretch();
    auto *expl = button("Explicatii2", QStringLiteral("Explicatii"), page);
    connect(expl, &QPushButton::clicked, this, &TForm4::ExplicatiiClick);
    red->addWidget(expl);
    outer->addLayout(red);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag4"));
}

QWidget *TForm4::buildVehiclesPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Impozit pe mijloacele de transport"), page));
    auto *g = new QGridLayout;
    g->addWidget(centred(QStringLiteral("Autoturisme si\nmotociclete - cmc"), page), 0, 0);
    g->addWidget(centred(QStringLiteral("Valoare impozit\ncalculat - lei"), page), 0, 1);
    struct Row { int n; const char *text; };
    static const Row cars[] = {{23, "cap. cil. pana in 200"}, {22, "cap. cil.   201 -   400"},
                               {21, "cap. cil.   401 -   600"}, {20, "cap. cil.   601 -   800"},
                               {19, "cap. cil.   801 - 1000"}, {18, "cap. cil. 1001 - 1200"},
                               {1, "cap. cil. 1201 - 1400"}, {2, "cap. cil. 1401 - 1600"},
                               {3, "cap. cil. 1601 - 1800"}, {4, "cap. cil. 1801 - 2000"},
                               {5, "cap. cil. 2001 - 2200"}, {6, "cap. cil. 2201 - 2400"},
                               {7, "cap. cil. 2401 - 2600"}, {8, "cap. cil. 2601 - 2800"},
                               {9, "cap. cil. 2801 - 3000"}, {10, "peste 3000 cmc (lei/200 cmc)"}};
    int r = 1;
    for (const Row &row : cars) {
        g->addWidget(caption(QLatin1String(row.text), page), r, 0);
        g->addWidget(makeControl(QStringLiteral("AUTO%1").arg(row.n), page), r++, 1);
    }
    g->setColumnMinimumWidth(2, 24);
    g->addWidget(centred(QStringLiteral("Impozit lei/200cmc"), page), 0, 4);
    static const Row others[] = {{11, "Alte autovehicule cu masa totala maxima\nautorizata de pana la 12 tone inclusiv,\n"
                                      "precum si autoturisme de\nteren din productia interna"},
                                 {12, "Autobuze, autocare, microbuze"},
                                 {13, "Tractoare inmatriculate"}};
    r = 1;
    for (const Row &row : others) {
        g->addWidget(caption(QLatin1String(row.text), page), r, 3);
        g->addWidget(makeControl(QStringLiteral("AUTO%1").arg(row.n), page), r++, 4);
    }
    g->addWidget(centred(QStringLiteral(" Remorci, semiremorci, rulote "), page), r + 1, 3, 1, 2);
    g->addWidget(centred(QStringLiteral("Masa totala max."), page), r + 2, 3);
    g->addWidget(centred(QStringLiteral("impozit - lei"), page), r + 2, 4);
    r += 3;
    static const Row trailers[] = {{14, "pana la 1 tona inclusiv"}, {15, "peste 1 tona - pana la 3 tone"},
                                   {16, "peste 3 tone - pana la 5 tone"}, {17, "peste 5 tone"}};
    for (const Row &row : trailers) {
        g->addWidget(caption(QLatin1String(row.text), page), r, 3);
        g->addWidget(makeControl(QStringLiteral("AUTO%1").arg(row.n), page), r++, 4);
    }
    g->setColumnStretch(5, 1);
    outer->addLayout(g);
    auto *red = new QHBoxLayout;
    red->addWidget(caption(QStringLiteral("Reducere la plata integrala in avans"), page));
    red->addWidget(makeControl("NumericEdit3", page));
    red->addWidget(caption(QStringLiteral("%"), page));
    red->addStretch();
    outer->addLayout(red);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag5"));
}

QWidget *TForm4::buildUnregisteredPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Auto neinmatriculate"), page));
    auto *g = new QGridLayout;
    struct Row { const char *name, *unit, *hint; };
    int r = 0;
    for (const Row &row : {Row{"VN1", "Tarif lei/200 cmc", "Intre 2 si 4 lei / 200 cmc sau fractiune."},
                           Row{"VN2", "Tarif lei/200 cmc", "Intre 4 si 6 lei / 200 cmc sau fractiune."},
                           Row{"VN3", "Tarif lei/buc.", "Intre 50 si 150 lei/an."}}) {
        g->addWidget(caption(AdminSettings::instance().find(row.name)->caption, page), r, 0);
        QWidget *e = makeControl(row.name, page);
        e->setToolTip(QLatin1String(row.hint));
        g->addWidget(e, r, 1);
        g->addWidget(caption(QLatin1String(row.unit), page), r++, 2);
    }
    g->setColumnStretch(3, 1);
    outer->addLayout(g);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag6"));
}

QWidget *TForm4::buildOtherFeesPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Alte taxe"), page));
    auto *g = new QGridLayout;
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("Alte%1").arg(n);
        g->addWidget(caption(AdminSettings::instance().find(name)->caption, page), n - 1, 0);
        g->addWidget(makeControl(name, page), n - 1, 1);
    }
    g->setColumnStretch(2, 1);
    outer->addLayout(g);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag7"));
}

QWidget *TForm4::buildHeavyPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Mijloace de transport peste 12 t"), page));
    auto *g = new QGridLayout;
    g->addWidget(centred(QStringLiteral("Impozit - lei"), page), 0, 1, 1, 2);
    g->addWidget(centred(QStringLiteral("Cu sistem de\nde suspensie\npneumatic"), page), 1, 1);
    g->addWidget(centred(QStringLiteral("Fara suspensie\npneumatica"), page), 1, 2);
    struct Row { int n; const char *text; const char *group; };
    static const Row rows[] = {
        {1, "Masa peste 12 tone, dar nu mai mult de 13 tone", "Vehicule cu doua axe"},
        {2, "Masa peste 13 tone, dar nu mai mult de 14 tone", nullptr},
        {3, "Masa peste 14 tone, dar nu mai mult de 15 tone", nullptr},
        {4, "Masa peste 15 tone", nullptr},
        {5, "Masa peste 15 tone, dar nu mai mult de 17 tone", "Vehicule cu trei axe"},
        {6, "Masa peste 17 tone, dar nu mai mult de 19 tone", nullptr},
        {7, "Masa peste 19 tone, dar nu mai mult de 21 tone", nullptr},
        {8, "Masa peste 21 tone, dar nu mai mult de 23 tone", nullptr},
        {9, "Masa peste 23 tone, dar nu mai mult de 25 tone", nullptr},
        {10, "Masa peste 25 tone", nullptr},
        {11, "Masa peste 23 tone, dar nu mai mult de 25 tone", "Vehicule cu patru axe"},
        {12, "Masa peste 25 tone, dar nu mai mult de 27 tone", nullptr},
        {13, "Masa peste 27 tone, dar nu mai mult de 29 tone", nullptr},
        {14, "Masa peste 29 tone, dar nu mai mult de 31 tone", nullptr},
        {15, "Masa peste 31 tone", nullptr}};
    int r = 2;
    for (const Row &row : rows) {
        if (row.group) g->addWidget(centred(QLatin1String(row.group), page), r++, 0, Qt::AlignLeft);
        g->addWidget(caption(QLatin1String(row.text), page), r, 0);
        g->addWidget(makeControl(QStringLiteral("G%1A").arg(row.n), page), r, 1, Qt::AlignCenter);
        g->addWidget(makeControl(QStringLiteral("G%1B").arg(row.n), page), r++, 2, Qt::AlignCenter);
    }
    g->setColumnStretch(3, 1);
    outer->addLayout(g);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag8"));
}

QWidget *TForm4::buildCombinationsPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Combinatii autovehicule marfa peste 12 tone"), page));
    // Two columns of groups, each with its own heading row.
    auto *columns = new QHBoxLayout;
    QGridLayout *grids[2] = {new QGridLayout, new QGridLayout};
    for (QGridLayout *g : grids) {
        g->addWidget(centred(QStringLiteral("Axa motoare\ncu suspensie\npneumatica"), page), 0, 1);
        g->addWidget(centred(QStringLiteral("Axa motoare\nfara suspensie\npneumatica"), page), 0, 2);
        g->setRowStretch(40, 1);
        g->setHorizontalSpacing(10);   // the two headings apart
        columns->addLayout(g);
    }
    columns->addStretch();
    struct Group { const char *title; int from, to; const char *limits[8]; };
    static const Group groups[] = {
        {"Vehicule cu 2+1 axe", 1, 8,
         {"peste 12 t, dar nu mai mult de 14 t", "peste 14 t, dar nu mai mult de 16 t",
          "peste 16 t, dar nu mai mult de 18 t", "peste 18 t, dar nu mai mult de 20 t",
          "peste 20 t, dar nu mai mult de 22 t", "peste 22 t, dar nu mai mult de 23 t",
          "peste 23 t, dar nu mai mult de 25 t", "peste 25 t"}},
        {"Vehicule cu 2+2 axe", 9, 16,
         {"peste 23 t, dar nu mai mult de 25 t", "peste 25 t, dar nu mai mult de 26 t",
          "peste 26 t, dar nu mai mult de 28 t", "peste 28 t, dar nu mai mult de 29 t",
          "peste 29 t, dar nu mai mult de 31 t", "peste 31 t, dar nu mai mult de 33 t",
          "peste 33 t, dar nu mai mult de 36 t", "peste 36 t"}},
        {"Vehicule cu 2+3 axe", 17, 18, {"peste 36 t, dar nu mai mult de 38 t", "peste 38 t"}},
        {"Vehicule cu 3+2 axe", 19, 21,
         {"peste 36 t, dar nu mai mult de 38 t", "peste 38 t, dar nu mai mult de 40 t", "peste 40 t"}},
        {"Vehicule cu 3+3 axe", 22, 24,
         {"peste 36 t, dar nu mai mult de 38 t", "peste 38 t, dar nu mai mult de 40 t", "peste 40 t"}}};
    int rows[2] = {1, 1};
    for (const Group &grp : groups) {
        QGridLayout *g = grids[grp.from < 17 ? 0 : 1];
        int &r = rows[grp.from < 17 ? 0 : 1];
        g->addWidget(centred(QLatin1String(grp.title), page), r++, 0, Qt::AlignLeft);
        for (int n = grp.from; n <= grp.to; ++n) {
            g->addWidget(caption(QStringLiteral("Masa ") + QLatin1String(grp.limits[n - grp.from]), page), r, 0);
            g->addWidget(makeControl(QStringLiteral("GC%1A").arg(n), page), r, 1, Qt::AlignCenter);
            g->addWidget(makeControl(QStringLiteral("GC%1B").arg(n), page), r++, 2, Qt::AlignCenter);
        }
    }
    outer->addLayout(columns);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag9"));
}

QWidget *TForm4::buildWaterPage()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(heading(QStringLiteral("Mijloace de transport pe apa"), page));
    auto *g = new QGridLayout;
    g->addWidget(centred(QStringLiteral("Impozit - lei"), page), 0, 1);
    struct Row { int n; const char *text; const char *before; };
    static const Row rows[] = {
        {1, "1. Luntre, barci fara motor, scutere de apa, folosite\npentru uz si agrement personal", nullptr},
        {2, "2. Barci fara motor, folosite in alte scopuri", nullptr},
        {3, "3. Barci cu motor", nullptr},
        {4, "4. Nave de sport si agrement", nullptr},
        {5, "5. Scutere de apa", nullptr},
        {6, "a) Pana la 500 CP inclusiv", "6. Remorchere si impingatoare"},
        {7, "b) Peste 500 CP, dar nu peste 2.000 CP", nullptr},
        {8, "c) Peste 2.000 CP, dar nu peste 4.000 CP", nullptr},
        {9, "d) Peste 4.000 CP", nullptr},
        {10, "7. Vapoare - pt.fiecare tdw sau fractiune din acesta", nullptr},
        {11, "a) Cu cap.de incarcare pana la 1.500 t inclusiv", "8. Ceamuri, slepuri si barje fluviale:"},
        {12, "b) Cu cap.de incarcare peste 1.500 t, dar nu peste 3.000 t", nullptr},
        {13, "c) Cu capacitate de incarcare de peste 3.000 tone", nullptr}};
    int r = 1;
    for (const Row &row : rows) {
        if (row.before) g->addWidget(caption(QLatin1String(row.before), page), r++, 0);
        g->addWidget(caption(QLatin1String(row.text), page), r, 0);
        g->addWidget(makeControl(QStringLiteral("APA%1").arg(row.n), page), r++, 1);
    }
    g->setColumnStretch(2, 1);
    outer->addLayout(g);
    outer->addStretch();
    return scrolled(page, QStringLiteral("Pag10"));
}

} // namespace app
