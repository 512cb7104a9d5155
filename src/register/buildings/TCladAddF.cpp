// The building dialog.
#include "register/buildings/TCladAddF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "platform/Clock.h"
#include "register/buildings/BuildingDefaults.h"
#include "register/buildings/BuildingStore.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reg {

namespace {

// Shows one modal dialog for adding or changing a building and moves the values between its
// widgets and the BuildingForm in m_form. writeForm fills the widgets from the form and readForm
// goes the other way; the save button reads, checks and writes back before it closes. Four stacked
// pages cover owner kind and building use, and TipC1Change picks the visible one. The dialog is
// created once and reused, so it has to be prepared before each showing, either by the caller or
// by Execute. Callers take the result from the form.
const QStringList Destinations = {"Cladire", "Cladire-Anexa", "Subsol, Demisol, Mansarda locuita",
                                  "Subsol, Demisol, Mansarda nelocuita"};
// The form holds the combo index, not the text, so the order of these entries and of the
// destinations carries meaning and must not be changed for looks.
const QStringList Materials = {
    "beton, caramida arsa sau orice material rezultat prin tratament termic/chimic",
    "lemn, piatra naturala, valatuci, caramida nearsa sau orice material netratat termic/chimic"};
// Here the form holds the text itself; writeForm turns it back into an index with indexOf.
const QStringList NuDa = {"NU", "DA"};

QComboBox *combo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// A date typed with dots or as eight digits; anything else gets the
// balloon at the field (the dialog base) and stays as typed.
widgets::TDateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *d = new widgets::TDateEdit(parent);
    d->setObjectName(name);
    // The sample has one digit more than a date needs, and the 40 pixels leave room for the rest
    // of the control.
    d->setFixedWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
    return d;
}

widgets::TNumericF *number(const QString &name, int digits, int decimals, QWidget *parent)
{
    auto *n = new widgets::TNumericF(parent);
    n->setObjectName(name);
    n->setMaskInt(digits);
    n->setMaskZec(decimals);
    // As wide as the longest value it takes, not the whole row.
    const QString widest(std::abs(digits) + (decimals ? decimals + 1 : 0) + 1, '9');
    // The sample is made of nines: whole digits, decimals with their separator, and one spare. A
    // field of 8 and 2 gives 8 + 3 + 1 = 12 nines, a year of 4 and 0 gives 5.
    n->setFixedWidth(n->fontMetrics().horizontalAdvance(widest) + 16);
    return n;
}

QString numberText(long double v) { return core::floatText(v); }

} // namespace

// Builds all widgets first and connects the signals last, so that filling the combos does not run
// handlers that touch widgets not yet created.
TCladAddF::TCladAddF(QWidget *parent) : DialogBase(parent)
{
    setObjectName("CladAddF");
    setWindowTitle("Cladiri");
    auto *main = new QVBoxLayout(this);
    TitluT = addTitle(main, QString());
    TitluT->setObjectName("TitluT");
    auto *top = new QFormLayout;
    TipC1 = combo("TipC1", {"REZIDENTIALA", "NEREZIDENTIALA", "MIXTA"}, this);
    top->addRow("Clasificarea Cladirii", TipC1);
    Adresa = new QLineEdit(this);
    Adresa->setObjectName("Adresa");
    Adresa->setMaxLength(80);
    top->addRow("Adresa", Adresa);
    main->addLayout(top);
    MixtPanel = new QWidget(this);
    MixtPanel->setObjectName("MixtPanel");
    auto *mixt = new QFormLayout(MixtPanel);
    TipC2 = combo("TipC2", {"REZIDENTIAL", "NEREZIDENTIAL"}, MixtPanel);
    // Entry 0 stands for no building; readForm and writeForm both rely on it staying first.
    IDManual = combo("IDManual", {"nu exista in lista"}, MixtPanel);
    mixt->addRow("- Suprafata este folosita in scop", TipC2);
    mixt->addRow("apartinand cladirii cu ID", IDManual);
    main->addWidget(MixtPanel);

    Pages = new QStackedWidget(this);
    Pages->setObjectName("PageControl1");
    // Both natural-person pages have the same common fields, held in arrays by page number. The
    // non-residential one gets its valuation rows added below.
    for (int k = 0; k < 2; ++k) Pages->addWidget(naturalPage(k));
    PFR = Pages->widget(0);
    PFN = Pages->widget(1);
    // The cast holds only as long as naturalPage gives its page a QFormLayout.
    auto *pfnForm = static_cast<QFormLayout *>(PFN->layout());
    DataEval2 = dateEdit("DataEval2", PFN);
    ValoareN2 = number("ValoareN2", 8, 2, PFN);
    ActAgr2 = combo("ActAgr2", NuDa, PFN);
    Neeval2 = new QCheckBox("Nu este evaluata", PFN);
    Neeval2->setObjectName("Neeval2");
    pfnForm->addRow("Data evaluarii", DataEval2);
    pfnForm->addRow("Valoarea evaluata - lei", ValoareN2);
    pfnForm->addRow("Se desfasoara activitate agricola", ActAgr2);
    pfnForm->addRow(Neeval2);

    PJR = new QWidget;
    PJR->setObjectName("PJR");
    auto *pjr = new QFormLayout(PJR);
    DataEval3 = dateEdit("DataEval3", PJR);
    ValoareJR3 = number("ValoareJR3", 8, 2, PJR);
    // Destinatie has one combo per page: 0 and 1 are filled in naturalPage, 2 and 3 belong to the
    // company pages.
    Destinatie[2] = combo("Destinatie3", Destinations, PJR);
    pjr->addRow("Data evaluarii", DataEval3);
    pjr->addRow("Valoarea evaluata - lei", ValoareJR3);
    pjr->addRow("Destinatia cladirii", Destinatie[2]);
    Pages->addWidget(PJR);
    PJN = new QWidget;
    PJN->setObjectName("PJN");
    auto *pjn = new QFormLayout(PJN);
    DataEval4 = dateEdit("DataEval4", PJN);
    ValoareN4 = number("ValoareN4", 8, 2, PJN);
    ActAgr4 = combo("ActAgr4", NuDa, PJN);
    Destinatie[3] = combo("Destinatie4", Destinations, PJN);
    pjn->addRow("Data evaluarii", DataEval4);
    pjn->addRow("Valoarea evaluata - lei", ValoareN4);
    pjn->addRow("Se desfasoara activitate agricola", ActAgr4);
    pjn->addRow("Destinatia cladirii", Destinatie[3]);
    Pages->addWidget(PJN);
    main->addWidget(Pages);

    auto *dates = new QFormLayout;
    DataDob = dateEdit("DataDob", this);
    DataIn = dateEdit("DataIn", this);
    ObsIn = new QLineEdit(this);
    ObsIn->setObjectName("ObsIn");
    ObsIn->setMaxLength(120);
    DataVanzC = new QCheckBox("Instrainata la data de", this);
    DataVanzC->setObjectName("DataVanzC");
    DataVanz = dateEdit("DataVanz", this);
    DataOut = dateEdit("DataOut", this);
    ObsOut = new QLineEdit(this);
    ObsOut->setObjectName("ObsOut");
    ObsOut->setMaxLength(120);
    DataOutLab = new QLabel("Iesita din evidenta la data de", this);
    ObsOutLab = new QLabel("Document / Obs.", this);
    dates->addRow("Dobandita la data de", DataDob);
    dates->addRow("Luata in evidenta la data de", DataIn);
    dates->addRow("Document / Obs.", ObsIn);
    dates->addRow(DataVanzC, DataVanz);
    dates->addRow(DataOutLab, DataOut);
    dates->addRow(ObsOutLab, ObsOut);
    main->addLayout(dates);

    addButtonRow(main, "&Memoreaza", MBut1, CloseBut);
    MBut1->setObjectName("MBut1");

    connect(TipC1, &QComboBox::currentIndexChanged, this, [this] { TipC1Change(); });
    // The second combo matters only for a mixed building, but the same handler reads both.
    connect(TipC2, &QComboBox::currentIndexChanged, this, [this] { TipC1Change(); });
    connect(Neeval2, &QCheckBox::toggled, this, [this] { Neeval2Click(); });
    connect(DataVanzC, &QCheckBox::toggled, this, [this] { DataVanzCClick(); });
    connect(MBut1, &QPushButton::clicked, this, [this] { MBut1Click(); });
    Pages->setCurrentIndex(0);
    // The box starts unticked and so sends no toggled signal; the call hides the sale fields for
    // the first showing.
    DataVanzCClick();
}

// Object names end in k + 1, so page 0 has Destinatie1 and Zona1, page 1 has Destinatie2 and
// Zona2. MBut1Click looks a faulty field up by such a name, so a rename here must be matched in
// the form's check.
QWidget *TCladAddF::naturalPage(int k)
{
    auto *page = new QWidget;
    page->setObjectName(k == 0 ? "PFR" : "PFN");
    auto *f = new QFormLayout(page);
    const QString n = QString::number(k + 1);
    Destinatie[k] = combo("Destinatie" + n, Destinations, page);
    Apt8[k] = new QCheckBox("Situata in bloc cu mai mult de 3 niveluri si 8 apartamente", page);
    Apt8[k]->setObjectName("Apt8" + n);
    Zona[k] = combo("Zona" + n, ZoneItems(), page);
    Rang[k] = combo("Rang" + n, RankItems(), page);
    SuprafD[k] = number("SuprafD" + n, 8, 2, page);
    Anul[k] = number("Anul" + n, 4, 0, page);
    CodMat[k] = combo("CodMat" + n, Materials, page);
    CuUtil[k] = combo("CuUtil" + n, NuDa, page);
    f->addRow("Destinatia cladirii", Destinatie[k]);
    f->addRow(Apt8[k]);
    f->addRow("Zona", Zona[k]);
    f->addRow("Rangul", Rang[k]);
    f->addRow("Suprafata desfasurata - mp", SuprafD[k]);
    f->addRow("Anul finalizarii constructiei", Anul[k]);
    f->addRow("Materialul constructiei", CodMat[k]);
    f->addRow("Cu instalatii de apa, canalizare, electrice si incalzire (cumulativ)", CuUtil[k]);
    return page;
}

TCladAddF &TCladAddF::instance(QWidget *parent)
{
    // The pointer turns null by itself when the dialog is destroyed, for instance together with
    // its parent, and the next call builds a new one. While the dialog lives, the parent passed in
    // is ignored.
    static QPointer<TCladAddF> dialog;
    if (!dialog) dialog = new TCladAddF(parent);
    return *dialog;
}

void TCladAddF::PrepareFor(qint64 ownerKey, const QString &personType)
{
    // Both values are set before Prepare, which reads the owner for the id list and the person
    // type for the form.
    m_owner = ownerKey;
    m_form.individual = personType == QLatin1String("FIZICA");
    Prepare();
}

void TCladAddF::Prepare()
{
    const bool individual = m_form.individual;
    const BuildingDefaults defaults = BuildingDefaults::fromSettings();
    m_form.prepare(individual, defaults.zone, defaults.rank, platform::Clock::today(), core::FiscalYear.toInt());
    // Rebuilt at each preparation because the ids belong to one owner. It must be done before
    // writeForm, which searches this list for the form's id.
    IDManual->clear();
    IDManual->addItem("nu exista in lista");
    for (qint64 id : BuildingStore::mixedIds(m_owner)) IDManual->addItem(QString::number(id));
    writeForm();
}

void TCladAddF::LoadRow(const records::BuildingRow &row)
{
    m_form.load(row);
    writeForm();
}

bool TCladAddF::Execute(const QString &title, qint64 ownerKey, const QString &personType, bool clearFirst)
{
    // Cleared at each run, since the dialog is reused and would otherwise still report the
    // previous save after a cancel.
    m_ok = false;
    TitluT->setText(title);
    m_owner = ownerKey;
    m_form.individual = personType == QLatin1String("FIZICA");
    // Adding starts from a fresh form; changing passes false to keep the row put in by LoadRow.
    if (clearFirst) Prepare();
    // The person type may have been set just above without a new writeForm, so the page is chosen
    // again before showing.
    TipC1Change();
    exec();
    return m_ok;
}

void TCladAddF::TipC1Change()
{
    MixtPanel->setVisible(TipC1->currentIndex() == 2);
    // For a mixed building the use of the part decides, otherwise the class of the building. TipC1
    // at 2 with TipC2 at 1 is non-residential: PFN for a natural person, PJN for a company.
    const bool residential = TipC1->currentIndex() == 2 ? TipC2->currentIndex() == 0 : TipC1->currentIndex() == 0;
    Pages->setCurrentWidget(m_form.individual ? (residential ? PFR : PFN) : (residential ? PJR : PJN));
}

void TCladAddF::Neeval2Click()
{
    // Disabled valuation fields keep their contents, and the date check in MBut1Click skips a
    // disabled date.
    DataEval2->setEnabled(!Neeval2->isChecked());
    ValoareN2->setEnabled(!Neeval2->isChecked());
}

void TCladAddF::DataVanzCClick()
{
    const bool on = DataVanzC->isChecked();
    // The two labels are listed as well because hiding a field does not hide a label passed to the
    // layout as a widget. The tick box itself stays visible as the row's label.
    for (QWidget *w :
         {static_cast<QWidget *>(DataVanz), static_cast<QWidget *>(DataOut), static_cast<QWidget *>(ObsOut),
          static_cast<QWidget *>(DataOutLab), static_cast<QWidget *>(ObsOutLab)})
        w->setVisible(on);
}

void TCladAddF::readForm()
{
    BuildingForm &f = m_form;
    f.tipC1 = TipC1->currentIndex();
    f.tipC2 = TipC2->currentIndex();
    // Entry 0 gives id 0, meaning none; the others are ids written as digits.
    f.idManual = IDManual->currentIndex() > 0 ? IDManual->currentText().toLongLong() : 0;
    f.adresa = Adresa->text();
    // Both natural-person pages are read, whichever one is showing, and the company fields too, so
    // the form mirrors the whole dialog.
    for (int k = 0; k < 2; ++k) {
        BuildingForm::NaturalPage &p = f.pf[k];
        p.destinatie = Destinatie[k]->currentIndex();
        p.apt8 = Apt8[k]->isChecked();
        p.zona = Zona[k]->currentText();
        p.rang = Rang[k]->currentIndex();
        p.suprafd = SuprafD[k]->Value();
        p.anul = int(Anul[k]->Value());
        p.codmat = CodMat[k]->currentIndex();
        p.cuutil = CuUtil[k]->currentText();
    }
    f.dataEval2 = DataEval2->date();
    f.valoareN2 = ValoareN2->Value();
    f.actAgr2 = ActAgr2->currentText();
    f.neeval2 = Neeval2->isChecked();
    f.destinatie3 = Destinatie[2]->currentIndex();
    f.dataEval3 = DataEval3->date();
    f.valoareJR3 = ValoareJR3->Value();
    f.destinatie4 = Destinatie[3]->currentIndex();
    f.dataEval4 = DataEval4->date();
    f.valoareN4 = ValoareN4->Value();
    f.actAgr4 = ActAgr4->currentText();
    f.dataDob = DataDob->date();
    f.dataIn = DataIn->date();
    f.obsIn = ObsIn->text();
    f.sold = DataVanzC->isChecked();
    f.dataVanz = DataVanz->date();
    f.dataOut = DataOut->date();
    f.obsOut = ObsOut->text();
}

void TCladAddF::writeForm()
{
    const BuildingForm &f = m_form;
    // Setting these two combos would run TipC1Change halfway through the filling. The blockers
    // last until the method returns, which is why TipC1Change is called by hand at the end.
    const QSignalBlocker b1(TipC1), b2(TipC2);
    TipC1->setCurrentIndex(f.tipC1);
    TipC2->setCurrentIndex(f.tipC2);
    const int mixed = IDManual->findText(QString::number(f.idManual));
    // An id missing from the owner's list (findText gives -1) falls back to entry 0, and so does a
    // form without an id.
    IDManual->setCurrentIndex(f.idManual > 0 && mixed > 0 ? mixed : 0);
    Adresa->setText(f.adresa);
    for (int k = 0; k < 2; ++k) {
        const BuildingForm::NaturalPage &p = f.pf[k];
        Destinatie[k]->setCurrentIndex(p.destinatie);
        Apt8[k]->setChecked(p.apt8);
        Zona[k]->setCurrentIndex(Zona[k]->findText(p.zona));
        // A rank outside the list leaves the combo without a selection.
        Rang[k]->setCurrentIndex(p.rang >= 0 && p.rang < Rang[k]->count() ? p.rang : -1);
        SuprafD[k]->setText(numberText(p.suprafd));
        Anul[k]->setText(QString::number(p.anul));
        CodMat[k]->setCurrentIndex(p.codmat);
        // A text other than NU or DA gives -1 and leaves nothing selected.
        CuUtil[k]->setCurrentIndex(NuDa.indexOf(p.cuutil));
    }
    // An invalid valuation date is replaced by 30 December 1899 before it reaches the field. The
    // three valuation dates are treated this way; the acquisition, entry, sale and exit dates are
    // passed on as they are.
    DataEval2->setDate(f.dataEval2.isValid() ? f.dataEval2 : QDate(1899, 12, 30));
    ValoareN2->setText(numberText(f.valoareN2));
    ActAgr2->setCurrentIndex(NuDa.indexOf(f.actAgr2));
    Neeval2->setChecked(f.neeval2);
    // setChecked sends toggled only when the state changes, so the handler is called directly to
    // bring the fields in line in either case. The same goes for DataVanzCClick below.
    Neeval2Click();
    Destinatie[2]->setCurrentIndex(f.destinatie3);
    DataEval3->setDate(f.dataEval3.isValid() ? f.dataEval3 : QDate(1899, 12, 30));
    ValoareJR3->setText(numberText(f.valoareJR3));
    Destinatie[3]->setCurrentIndex(f.destinatie4);
    DataEval4->setDate(f.dataEval4.isValid() ? f.dataEval4 : QDate(1899, 12, 30));
    ValoareN4->setText(numberText(f.valoareN4));
    ActAgr4->setCurrentIndex(NuDa.indexOf(f.actAgr4));
    DataDob->setDate(f.dataDob);
    DataIn->setDate(f.dataIn);
    ObsIn->setText(f.obsIn);
    DataVanzC->setChecked(f.sold);
    DataVanzCClick();
    DataVanz->setDate(f.dataVanz);
    DataOut->setDate(f.dataOut);
    ObsOut->setText(f.obsOut);
    TipC1Change();
}

void TCladAddF::MBut1Click()
{
    for (widgets::TDateEdit *d : {DataEval2, DataEval3, DataEval4, DataDob, DataIn, DataVanz, DataOut}) {
        // Only dates the user can reach are tested. isVisibleTo is false for fields on the stacked
        // pages not showing and for sale dates hidden by an unticked box, and a ticked Neeval2
        // disables DataEval2. Otherwise a field out of sight could block saving.
        if (!d->hasDate() && d->isEnabled() && d->isVisibleTo(this)) {
            ShowProblem(QStringLiteral("Data incorecta!"), d);
            return;
        }
    }
    // Read only once the dates in use have passed, so m_form is not touched by the early return
    // above.
    readForm();
    const BuildingDefaults defaults = BuildingDefaults::fromSettings();
    const std::optional<InputProblem> p =
        m_form.check(platform::Clock::today(), core::FiscalYear.toInt(), defaults.zone, defaults.rank);
    if (p) {
        // The widgets are refilled from the form after the check, on failure as on success, so
        // that what is shown and what m_form holds agree. This comes before ShowProblem, which
        // needs the faulty field on its final page.
        writeForm();
        ShowProblem(p->message, findChild<QWidget *>(p->control));
        return;
    }
    writeForm();
    // Set on this path alone; any other way of closing the dialog leaves Execute returning false.
    m_ok = true;
    accept();
}

} // namespace reg
