// The in-year debit dialog.
#include "register/fees/TAddImpozit.h"
#include "core/AdminSettings.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "platform/Clock.h"
#include "platform/Dates.h"
#include "register/nomenclators/TFClasificare.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include "core/TownHallSettings.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace reg {

namespace debit = records::debit;

namespace {

// Edits one in-year debit and turns the controls into a DebitRow, without storing it. The chosen
// tax selects the detail page, and the category decides whether a quantity is required. Prepare or
// LoadDebit fills the fields before Execute shows the dialog; MemoButClick then checks them and
// writes the cleaned values back into the controls. debitRow() reads those controls through the
// positional text list of BuildDebitRow, so it is meant to follow an accepted Execute. The amount
// is typed without a sign and gets it from the category when the row is built.
const QString Explanation = QStringLiteral(
    "   Deoarece cladirile dobandite sau instrainate in cursul anul se iau in evidenta incepand cu anul urmator, "
    "pentru a opera dobandirea sau instrainarea unui imobil, procedati astfel:            - VANZARI/DEMOLARI:  "
    "mergeti la Cladiri, selectati cladirea care se instraineaza, apasati Modifica cladire si treceti Data "
    "instrainarii (de pe doc.justificativ) si Data iesirii din evidenta     - CUMPARARI/CONSTRUIRI: mergeti la "
    "Cladiri si Adaugati cladirea, cu DATA luarii in evidenta data de azi. Daca acea cladire a fost operata ca "
    "Vanduta la alt ROL, o puteti lua automat de la butonul Cumparare cladire.");

widgets::TNumericF *number(const QString &name, int digits, int decimals, QWidget *parent)
{
    auto *n = new widgets::TNumericF(parent);
    n->setObjectName(name);
    n->setMaskInt(digits);
    n->setMaskZec(decimals);
    return n;
}

QComboBox *list(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// Used both by the check of the outside area and by the row builder, so the value tested and the
// value stored are converted in the same way.
Currency quantity(const widgets::TNumericF *n) { return Currency::fromText(core::floatText(n->Value())); }

} // namespace

TAddImpozit::TAddImpozit(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("AddImpozit"));
    setWindowTitle(QStringLiteral("Impozite"));
    auto *main = new QVBoxLayout(this);
    Label2 = addTitle(main, QStringLiteral("Vanzari / cumparari"));
    auto *form = new QFormLayout;
    DINDATA = new widgets::TDateEdit(this);
    DINDATA->setObjectName(QStringLiteral("DINDATA"));
    ImpozitBox = list(QStringLiteral("ImpozitBox"), debit::Taxes(), this);
    CategBox = list(QStringLiteral("CategBox"), debit::Categories(), this);
    Label18 = new QLabel(QStringLiteral("BD"), this);
    Label18->setObjectName(QStringLiteral("Label18"));
    auto *categ = new QWidget(this);
    auto *ch = new QHBoxLayout(categ);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(CategBox, 1);
    ch->addWidget(Label18);
    Nr = number(QStringLiteral("Nr"), 10, 0, this);
    DOCJUS = new QLineEdit(this);
    DOCJUS->setObjectName(QStringLiteral("DOCJUS"));
    DOCJUS->setMaxLength(50);
    SUMA = number(QStringLiteral("SUMA"), 10, 0, this);
    auto *suma = new QWidget(this);
    auto *sh = new QHBoxLayout(suma);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->addWidget(SUMA);
    sh->addWidget(new QLabel(QStringLiteral("lei"), this));
    sh->addStretch(1);
    form->addRow(QStringLiteral("Din data de"), DINDATA);
    form->addRow(QStringLiteral("Denumire impozit"), ImpozitBox);
    form->addRow(QStringLiteral("Categoria"), categ);
    auto *doc = new QLabel(QStringLiteral("Doc. justificativ"), this);
    doc->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addRow(doc);
    form->addRow(QStringLiteral("Numarul"), Nr);
    form->addRow(QStringLiteral("Explicatii"), DOCJUS);
    form->addRow(QStringLiteral("Valoare debit"), suma);
    main->addLayout(form);

    auto *details = new QGroupBox(QStringLiteral("Detalii"), this);
    auto *dl = new QVBoxLayout(details);
    // The pages are added below in the order of debit::Tax, because ImpozitBoxChange uses the
    // index of the chosen tax as the page index. A new tax needs its page at the same position.
    PageControl1 = new QStackedWidget(details);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    dl->addWidget(PageControl1);
    main->addWidget(details);
    // Buildings: the explanation.
    {
        auto *p = new QWidget(this);
        auto *l = new QVBoxLayout(p);
        CladExplic = new QLabel(Explanation, p);
        CladExplic->setObjectName(QStringLiteral("CladExplic"));
        CladExplic->setWordWrap(true);
        CladExplic->setMaximumWidth(460);
        l->addWidget(CladExplic);
        l->addStretch(1);
        PageControl1->addWidget(p);
    }
    // Land inside.
    {
        auto *p = new QWidget(this);
        auto *f = new QFormLayout(p);
        TICategBox = list(QStringLiteral("TICategBox"), debit::LandInsideCategories(), p);
        // Inside land has five zones and outside land four; Prepare sets both lists with one
        // index, which must therefore exist in the shorter one.
        Zona3 = list(QStringLiteral("Zona3"), {"A", "B", "C", "D", "E"}, p);
        Supraf3 = number(QStringLiteral("Supraf3"), 9, 4, p);
        UMLab = new QLabel(QStringLiteral("mp"), p);
        UMLab->setObjectName(QStringLiteral("UMLab"));
        auto *w = new QWidget(p);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(Supraf3);
        h->addWidget(UMLab);
        h->addStretch(1);
        f->addRow(QStringLiteral("Categoria"), TICategBox);
        f->addRow(QStringLiteral("Zona"), Zona3);
        f->addRow(QStringLiteral("Suprafata -"), w);
        PageControl1->addWidget(p);
    }
    // Land outside.
    {
        auto *p = new QWidget(this);
        auto *f = new QFormLayout(p);
        TECategBox = list(QStringLiteral("TECategBox"), debit::LandOutsideCategories(), p);
        Zona4 = list(QStringLiteral("Zona4"), {"A", "B", "C", "D"}, p);
        Supraf4 = number(QStringLiteral("Supraf4"), 9, 4, p);
        f->addRow(QStringLiteral("Categoria"), TECategBox);
        f->addRow(QStringLiteral("Zona"), Zona4);
        f->addRow(QStringLiteral("Suprafata - ha"), Supraf4);
        PageControl1->addWidget(p);
    }
    // Vehicles.
    {
        auto *p = new QWidget(this);
        auto *f = new QFormLayout(p);
        QStringList rows;
        // The list keeps the order of VehicleRows(), so the current index of ITMCategBox serves
        // directly as an index into that table.
        for (const debit::VehicleRow &r : debit::VehicleRows()) rows << r.text;
        ITMCategBox = list(QStringLiteral("ITMCategBox"), rows, p);
        Capac = number(QStringLiteral("Capac"), 5, 0, p);
        UM5 = new QLabel(QStringLiteral("cmc"), p);
        UM5->setObjectName(QStringLiteral("UM5"));
        BucE = number(QStringLiteral("BucE"), 2, 0, p);
        auto *w = new QWidget(p);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(Capac);
        h->addWidget(UM5);
        h->addStretch(1);
        // Kept as members, unlike the other row captions, because ITMCategBoxChange hides them
        // together with their fields.
        CapacL = new QLabel(QStringLiteral("Capacitatea"), p);
        BucL = new QLabel(QStringLiteral("Bucati"), p);
        f->addRow(QStringLiteral("Categoria"), ITMCategBox);
        f->addRow(CapacL, w);
        f->addRow(BucL, BucE);
        PageControl1->addWidget(p);
    }

    auto *row = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Coduri clasificare"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    row->addWidget(Button2);
    row->addStretch(1);
    main->addLayout(row);
    addButtonRow(main, QStringLiteral("&Memoreaza"), MemoBut, CloseBut);
    setEnterTarget(SUMA, MemoBut);

    // Connected only now, when every page and list exists: the handlers touch controls of several
    // pages.
    connect(ImpozitBox, &QComboBox::currentIndexChanged, this, [this] { ImpozitBoxChange(); });
    connect(CategBox, &QComboBox::currentIndexChanged, this, [this] { CategBoxChange(); });
    connect(TICategBox, &QComboBox::currentIndexChanged, this, [this] { TICategBoxChange(); });
    connect(ITMCategBox, &QComboBox::currentIndexChanged, this, [this] { ITMCategBoxChange(); });
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { TFClasificare::instance(this).Execute(); });
    // The lists were filled before the signals were connected, so the matching page, units and
    // labels have to be set by hand once.
    ImpozitBoxChange();
    CategBoxChange();
}

TAddImpozit &TAddImpozit::instance(QWidget *parent)
{
    // Becomes null if the dialog is destroyed, so a later call creates a new one instead of
    // returning a dangling reference.
    static QPointer<TAddImpozit> dialog;
    if (!dialog) dialog = new TAddImpozit(parent);
    return *dialog;
}

// Gives a new debit its starting values. The tax and the category chosen last stay selected, since
// the dialog is reused.
void TAddImpozit::Prepare()
{
    SUMA->setText(QStringLiteral("0"));
    DOCJUS->clear();
    DINDATA->setDate(platform::Clock::today());
    for (widgets::TNumericF *n : {Supraf3, Supraf4, Capac, BucE}) n->setText(QStringLiteral("0"));
    // A default zone that is not in the list gives -1, which qMax turns into 0, the zone A; "C"
    // gives 2.
    const int zone = qMax(0, int(QStringList({"A", "B", "C", "D"}).indexOf(core::registerDefaults().zone)));
    Zona3->setCurrentIndex(zone);
    Zona4->setCurrentIndex(zone);
}

// Touches no entered value, so what Prepare or LoadDebit put in the fields is still there when the
// dialog opens.
void TAddImpozit::BeforeShow(const QString &title)
{
    // Cleared at each showing; otherwise closing the dialog after an earlier accepted debit would
    // return true.
    m_ok = false;
    Label2->setText(title);
    ImpozitBoxChange();
    DINDATA->setFocus();
}

bool TAddImpozit::Execute(const QString &title)
{
    BeforeShow(title);
    exec();
    return m_ok;
}

void TAddImpozit::ImpozitBoxChange()
{
    // With no tax selected the index is -1, and the first page is shown.
    PageControl1->setCurrentIndex(qMax(0, ImpozitBox->currentIndex()));
    if (ImpozitBox->currentIndex() == int(debit::Tax::Vehicles)) ITMCategBoxChange();
    TICategBoxChange();
    CategBoxChange();
}

void TAddImpozit::CategBoxChange()
{
    const int c = CategBox->currentIndex();
    // The explanation concerns buildings bought or sold, so it is tied to the first tax and to the
    // first two positions of the category list; reordering either list would move it.
    CladExplic->setVisible(ImpozitBox->currentIndex() == 0 && (c == 0 || c == 1));
    const QString t = CategBox->currentText();
    // Compares the texts of the list, so a renamed category would silently fall to the "BS" side.
    Label18->setText(t == QLatin1String("Cumparare") || t == QLatin1String("Majorare") ? QStringLiteral("BD")
                                                                                       : QStringLiteral("BS"));
}

void TAddImpozit::TICategBoxChange()
{
    // Only the caption changes: the number already typed in Supraf3 is not converted from one unit
    // to the other.
    UMLab->setText(TICategBox->currentIndex() == 0 ? QStringLiteral("mp") : QStringLiteral("ha"));
}

// Shows the quantities that the selected vehicle row uses. A hidden field keeps its value, but
// MemoButClick does not require it and the row builder takes only the quantities named by the row.
void TAddImpozit::ITMCategBoxChange()
{
    const int r = ITMCategBox->currentIndex();
    const bool cap = debit::capacityShown(r), count = debit::countShown(r);
    for (QWidget *w : std::initializer_list<QWidget *>{Capac, UM5, CapacL}) w->setVisible(cap);
    for (QWidget *w : std::initializer_list<QWidget *>{BucE, BucL}) w->setVisible(count);
    // The unit hangs on a fixed position in VehicleRows(), so inserting a row before it would give
    // the wrong row this caption.
    UM5->setText(r == 47 ? QStringLiteral("total tdw") : QStringLiteral("cmc"));
}

// Checks the fields from the general to the specific and returns at the first problem, leaving the
// dialog open and m_ok false. Values are normalised in the controls themselves because
// BuildDebitRow reads them again later.
void TAddImpozit::MemoButClick()
{
    if (!datesHold()) return;
    const int tax = ImpozitBox->currentIndex();
    const QString categ = CategBox->currentText();
    // Only a purchase or a sale moves a quantity; the other categories change an amount alone.
    const bool moves = categ == debit::Purchase || categ == debit::Sale;
    // Other categories of building debits pass; only purchases and sales are turned away, since
    // they are entered in the buildings register.
    if (tax == int(debit::Tax::Buildings) && moves) {
        TErori::ShowMessageBox(QStringLiteral("Cumparari/Vanzari Cladiri"),
                               QStringLiteral("\rVanzarile si Cumpararile de cladiri nu se opereaza de aici!\rCititi "
                                              "explicatia de pe ecran!"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    DOCJUS->setText(core::NormalizeSpaces(DOCJUS->text()));
    // The fraction is cut, not rounded: 12.7 becomes 12.
    Nr->setText(QString::number(qint64(std::trunc(Nr->Value()))));
    if (tax == int(debit::Tax::LandInside)) {
        // An area left from an earlier entry would otherwise be stored with a debit that moves no
        // land.
        if (!moves) Supraf3->setText(QStringLiteral("0"));
        else if (Supraf3->Value() <= 0) {
            ShowProblem(QStringLiteral("Lipseste Suprafata!"), Supraf3);
            return;
        }
    }
    if (tax == int(debit::Tax::LandOutside) && moves) {
        // As inside: a quantity is never signed, so a sale of nothing or of
        // a negative area is no sale.
        Supraf4->setText(debit::quantityText(quantity(Supraf4)));
        // Tested after the field was rewritten, so the check sees the area in the form in which it
        // will be stored.
        if (Supraf4->Value() <= 0) {
            ShowProblem(QStringLiteral("Lipseste Suprafata!"), Supraf4);
            return;
        }
    }
    if (tax == int(debit::Tax::Vehicles)) {
        // Without a row a change would blank DENUM and drop the stored pairs.
        const int r = ITMCategBox->currentIndex();
        if (r < 0 || r >= debit::VehicleRowCount) {
            ShowProblem(QStringLiteral("Lipseste Categoria!"), ITMCategBox);
            return;
        }
        // Both quantities are zeroed, the hidden one included, so that no leftover from another
        // row reaches the stored pairs.
        if (!moves) {
            Capac->setText(QStringLiteral("0"));
            BucE->setText(QStringLiteral("0"));
        } else {
            // Only a quantity visible for this row is demanded; the user could not fill in a
            // hidden one.
            if (debit::capacityShown(r) && Capac->Value() <= 0) {
                ShowProblem(QStringLiteral("Lipseste Capacitatea!"), Capac);
                return;
            }
            if (debit::countShown(r) && BucE->Value() <= 0) {
                ShowProblem(QStringLiteral("Lipseste Cantitatea (buc.)!"), BucE);
                return;
            }
        }
    }
    // The sign belongs to the category and is applied in BuildDebitRow, so a typed minus is
    // refused. Zero is accepted.
    if (SUMA->Value() < 0) {
        ShowProblem(QStringLiteral("Valoarea Impozitului (Debitului) nu poate fi negativa!"), SUMA);
        return;
    }
    // Cut to whole lei, so 150.9 is kept as 150; the field then shows the same amount that the row
    // will hold.
    SUMA->setText(QString::number(qint64(std::trunc(SUMA->Value()))));
    m_ok = true;
    accept();
}

// Writes the debit as 24 texts whose positions debitRow relies on: 0 tax, 1 document, 2 category,
// 3 and 4 dates, 5 item, 6 file, 7 to 22 eight pairs of name and value, 23 the signed amount.
void TAddImpozit::BuildDebitRow(QStringList &out) const
{
    out.clear();
    const QDate d = DINDATA->date();
    // The second date is the first day of the same month: 17 May gives 1 May.
    out << ImpozitBox->currentText() << DOCJUS->text() << CategBox->currentText() << dates::format(d)
        << dates::format(QDate(d.year(), d.month(), 1));
    switch (ImpozitBox->currentIndex()) {
    case int(debit::Tax::Buildings): out << debit::BuildingsItem << debit::fileOf(debit::Tax::Buildings); break;
    case int(debit::Tax::LandInside):
        out << TICategBox->currentText() << debit::fileOf(debit::Tax::LandInside)
            << debit::landInsideCell(TICategBox->currentIndex(), Zona3->currentText())
            << debit::quantityText(quantity(Supraf3));
        break;
    case int(debit::Tax::LandOutside):
        out << TECategBox->currentText() << debit::fileOf(debit::Tax::LandOutside)
            << debit::landOutsideCell(TECategBox->currentIndex(), Zona4->currentText())
            << debit::quantityText(quantity(Supraf4));
        break;
    case int(debit::Tax::Vehicles): {
        const int r = ITMCategBox->currentIndex();
        out << (r >= 0 ? ITMCategBox->currentText() : QString()) << debit::fileOf(debit::Tax::Vehicles, r);
        // Without a valid row there are no pairs to add; the padding below fills their places, so
        // the amount still lands at 23.
        if (r < 0 || r >= debit::VehicleRowCount) break;
        const debit::VehicleRow &v = debit::VehicleRows()[r];
        const auto value = [this](debit::Quantity q) {
            return debit::quantityText(quantity(q == debit::Quantity::Capacity ? Capac : BucE));
        };
        out << v.camp1 << value(v.from1);
        // A row with one quantity leaves the second pair to the padding.
        if (v.from2 != debit::Quantity::None) out << v.camp2 << value(v.from2);
        break;
    }
    default: break;
    }
    while (out.size() < 23) out << QString();
    // The factor from amountSign turns the typed amount into the stored one: 150 with a factor of
    // -1 is stored as -150.
    out << QString::number(qint64(std::trunc(SUMA->Value())) * debit::amountSign(CategBox->currentText()));
}

// The keys IDDEB and IDGOS are not set here; DebitStore fills them in when it adds or changes the
// debit.
records::DebitRow TAddImpozit::debitRow() const
{
    QStringList t;
    BuildDebitRow(t);
    records::DebitRow r;
    r.grupa = t[0];
    r.docjus = t[1];
    r.categ = t[2];
    r.dindata = dates::parse(t[3]);
    r.pendata = dates::parse(t[4]);
    r.denum = t[5];
    r.fisier = t[6];
    for (int i = 0; i < records::DebitRow::Pairs; ++i) {
        // Pair i sits at 7 + 2i and 8 + 2i, so the last one, i = 7, takes 21 and 22, right before
        // the amount.
        r.camp[size_t(i)] = t[7 + 2 * i];
        r.val[size_t(i)] = t[8 + 2 * i];
    }
    r.sumaini = t[23].toLongLong();
    // Holds for a new debit; for a change DebitStore::change recomputes it from what was already
    // collected.
    r.sumac = r.sumaini;
    // The number has no place in the text list, so it is read from its control.
    r.nr = qint64(std::trunc(Nr->Value()));
    return r;
}

// The reverse of debitRow. The tax is selected first because it sets the page that the switch
// below goes by.
void TAddImpozit::LoadDebit(const records::DebitRow &row)
{
    core::SetPickerDate(DINDATA, row.dindata);
    core::SelectComboText(ImpozitBox, row.grupa);
    // Called directly because Qt emits currentIndexChanged only when the index really changes, and
    // the reused dialog may already show this tax.
    ImpozitBoxChange();
    core::SelectComboText(CategBox, row.categ);
    CategBoxChange();
    DOCJUS->setText(row.docjus);
    // Drops the sign that BuildDebitRow will apply again: a stored -150 is shown as 150. A
    // "Majorare" amount is shown exactly as stored.
    SUMA->setText(QString::number(row.categ == QLatin1String("Majorare") ? row.sumaini : qAbs(row.sumaini)));
    Nr->setText(row.nr ? QString::number(*row.nr) : QStringLiteral("0"));
    switch (PageControl1->currentIndex()) {
    case int(debit::Tax::LandInside): {
        core::SelectComboText(TICategBox, row.denum);
        Supraf3->setText(row.val[0]);
        const debit::LandCell c = debit::parseLandInsideCell(row.camp[0]);
        // The category read from the cell overrides the one found by DENUM; when the cell gives
        // none, the choice made by name stands.
        if (c.category >= 0) TICategBox->setCurrentIndex(c.category);
        core::SelectComboText(Zona3, c.zone);
        break;
    }
    case int(debit::Tax::LandOutside): {
        core::SelectComboText(TECategBox, row.denum);
        Supraf4->setText(row.val[0]);
        const debit::LandCell c = debit::parseLandOutsideCell(row.camp[0]);
        if (c.category >= 0) TECategBox->setCurrentIndex(c.category);
        core::SelectComboText(Zona4, c.zone);
        break;
    }
    case int(debit::Tax::Vehicles): {
        const int r = debit::vehicleRowOf(row.denum);
        // An item not found gives -1 and clears the choice, and MemoButClick then asks for a
        // category before accepting.
        ITMCategBox->setCurrentIndex(r);
        // Zeroed first because the loop below fills only the quantities this row uses, and the
        // reused dialog may still hold those of another debit.
        Capac->setText(QStringLiteral("0"));
        BucE->setText(QStringLiteral("0"));
        if (r >= 0) {
            const debit::VehicleRow &v = debit::VehicleRows()[r];
            for (int i = 0; i < 2; ++i) {
                // Each stored value goes to the field its pair was written from, the same from1
                // and from2 that BuildDebitRow follows.
                const debit::Quantity q = i == 0 ? v.from1 : v.from2;
                if (q == debit::Quantity::Capacity) Capac->setText(row.val[size_t(i)]);
                if (q == debit::Quantity::Count) BucE->setText(row.val[size_t(i)]);
            }
        }
        // Needed even when the index did not change, as no signal comes then and the visible
        // fields could be out of step.
        ITMCategBoxChange();
        break;
    }
    default: break;
    }
}

} // namespace reg
