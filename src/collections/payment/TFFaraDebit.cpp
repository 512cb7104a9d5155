// The form of a payment without a debt.
#include "collections/payment/TFFaraDebit.h"
#include "collections/TypedAmount.h"
#include "core/ui/Balloon.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "core/ui/ReadOnlyList.h"
#include "platform/Clock.h"
#include "register/nomenclators/TFClasificare.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/ExtDBGrid.h"
#include "widgets/grid/GridPresets.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace collections {

namespace {
// Kept between openings, as the form keeps them.
int lastType = 0;
// Invalid until a date is first stored, which prepare takes as a sign to use today. Both values
// are shared by all instances of the form and last as long as the program runs.
QDate lastDate;

// Makes a named line edit that holds at most max characters; the parent widget owns and deletes
// it.
QLineEdit *edit(QWidget *parent, const char *name, int max)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(max);
    return e;
}
} // namespace

// Builds the widgets and wires them; the values come later from prepare. The lines live in m_doc,
// and the grid's model is only a copy that showLines rebuilds after each change.
TFFaraDebit::TFFaraDebit(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FFaraDebit"));
    setWindowTitle(QStringLiteral("Operatiuni fara debit"));
    resize(720, 560);
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Operatiuni fara debit"));

    auto *top = new QGridLayout;
    TipOperatiune = new QComboBox(this);
    TipOperatiune->setObjectName(QStringLiteral("TipOperatiune"));
    TipOperatiune->addItems(PaymentWithoutDebt::Types());
    DataOperatiune = new widgets::TDateEdit(this);
    DataOperatiune->setObjectName(QStringLiteral("DataOperatiune"));
    connect(DataOperatiune, &widgets::TDateEdit::refused, this,
            [this] { ShowProblem(QStringLiteral("Data incorecta!"), DataOperatiune); });
    SeriaL = new QLabel(this);
    ChitSeria = edit(this, "ChitSeria", 10);
    ChitSeria->setReadOnly(true);
    ChitNr = edit(this, "ChitNr", 10);
    // The pattern also accepts an empty field. It restricts typing only: setText, as used in
    // ApplyType, is not filtered by a validator.
    ChitNr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ChitNr));
    top->addWidget(new QLabel(QStringLiteral("Tipul operatiunii"), this), 0, 0);
    top->addWidget(TipOperatiune, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("din data"), this), 0, 2);
    top->addWidget(DataOperatiune, 0, 3);
    top->addWidget(SeriaL, 1, 0);
    top->addWidget(ChitSeria, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Nr."), this), 1, 2);
    top->addWidget(ChitNr, 1, 3);
    main->addLayout(top);

    auto *who = new QFormLayout;
    NUMEP = edit(this, "NUMEP", 40);
    CNP = edit(this, "CNP", 13);
    // The code comes from the caller of prepare and can't be typed here, so a refusal at this
    // field has to be resolved outside the form.
    CNP->setReadOnly(true);
    Strada = edit(this, "Strada", 40);
    Adresa = edit(this, "Adresa", 40);
    Platitor = edit(this, "Platitor", 40);
    // Both radio buttons have the same parent, so Qt makes them exclusive: checking one clears the
    // other, and reading PersFiz alone is enough to tell the kind of person.
    PersFiz = new QRadioButton(QStringLiteral("Fizica"), this);
    PersFiz->setObjectName(QStringLiteral("PersFiz"));
    PersJur = new QRadioButton(QStringLiteral("Juridica"), this);
    PersJur->setObjectName(QStringLiteral("PersJur"));
    auto *pers = new QHBoxLayout;
    pers->addWidget(PersFiz);
    pers->addWidget(PersJur);
    pers->addStretch();
    who->addRow(QStringLiteral("Titular"), NUMEP);
    who->addRow(QStringLiteral("Tip persoana"), pers);
    who->addRow(QStringLiteral("C.N.P. / C.F."), CNP);
    who->addRow(QStringLiteral("Strada"), Strada);
    who->addRow(QStringLiteral("Adresa"), Adresa);
    who->addRow(QStringLiteral("Platitor"), Platitor);
    main->addLayout(who);

    auto *line = new QGridLayout;
    Grupa = new QComboBox(this);
    Grupa->setObjectName(QStringLiteral("Grupa"));
    Grupa->setMinimumWidth(280);
    Explic = edit(this, "Explic", 50);
    // Six characters limit a whole amount to 999999 on one line.
    Suma = edit(this, "Suma", 6);
    AcceptTypedAmount(Suma, 6);
    Suma->setAlignment(Qt::AlignRight);
    line->addWidget(new QLabel(QStringLiteral("Contul"), this), 0, 0);
    line->addWidget(Grupa, 0, 1);
    line->addWidget(new QLabel(QStringLiteral("Detalii"), this), 1, 0);
    line->addWidget(Explic, 1, 1);
    auto *sum = new QHBoxLayout;
    sum->addWidget(new QLabel(QStringLiteral("SUMA"), this));
    sum->addWidget(Suma);
    sum->addWidget(new QLabel(QStringLiteral("LEI"), this));
    line->addLayout(sum, 2, 1, Qt::AlignLeft);
    auto *lineButtons = new QVBoxLayout;
    AddB = new QPushButton(QStringLiteral("&Adauga pe chitanta"), this);
    AddB->setObjectName(QStringLiteral("AddB"));
    DelB = new QPushButton(QStringLiteral("&Sterge de pe chitanta"), this);
    DelB->setObjectName(QStringLiteral("DelB"));
    CoduriB = new QPushButton(QStringLiteral("Coduri clasificare"), this);
    CoduriB->setObjectName(QStringLiteral("CoduriB"));
    lineButtons->addWidget(AddB);
    lineButtons->addWidget(DelB);
    lineButtons->addWidget(CoduriB);
    line->addLayout(lineButtons, 0, 2, 3, 1);
    main->addLayout(line);

    main->addWidget(new QLabel(QStringLiteral("  Continut chitanta"), this));
    m_model = new QStandardItemModel(0, 3, this);
    const char *fields[] = {"GRUPA", "DENUM", "TOTAL"};
    // These names are the ones given to AddColumn below, and showLines appends its items in this
    // same order; a change to one needs the others changed too.
    for (int i = 0; i < 3; ++i) m_model->setHeaderData(i, Qt::Horizontal, QLatin1String(fields[i]));
    Grid = new widgets::TExtDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    core::ApplyReadOnlyList(*Grid);
    Grid->setModel(m_model);
    Grid->AddColumn("GRUPA", "Contul", 300);
    Grid->AddColumn("DENUM", "Detalii", 220);
    Grid->AddColumn("TOTAL", "Suma", 80);
    main->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("TOTAL"), this));
    TotalL = new QLabel(QStringLiteral("0"), this);
    TotalL->setObjectName(QStringLiteral("TotalL"));
    QFont bold = TotalL->font();
    bold.setBold(true);
    TotalL->setFont(bold);
    bottom->addWidget(TotalL);
    bottom->addStretch();
    OperB = new QPushButton(QStringLiteral("&Opereaza"), this);
    OperB->setObjectName(QStringLiteral("OperB"));
    CloseBut = new QPushButton(QStringLiteral("&Renunt"), this);
    CloseBut->setObjectName(QStringLiteral("CloseBut"));
    bottom->addWidget(OperB);
    bottom->addWidget(CloseBut);
    main->addLayout(bottom);

    // The tab chain leaves out the read-only series and code.
    setTabOrder(TipOperatiune, DataOperatiune);
    setTabOrder(DataOperatiune, ChitNr);
    setTabOrder(ChitNr, NUMEP);
    setTabOrder(NUMEP, Strada);
    setTabOrder(Strada, Adresa);
    setTabOrder(Adresa, Platitor);
    setTabOrder(Platitor, Grupa);
    setTabOrder(Grupa, Explic);
    setTabOrder(Explic, Suma);
    setTabOrder(Suma, AddB);
    setEnterTarget(Suma, AddB);

    connect(TipOperatiune, &QComboBox::currentIndexChanged, this, [this] { ApplyType(); });
    // textEdited fires for the user's typing but not for setText. Typing a holder therefore
    // replaces the payer, even one entered separately, while the setText calls in prepare and
    // OpereazaClick leave the payer alone.
    connect(NUMEP, &QLineEdit::textEdited, this, [this](const QString &t) { Platitor->setText(t); });
    connect(AddB, &QPushButton::clicked, this, [this] { AddBClick(); });
    connect(DelB, &QPushButton::clicked, this, [this] { DelBClick(); });
    connect(CoduriB, &QPushButton::clicked, this, [this] {
        // The groups are read again only when the dialog reports success; otherwise the list and
        // its selected group stay as they are.
        if (reg::TFClasificare::instance(this).Execute()) fillGroups();
    });
    connect(OperB, &QPushButton::clicked, this, [this] { OpereazaClick(); });
    connect(CloseBut, &QPushButton::clicked, this, [this] { reject(); });
}

// Loads the fee groups and selects the first. If none could be read the index is -1 and the
// current text is empty.
void TFFaraDebit::fillGroups()
{
    Grupa->clear();
    core::guardEngine(windowTitle(), [&] { Grupa->addItems(PaymentWithoutDebt::Groups()); });
    Grupa->setCurrentIndex(Grupa->count() > 0 ? 0 : -1);
}

// Starts a new document: the lines and the result of an earlier run are dropped, while the type
// and date come from the last use of the form.
void TFFaraDebit::prepare(const QString &holder, const QString &code, const QString &address, const QString &street,
                          bool person)
{
    m_doc = PaymentWithoutDebt();
    // Execute returns this string, so it has to be empty unless this run records something.
    m_recorded.clear();
    fillGroups();
    Explic->clear();
    Suma->clear();
    NUMEP->setText(holder);
    Platitor->setText(holder);
    CNP->setText(code);
    Adresa->setText(address);
    Strada->setText(street);
    (person ? PersFiz : PersJur)->setChecked(true);
    if (!lastDate.isValid()) lastDate = platform::Clock::today();
    DataOperatiune->setDate(lastDate);
    // If the index is already lastType no signal would come, and if it differs one would. Blocking
    // the signal and calling ApplyType by hand makes it run exactly once in both cases.
    TipOperatiune->blockSignals(true);
    TipOperatiune->setCurrentIndex(lastType);
    TipOperatiune->blockSignals(false);
    ApplyType();
    showLines(-1);
}

// Returns the recorded IDCHIT as text, or an empty string when the form was closed without
// recording. The type and date are remembered after a cancel too.
QString TFFaraDebit::Execute(const QString &holder, const QString &code, const QString &address, const QString &street,
                             bool person)
{
    prepare(holder, code, address, street, person);
    NUMEP->setFocus();
    exec();
    // An incomplete date is not stored, so the last good one remains for the next opening.
    if (DataOperatiune->hasDate()) lastDate = DataOperatiune->date();
    lastType = TipOperatiune->currentIndex();
    return m_recorded;
}

// Casts the index straight to the enum, so the order of Types() must follow OperationType: index 2
// is Payment. An index of -1, with nothing selected, is read as Cash.
OperationType TFFaraDebit::type() const { return OperationType(qMax(0, TipOperatiune->currentIndex())); }

// Shows the caption, series and number for the chosen type. Each change of type overwrites the
// number field, including a number the user had typed.
void TFFaraDebit::ApplyType()
{
    const OperationType t = type();
    SeriaL->setText(PaymentWithoutDebt::NumberCaption(t));
    core::guardEngine(windowTitle(), [&] {
        ChitSeria->setText(PaymentWithoutDebt::SeriesShown(t));
        ChitNr->setText(PaymentWithoutDebt::NumberShown(t));
    });
    // Only a cash receipt locks the number; for a transfer or a payment it can be edited.
    ChitNr->setReadOnly(t == OperationType::Cash);
}

// Rebuilds the grid and the total from m_doc and sets the buttons to match: with 8 lines adding is
// disabled, with none deleting is. A select outside the rows, such as -1, leaves the selection
// alone.
void TFFaraDebit::showLines(int select)
{
    m_model->removeRows(0, m_model->rowCount());
    for (const WithoutDebtLine &l : m_doc.lines())
        m_model->appendRow(
            {new QStandardItem(l.grupa), new QStandardItem(l.denum), new QStandardItem(QString::number(l.suma))});
    TotalL->setText(QString::number(m_doc.total()));
    AddB->setEnabled(!m_doc.full());
    DelB->setEnabled(!m_doc.lines().isEmpty());
    if (select >= 0 && select < m_model->rowCount()) Grid->setCurrentRecord(select);
}

// Parses the amount, offers the line to m_doc and repaints only if it was accepted. After a
// refusal the typed text stays for correction.
void TFFaraDebit::AddBClick()
{
    using At = WithoutDebtProblem::At;
    const WholeLei sum = TypedWholeLei(Suma->text());
    // Tests whether a value is present, not whether it is above zero; the amount itself is judged
    // by AddLine.
    if (!sum.lei) {
        ShowProblem(sum.problem, Suma);
        return;
    }
    const WithoutDebtProblem p = m_doc.AddLine(Grupa->currentText(), Explic->text(), *sum.lei);
    if (!p.ok()) {
        // Problems other than the group or the amount are shown at the grid.
        QWidget *at = p.at == At::Group    ? static_cast<QWidget *>(Grupa)
                      : p.at == At::Amount ? static_cast<QWidget *>(Suma)
                                           : static_cast<QWidget *>(Grid);
        ShowProblem(p.text, at);
        return;
    }
    showLines(m_doc.lines().size() - 1);
    // Details and amount are cleared for the next line, while the chosen group stays selected.
    Explic->clear();
    Suma->clear();
    Grupa->setFocus();
}

void TFFaraDebit::DelBClick()
{
    // The grid's record number serves as the index into the document's lines, which works because
    // showLines appends them in order. The range test covers an empty grid or no selection.
    const int row = Grid->CurrentRecord();
    if (row < 0 || row >= m_doc.lines().size()) return;
    if (TErori::ShowMessageBox(QStringLiteral("Stergere linie"),
                               QStringLiteral("\r\nDoriti sa stergeti linia selectata de pe chitanta?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    m_doc.RemoveLine(row);
    // Selects the last remaining line: deleting one of three leaves two and selects row 1.
    // Deleting the only line passes -1, which selects nothing.
    showLines(m_doc.lines().size() - 1);
}

// Copies the fields into a document, has it checked, then recorded. The form closes only after
// Record succeeded; each earlier exit leaves it open with its lines kept.
void TFFaraDebit::OpereazaClick()
{
    using At = WithoutDebtProblem::At;
    if (!DataOperatiune->hasDate()) {
        ShowProblem(QStringLiteral("Data incorecta!"), DataOperatiune);
        return;
    }
    WithoutDebtDocument d;
    d.type = type();
    d.series = ChitSeria->text().trimmed();
    d.numberText = ChitNr->text();
    d.date = DataOperatiune->date();
    d.holder = NUMEP->text();
    d.code = CNP->text();
    d.street = Strada->text();
    d.address = Adresa->text();
    d.payer = Platitor->text();
    d.person = PersFiz->isChecked();
    const WithoutDebtProblem p = m_doc.Check(d);
    // Check may change the texts in d. They are put back before the result is tested, so the user
    // sees the same text that was judged, and on success the text that will be recorded.
    NUMEP->setText(d.holder);
    Strada->setText(d.street);
    Adresa->setText(d.address);
    Platitor->setText(d.payer);
    if (!p.ok()) {
        // Problems with no field of their own here are shown at the grid.
        QWidget *at = p.at == At::Holder  ? static_cast<QWidget *>(NUMEP)
                      : p.at == At::Code  ? static_cast<QWidget *>(CNP)
                      : p.at == At::Payer ? static_cast<QWidget *>(Platitor)
                                          : static_cast<QWidget *>(Grid);
        ShowProblem(p.text, at);
        return;
    }
    qint64 idchit = 0;
    // When the guard reports failure the form stays open and m_recorded stays empty, so the user
    // can try again or cancel.
    if (!core::guardEngine(windowTitle(), [&] { idchit = m_doc.Record(d); })) return;
    // Record receives d by reference and can change its number, so the field is refreshed from d.
    ChitNr->setText(d.numberText);
    m_recorded = QString::number(idchit);
    lastType = TipOperatiune->currentIndex();
    lastDate = d.date;
    accept();
}

} // namespace collections
