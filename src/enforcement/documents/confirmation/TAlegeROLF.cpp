// The taxpayer-and-confirmation dialog.
#include "enforcement/documents/confirmation/TAlegeROLF.h"
#include "collections/TypedAmount.h"
#include "enforcement/documents/FieldProblem.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/TConFRSet.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace enforcement::documents {

namespace {

// Lets the user pick a taxpayer by village and enter the details of a confirmation. prepare loads
// the taxpayers once into m_taxpayers, VillageChanged lists those of the current village from that
// copy, and AmAlesClick hands the typed texts to CheckPick together with the same copy. Only when
// no check fails is ChosenTaxpayer set and the dialog accepted. The other values stay in the
// controls, where the caller reads them.
QLineEdit *digits(QWidget *parent, const char *name, int length)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)), e));
    return e;
}

QLineEdit *capitals(QWidget *parent, const char *name, int length)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    core::makeUpperCase(e, length);
    return e;
}

// Today is set only at construction. prepare does not touch the dates, so a dialog that is used
// again shows the last ones chosen.
widgets::TDateEdit *date(QWidget *parent, const char *name)
{
    auto *e = new widgets::TDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDate(platform::Clock::today());
    return e;
}

} // namespace

TAlegeROLF::TAlegeROLF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("AlegeROLF"));
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Alegeti un ROL"));
    auto *form = new QFormLayout;
    SatulX = new QComboBox(this);
    SatulX->setObjectName(QStringLiteral("SatulX"));
    form->addRow(QStringLiteral("Localitatea"), SatulX);
    TitularX = new QComboBox(this);
    TitularX->setObjectName(QStringLiteral("TitularX"));
    TitularX->setMinimumWidth(340);
    form->addRow(QStringLiteral("Titular / ROL"), TitularX);
    main->addLayout(form);

    // All confirmation fields sit in this one widget, so prepare can show or hide them with a
    // single call.
    m_confirmation = new QWidget(this);
    auto *cf = new QFormLayout(m_confirmation);
    cf->setContentsMargins(0, 0, 0, 0);
    auto *nr = new QHBoxLayout;
    NrConf = new QLabel(m_confirmation);
    NrConf->setObjectName(QStringLiteral("NrConf"));
    BitBtn1 = new QToolButton(m_confirmation);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("..."));
    BitBtn1->setToolTip(QStringLiteral("Modifica numarul Confirmarii."));
    DataConf = date(m_confirmation, "DataConf");
    nr->addWidget(NrConf);
    nr->addWidget(BitBtn1);
    nr->addWidget(new QLabel(QStringLiteral("din data"), m_confirmation));
    nr->addWidget(DataConf);
    cf->addRow(QStringLiteral("Confirmare nr."), nr);
    auto *sum = new QHBoxLayout;
    Suma = new QLineEdit(m_confirmation);
    Suma->setObjectName(QStringLiteral("Suma"));
    collections::AcceptTypedAmount(Suma, 12);
    sum->addWidget(Suma);
    sum->addWidget(new QLabel(QStringLiteral("lei."), m_confirmation));
    cf->addRow(QStringLiteral("Suma"), sum);
    auto *bord = new QHBoxLayout;
    BordNr = digits(m_confirmation, "BordNr", 10);
    BordData = date(m_confirmation, "BordData");
    bord->addWidget(BordNr);
    bord->addWidget(new QLabel(QStringLiteral("din data"), m_confirmation));
    bord->addWidget(BordData);
    cf->addRow(QStringLiteral("Borderou nr."), bord);
    CodCLX = new QComboBox(m_confirmation);
    CodCLX->setObjectName(QStringLiteral("CodCLX"));
    cf->addRow(QStringLiteral("Cod clasificare"), CodCLX);
    NumeDest = capitals(m_confirmation, "NumeDest", 40);
    cf->addRow(QStringLiteral("Nume destinatar"), NumeDest);
    LocDest = capitals(m_confirmation, "LocDest", 40);
    cf->addRow(QStringLiteral("Localitate destinatar"), LocDest);
    AdrDest = capitals(m_confirmation, "AdrDest", 80);
    cf->addRow(QStringLiteral("Adresa destinatar"), AdrDest);
    auto *adr = new QHBoxLayout;
    AdrNr = digits(m_confirmation, "AdrNr", 10);
    AdrData = date(m_confirmation, "AdrData");
    adr->addWidget(AdrNr);
    adr->addWidget(new QLabel(QStringLiteral("din data"), m_confirmation));
    adr->addWidget(AdrData);
    cf->addRow(QStringLiteral("Adresa inaintata Nr."), adr);
    main->addWidget(m_confirmation);

    addButtonRow(main, QStringLiteral("Am ales"), MemoBut, CloseBut);
    setEnterTarget(Suma, MemoBut);
    connect(SatulX, &QComboBox::currentIndexChanged, this, [this] { VillageChanged(); });
    connect(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(MemoBut, &QPushButton::clicked, this, [this] { AmAlesClick(); });
}

// Must run before each showing, as Execute does. It loads the lists and resets the amount, the
// letter number and the addressee, while BordNr and the dates keep their last values.
void TAlegeROLF::prepare(const QString &caption, bool confirmation)
{
    setWindowTitle(caption);
    m_confirmation->setVisible(confirmation);
    // The number is only displayed; DialogConfirmationPicker::Fields does not copy it.
    NrConf->setText(core::Settings::PeekCounterValue(QStringLiteral("SERVER"), QStringLiteral("CONFNR")));
    // A starting 0 is refused by CheckPick, so the user has to type a real amount; the same goes
    // for AdrNr below.
    Suma->setText(QStringLiteral("0"));
    AdrNr->setText(QStringLiteral("0"));
    CodCLX->clear();
    CodCLX->addItems(ClassificationItems());
    CodCLX->setCurrentIndex(CodCLX->count() ? 0 : -1);
    NumeDest->clear();
    LocDest->clear();
    AdrDest->clear();
    m_taxpayers = PickerTaxpayers();
    // Clearing and filling the combo would otherwise run VillageChanged for passing states. The
    // blocker lasts to the end of the function, so the list of taxpayers is filled by the explicit
    // call below, which needs m_taxpayers already loaded.
    const QSignalBlocker block(SatulX);
    SatulX->clear();
    core::FillComboDistinct(SatulX, core::dataFile(QStringLiteral("Gospodar.dbf")), QString(), QStringLiteral("SATUL"));
    VillageChanged();
    // Comes last because VillageChanged disables the dialog for a moment, and a disabled widget
    // loses the keyboard focus.
    SatulX->setFocus();
}

bool TAlegeROLF::Execute(const QString &caption, bool confirmation)
{
    prepare(caption, confirmation);
    return exec() == QDialog::Accepted;
}

// The names keep the order of m_taxpayers, which PickerTaxpayers sorted. The village must equal
// the trimmed SATUL text exactly.
void TAlegeROLF::VillageChanged()
{
    setEnabled(false);
    TitularX->clear();
    const QString village = SatulX->currentText();
    QStringList names;
    for (const PickerTaxpayer &t : m_taxpayers)
        if (t.satul == village) names << t.numer();
    TitularX->addItems(names);
    setEnabled(true);
}

void TAlegeROLF::BitBtn1Click()
{
    core::TConFRSet dialog(this);
    if (!dialog.Execute()) return;
    // The new counter is written here, so cancelling the main dialog afterwards does not bring the
    // old number back. Cancelling the number dialog changes nothing.
    core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("CONFNR"),
                                    QString::number(dialog.number()));
    NrConf->setText(QString::number(dialog.number()));
}

void TAlegeROLF::AmAlesClick()
{
    // The values must follow the field order of PickerInput. All are QString, so two swapped
    // entries would still compile.
    PickerInput in{SatulX->currentText(), TitularX->currentText(), Suma->text(),    BordNr->text(),       AdrNr->text(),
                   NumeDest->text(),      LocDest->text(),         AdrDest->text(), CodCLX->currentText()};
    int found = -1;
    const PickerRefusal refusal = CheckPick(in, m_taxpayers, &found);
    // Written back even after a refusal, so the user sees the texts as CheckPick left them and the
    // caller later reads the cleaned ones.
    NumeDest->setText(in.numeDest);
    LocDest->setText(in.locDest);
    AdrDest->setText(in.adrDest);
    if (!refusal.none()) {
        // The control is found by its object name, so the names set in the constructor must match
        // those CheckPick returns, such as "SatulX" or "BordNr".
        ShowFieldProblem(refusal.text, findChild<QWidget *>(refusal.control));
        return;
    }
    // Set before accept(), since the caller reads ChosenTaxpayer as soon as Execute returns true.
    ChosenTaxpayer = Choose(m_taxpayers[found], CodCLX->currentText());
    accept();
}

} // namespace enforcement::documents
