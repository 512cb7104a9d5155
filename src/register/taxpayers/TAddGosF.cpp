// The taxpayer dialog.
#include "register/taxpayers/TAddGosF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "register/taxpayers/TaxpayerForm.h"
#include "widgets/CNPEdit.h"
#include "widgets/NumericF.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace reg {

using records::TaxpayerRecord;

namespace {

// Lets the user enter or change one taxpayer and hands the result back as a TaxpayerRecord; the
// dialog itself makes no call to store it. The single dialog is reused, so the calls go in order:
// Prepare empties the fields and fills the lists, LoadRecord optionally writes a record into them,
// and Execute shows the dialog. B11Click checks the fields and closes it only when they are
// accepted, after which record() gives the values, still held by the controls.
const QStringList Percents = {"0", "50", "100"};

QComboBox *list(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// An editable drop-down whose text is upper case and at most max long.
QComboBox *editableList(const QString &name, int max, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the drop-down, so the list holds just the
    // entries it was filled with.
    c->setInsertPolicy(QComboBox::NoInsert);
    core::makeUpperCase(c->lineEdit(), max);
    return c;
}

QLineEdit *edit(const QString &name, int max, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    core::makeUpperCase(e, max);
    return e;
}

// A memo that keeps at most max characters.
QPlainTextEdit *memo(const QString &name, int max, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, max] {
        const QString t = m->toPlainText();
        if (t.size() <= max) return;
        // setPlainText would emit textChanged again and re-enter this handler; the blocker stops
        // that. With max 200, a paste that makes 203 characters is cut to the first 200.
        const QSignalBlocker b(m);
        m->setPlainText(t.left(max));
        // setPlainText puts the cursor at the start, so without this move the next typed letter
        // would land before the text.
        m->moveCursor(QTextCursor::End);
    });
    return m;
}

// findText gives -1 for a text not in the list, which leaves the combo without a selection.
// writeRecord relies on this for the locality.
void selectText(QComboBox *c, const QString &text) { c->setCurrentIndex(c->findText(text, Qt::MatchExactly)); }

} // namespace

// Builds the controls in the order of the form's rows. The lengths given here limit what can be
// typed; the rules for accepting a record are applied in B11Click.
TAddGosF::TAddGosF(QWidget *parent) : DialogBase(parent)
{
    setObjectName("AddGosF");
    setWindowTitle("Adaugare gospodarie");
    auto *main = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    main->addLayout(columns);

    auto *left = new QFormLayout;
    SatCombo = editableList("SatCombo", 32, this);
    ROLEd = edit("ROLEd", 9, this);
    CapGosp = edit("CapGosp", 40, this);
    CNP1 = new widgets::TCNPEdit(this);
    CNP1->setObjectName("CNP1");
    CNP1->setMaxLength(13);
    CNP1->setAcceptGol(false);
    Strada = editableList("Strada", 40, this);
    Adresa = edit("Adresa", 160, this);
    Most = memo("Most", 200, this);
    Most->setFixedHeight(48);
    NrPers = new widgets::TNumericF(this);
    NrPers->setObjectName("NrPers");
    NrPers->setMaskInt(2);
    NrPers->setMaskZec(0);
    NrPers->setMaximumWidth(60);
    Obs = memo("Obs", 480, this);
    Obs->setFixedHeight(64);
    TipEd = list("TipEd", {"FIZICA", "JURIDICA"}, this);
    FaraMaj = list("FaraMaj", {"NU", "DA"}, this);
    MajLab = new QLabel("Fara majorari", this);
    MajLab->setObjectName("MajLab");
    IndOp = editableList("IndOp", 6, this);
    left->addRow("Localitatea", SatCombo);
    left->addRow("Nr.ROL unic", ROLEd);
    left->addRow("Cap de gospodarie", CapGosp);
    left->addRow("CNP / CUI", CNP1);
    left->addRow("Strada", Strada);
    left->addRow("Adresa", Adresa);
    left->addRow("Mostenitori", Most);
    left->addRow("Numar de persoane", NrPers);
    left->addRow("Observatii", Obs);
    columns->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    auto *kind = new QFormLayout;
    kind->addRow("Tip persoana", TipEd);
    kind->addRow(MajLab, FaraMaj);
    kind->addRow("Indicativ operator", IndOp);
    right->addLayout(kind);
    auto *exempt = new QGroupBox("Scutiri %", this);
    auto *ex = new QFormLayout(exempt);
    SCCLAD = list("SCCLAD", Percents, exempt);
    SCAUTO = list("SCAUTO", Percents, exempt);
    SCTI = list("SCTI", Percents, exempt);
    SCCC = list("SCCC", Percents, exempt);
    SCTE = list("SCTE", Percents, exempt);
    ex->addRow("Cladiri, cladiri anexe", SCCLAD);
    ex->addRow("Mijloace de transport", SCAUTO);
    ex->addRow("Teren intravilan", SCTI);
    ex->addRow("Teren curti - constructii", SCCC);
    ex->addRow("Teren extravilan", SCTE);
    right->addWidget(exempt);
    right->addStretch();
    columns->addLayout(right, 2);

    addButtonRow(main, "&Memoreaza", B11, CloseBut);
    // B11 gets its button from addButtonRow, so naming and connecting it must come after that
    // call.
    B11->setObjectName("B11");
    connect(B11, &QPushButton::clicked, this, [this] { B11Click(); });
    resize(760, 440);
}

// The first call creates the dialog, and later calls return the same one and ignore their parent.
// QPointer turns null when the dialog is destroyed with its parent, so the next call makes a new
// one instead of using a dangling pointer.
TAddGosF &TAddGosF::instance(QWidget *parent)
{
    static QPointer<TAddGosF> dialog;
    if (!dialog) dialog = new TAddGosF(parent);
    return *dialog;
}

// Must run before LoadRecord, since it wipes the fields. Without it the dialog would still show
// the texts of its previous use.
void TAddGosF::Prepare(const QStringList &localities)
{
    SatCombo->clear();
    SatCombo->addItems(localities);
    SatCombo->setCurrentIndex(localities.isEmpty() ? -1 : 0);
    // The cast gives the braced list a single element type; with a TCNPEdit pointer among
    // QLineEdit pointers it would not compile.
    for (QLineEdit *e : {ROLEd, CapGosp, static_cast<QLineEdit *>(CNP1), Adresa}) e->clear();
    Obs->clear();
    Most->clear();
    // Index 0 means FIZICA, NU and an exemption of 0 percent, so the order of the items decides
    // the defaults.
    for (QComboBox *c : {TipEd, FaraMaj, SCCLAD, SCAUTO, SCTI, SCCC, SCTE}) c->setCurrentIndex(0);
    const QString gospodar = core::dataFile(QStringLiteral("Gospodar.dbf"));
    Strada->clear();
    core::FillComboDistinct(Strada, gospodar, {}, QStringLiteral("STRADA"));
    // Filling an editable combo can leave an entry selected, so the selection and the text are
    // both cleared for a blank start.
    Strada->setCurrentIndex(-1);
    Strada->setEditText({});
    NrPers->setText(QStringLiteral("1"));
    IndOp->clear();
    core::FillComboDistinct(IndOp, gospodar, {}, QStringLiteral("INDOP"));
    IndOp->setCurrentIndex(-1);
    IndOp->setEditText({});
}

void TAddGosF::BeforeShow(const QString &title, qint64 currentId)
{
    setWindowTitle(title);
    // Reset on each showing, because the reused dialog may still hold true from the last accepted
    // one.
    m_accepted = false;
    m_currentId = currentId;
    // The title chooses the mode: one containing "Adaugare", in this exact case, gets a proposed
    // ROL that replaces any ROL loaded before. Rewording the titles can therefore change what the
    // dialog does.
    if (title.contains(QLatin1String("Adaugare"))) ROLEd->setText(TaxpayerStore::ProposedRol());
    const bool late = core::AdminSettings::instance().NoLateIncreases;
    // Hiding the row does not take it out of the record: record() still reads FaraMaj, which then
    // holds NU or the loaded value.
    FaraMaj->setVisible(late);
    MajLab->setVisible(late);
}

// Blocks until the dialog closes. Closing it without an accepted check returns false.
bool TAddGosF::Execute(const QString &title, qint64 currentId)
{
    BeforeShow(title, currentId);
    exec();
    return m_accepted;
}

void TAddGosF::LoadRecord(const TaxpayerRecord &r) { writeRecord(r); }

void TAddGosF::writeRecord(const TaxpayerRecord &r)
{
    selectText(SatCombo, r.satul);
    // A locality missing from the list is put in as free text, so opening a record does not lose
    // it.
    if (SatCombo->currentIndex() < 0) SatCombo->setEditText(r.satul);
    ROLEd->setText(r.rol);
    CapGosp->setText(r.numep);
    CNP1->setText(r.cnp);
    Strada->setEditText(r.strada);
    Adresa->setText(r.adresa);
    NrPers->setText(QString::number(r.nrpers));
    Most->setPlainText(r.most);
    selectText(FaraMaj, r.notax);
    IndOp->setEditText(r.indop);
    Obs->setPlainText(r.obs);
    selectText(TipEd, r.tip);
    selectText(SCCLAD, QString::number(r.scclad));
    selectText(SCCC, QString::number(r.sccc));
    selectText(SCAUTO, QString::number(r.scauto));
    selectText(SCTI, QString::number(r.scti));
    selectText(SCTE, QString::number(r.scte));
}

TaxpayerRecord TAddGosF::record() const
{
    TaxpayerRecord r;
    r.satul = SatCombo->currentText();
    r.rol = ROLEd->text();
    r.numep = CapGosp->text();
    r.cnp = CNP1->text();
    r.strada = Strada->currentText();
    r.adresa = Adresa->text();
    r.most = Most->toPlainText();
    // The count goes through TaxpayerForm::personCount and not a plain toInt, so the form's own
    // rule for this text applies.
    r.nrpers = TaxpayerForm::personCount(NrPers->text());
    r.tip = TipEd->currentText();
    r.notax = FaraMaj->currentText();
    r.indop = IndOp->currentText();
    r.obs = Obs->toPlainText();
    r.scclad = SCCLAD->currentText().toInt();
    r.sccc = SCCC->currentText().toInt();
    r.scauto = SCAUTO->currentText().toInt();
    r.scti = SCTI->currentText().toInt();
    r.scte = SCTE->currentText().toInt();
    return r;
}

// check receives the record it may normalise, and its texts go back into the fields whether or not
// it is accepted. A refusal moves the focus and leaves the dialog open, with a message only when
// the verdict carries a problem.
void TAddGosF::B11Click()
{
    TaxpayerRecord r = record();
    const TaxpayerVerdict v = TaxpayerForm::check(r, m_currentId);
    // The normalised texts go back into the fields, as the user sees them stored.
    SatCombo->setEditText(r.satul);
    ROLEd->setText(r.rol);
    CapGosp->setText(r.numep);
    Strada->setEditText(r.strada);
    Adresa->setText(r.adresa);
    Most->setPlainText(r.most);
    Obs->setPlainText(r.obs);
    IndOp->setEditText(r.indop);
    NrPers->setText(QString::number(r.nrpers));
    if (!v.accepted) {
        if (QWidget *w = findChild<QWidget *>(v.focus)) w->setFocus();
        if (v.problem) ShowProblem(v.problem->message, findChild<QWidget *>(v.problem->control));
        return;
    }
    // Set before accept(), which ends the exec() in Execute; that method then returns this flag.
    m_accepted = true;
    accept();
}

void TAddGosF::showEvent(QShowEvent *e)
{
    DialogBase::showEvent(e);
    // The dialog is reused, so the focus would otherwise stay where the last use left it.
    SatCombo->setFocus();
}

} // namespace reg
