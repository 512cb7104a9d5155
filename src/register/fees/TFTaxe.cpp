// The manual tax and fine dialog.
#include "register/fees/TFTaxe.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "platform/Clock.h"
#include "platform/db/Quote.h"
#include "register/nomenclators/TFClasificare.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace reg {

namespace {

// Runs the modal dialog for one manual tax or fine and turns its fields into a ManualTaxInput. A
// caller first calls Prepare, which resets fields and fills the receivables, then optionally
// LoadLine to put a stored line over those defaults, then Execute, and reads input() only when
// that returned true. MemoButClick is the gate: it checks the dates, the amounts and the
// receivable, and only then sets m_ok and closes the dialog. Nothing is stored here; writing the
// line is left to the caller.
widgets::TNumericF *amountEdit(const QString &name, QWidget *parent)
{
    auto *n = new widgets::TNumericF(parent);
    n->setObjectName(name);
    n->setMaskInt(10);
    n->setMaskZec(0);
    return n;
}

QWidget *withUnit(QWidget *edit, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit);
    h->addWidget(new QLabel(QStringLiteral("lei"), w));
    h->addStretch(1);
    return w;
}

// Cuts toward zero and does not round: 12.9 gives 12 and -12.9 gives -12.
qint64 whole(long double v) { return qint64(std::trunc(v)); }

} // namespace

TFTaxe::TFTaxe(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FTaxe"));
    setWindowTitle(QStringLiteral("Taxe / Amenzi"));
    // The flag is added while the dialog is still hidden, because Qt hides a visible window when
    // its flags change.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto *main = new QVBoxLayout(this);
    TitlulL = addTitle(main, QStringLiteral("Adaugare Taxa / Amenda"));
    TitlulL->setObjectName(QStringLiteral("TitlulL"));
    auto *form = new QFormLayout;
    DINDATA = new widgets::TDateEdit(this);
    DINDATA->setObjectName(QStringLiteral("DINDATA"));
    CreantaBox = new QComboBox(this);
    CreantaBox->setObjectName(QStringLiteral("CreantaBox"));
    CreantaBox->setMinimumWidth(300);
    CoduriClas = new QPushButton(QStringLiteral("Coduri clasificare"), this);
    CoduriClas->setObjectName(QStringLiteral("CoduriClas"));
    auto *creanta = new QWidget(this);
    auto *ch = new QHBoxLayout(creanta);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(CreantaBox, 1);
    ch->addWidget(CoduriClas);
    Nr = amountEdit(QStringLiteral("Nr"), this);
    DOCJUS = new QLineEdit(this);
    DOCJUS->setObjectName(QStringLiteral("DOCJUS"));
    DOCJUS->setMaxLength(50);
    Suma = amountEdit(QStringLiteral("Suma"), this);
    Rest = amountEdit(QStringLiteral("Rest"), this);
    Reduc = amountEdit(QStringLiteral("Reduc"), this);
    form->addRow(QStringLiteral("Din data de"), DINDATA);
    form->addRow(QStringLiteral("Denumirea creantei"), creanta);
    auto *doc = new QLabel(QStringLiteral("Doc. justificativ"), this);
    doc->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addRow(doc);
    form->addRow(QStringLiteral("Numarul"), Nr);
    form->addRow(QStringLiteral("Explicatii"), DOCJUS);
    form->addRow(QStringLiteral("Suma curenta"), withUnit(Suma, this));
    form->addRow(QStringLiteral("Restanta"), withUnit(Rest, this));
    form->addRow(QStringLiteral("Reducere"), withUnit(Reduc, this));
    main->addLayout(form);
    addButtonRow(main, QStringLiteral("&Memoreaza"), MemoBut, CloseBut);
    setTabOrder(DINDATA, CreantaBox);
    setTabOrder(CreantaBox, Nr);
    setTabOrder(Nr, DOCJUS);
    setTabOrder(DOCJUS, Suma);
    setTabOrder(Suma, Rest);
    setTabOrder(Rest, Reduc);
    setTabOrder(Reduc, MemoBut);
    setEnterTarget(Reduc, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
    connect(CoduriClas, &QPushButton::clicked, this, [this] { CoduriClasClick(); });
}

TFTaxe &TFTaxe::instance(QWidget *parent)
{
    // Becomes null if the parent that owns the dialog is destroyed, and the next call then creates
    // a fresh one.
    static QPointer<TFTaxe> dialog;
    if (!dialog) dialog = new TFTaxe(parent);
    return *dialog;
}

void TFTaxe::fillReceivables()
{
    CreantaBox->clear();
    core::FillComboDistinct(CreantaBox, core::dataFile(QStringLiteral("CODCL.dbf")), QStringLiteral("TIP<>\"I\""),
                            QStringLiteral("GRUPA"));
}

// Has to come before LoadLine: it fills the list in which LoadLine selects the group, and run
// afterwards it would overwrite the loaded date, text and amounts with the defaults.
void TFTaxe::Prepare()
{
    DINDATA->setDate(platform::Clock::today());
    DOCJUS->clear();
    Suma->setText(QStringLiteral("0"));
    Rest->setText(QStringLiteral("0"));
    Reduc->setText(QStringLiteral("0"));
    CreantaBox->setEnabled(true);
    fillReceivables();
    CreantaBox->setCurrentIndex(CreantaBox->count() > 0 ? 0 : -1);
}

void TFTaxe::BeforeShow(const QString &title)
{
    // Clears the result of the previous run, since the shared dialog may be closed this time
    // without a confirmation.
    m_ok = false;
    TitlulL->setText(title);
    DINDATA->setFocus();
}

bool TFTaxe::Execute(const QString &title)
{
    BeforeShow(title);
    exec();
    return m_ok;
}

void TFTaxe::LoadLine(const records::DebtRow &row)
{
    core::SetPickerDate(DINDATA, row.dindata);
    core::SelectComboText(CreantaBox, row.grupa);
    DOCJUS->setText(row.docjus);
    Suma->setText(QString::number(row.suma));
    Rest->setText(QString::number(row.rest));
    Reduc->setText(QString::number(row.reduc));
    // A stored line without a number shows 0, and input() then hands back 0, not an absent number.
    Nr->setText(row.nr ? QString::number(*row.nr) : QStringLiteral("0"));
}

ManualTaxInput TFTaxe::input() const
{
    ManualTaxInput in;
    in.dindata = DINDATA->date();
    // With nothing selected the group is an empty string; MemoButClick refuses that state, so a
    // confirmed dialog has a group.
    in.grupa = CreantaBox->currentIndex() >= 0 ? CreantaBox->currentText() : QString();
    in.nr = whole(Nr->Value());
    in.docjus = DOCJUS->text();
    in.suma = whole(Suma->Value());
    in.rest = whole(Rest->Value());
    in.reduc = whole(Reduc->Value());
    return in;
}

void TFTaxe::CoduriClasClick()
{
    TFClasificare::instance(this).Execute();
    fillReceivables();
    // The nomenclator may have changed, so the list is rebuilt and no entry is preselected. The
    // user has to choose again, as MemoButClick does not accept an index of -1.
    CreantaBox->setCurrentIndex(-1);
}

void TFTaxe::MemoButClick()
{
    if (!datesHold()) return;
    const long double suma = Suma->Value(), rest = Rest->Value(), reduc = Reduc->Value();
    // Counts the amounts that were filled in, from 0 to 3. Suma 0, Rest 50 and Reduc 10 give 2 and
    // pass; a reduction alone gives 1 and passes too. Only a positive Suma counts, whereas Rest
    // and Reduc count with either sign.
    const int given = (suma > 0) + (rest != 0) + (reduc != 0);
    if (suma > 0 && rest > 0) {
        ShowProblem(QStringLiteral("Nu puteti adauga si Curent si Restanta simultan!"), Reduc);
        return;
    }
    // The number and the text are tidied before the remaining checks, so the user sees the cleaned
    // values even if the dialog then stays open.
    Nr->setText(QString::number(whole(Nr->Value())));
    DOCJUS->setText(core::NormalizeSpaces(DOCJUS->text()));
    if (given == 0) {
        TErori::ShowMessageBox(QStringLiteral("Adaugare creanta"), QStringLiteral("Nu ati trecut nici o suma!"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    // A line without a receivable would have no group to be collected under.
    if (CreantaBox->currentIndex() < 0 || CreantaBox->currentText().isEmpty()) {
        ShowProblem(QStringLiteral("Alegeti denumirea creantei!"), CreantaBox);
        return;
    }
    m_ok = true;
    accept();
}

} // namespace reg
