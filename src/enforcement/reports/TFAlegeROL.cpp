// The ROL-interval dialog.
#include "enforcement/reports/TFAlegeROL.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement {

namespace {
// Asks which village, person type and roll interval a list is to cover. Prepare clears the result
// and decides which controls show, Execute then runs the dialog modally, and the list button
// reaches confirm, the one place that sets the result to true. Callers take the answer from
// choice(), which reads the controls of the shared dialog directly, so it has to be read before
// the next Prepare rebuilds the village list. Hidden controls are read too and report whatever
// they last held.
widgets::TNumericEdit *rolEdit(QWidget *parent, const char *name)
{
    auto *e = new widgets::TNumericEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaska(Currency::fromText(QStringLiteral("999999")));
    e->setMaxLength(6);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->SetInitial(QStringLiteral("0"));
    e->setMaximumWidth(90);
    return e;
}
} // namespace

TFAlegeROL::TFAlegeROL(QWidget *parent) : core::DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Listare"));
    auto *layout = new QVBoxLayout(this);
    Label2 = addTitle(layout, QStringLiteral("Alegeti ROL-urile"));
    auto *form = new QFormLayout;
    SatulX = new QComboBox(this);
    SatulX->setObjectName(QStringLiteral("SatulX"));
    SatulX->setMinimumWidth(220);
    form->addRow(QStringLiteral("Localitatea"), SatulX);
    TipPers = new QComboBox(this);
    TipPers->setObjectName(QStringLiteral("TipPers"));
    TipPers->addItems({QStringLiteral("* indiferent *"), QStringLiteral("FIZICA"), QStringLiteral("JURIDICA")});
    Label5 = new QLabel(QStringLiteral("Tip persoana"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    form->addRow(Label5, TipPers);
    ROL0 = rolEdit(this, "ROL0");
    ROL1 = rolEdit(this, "ROL1");
    form->addRow(QStringLiteral("incepand cu numarul de ROL"), ROL0);
    form->addRow(QStringLiteral("pana la numarul de ROL"), ROL1);
    SiZero = new QCheckBox(this);
    SiZero->setObjectName(QStringLiteral("SiZero"));
    form->addRow(SiZero);
    AdresaSort = new QCheckBox(QStringLiteral("Ordonare dupa adresa"), this);
    AdresaSort->setObjectName(QStringLiteral("AdresaSort"));
    form->addRow(AdresaSort);
    DataC = new widgets::TDateEdit(this);
    DataC->setObjectName(QStringLiteral("DataC"));
    DataCLabel = new QLabel(QStringLiteral("Data calcularii"), this);
    DataCLabel->setObjectName(QStringLiteral("DataCLabel"));
    form->addRow(DataCLabel, DataC);
    layout->addLayout(form);
    addButtonRow(layout, QStringLiteral("Listeaza"), MemoBut, CloseBut);
    // Each call places its second widget right after its first, so the pairs form a chain and must
    // stay in sequence. A control added in the middle needs the pairs on both sides of it changed.
    setTabOrder(SatulX, TipPers);
    setTabOrder(TipPers, ROL0);
    setTabOrder(ROL0, ROL1);
    setTabOrder(ROL1, SiZero);
    setTabOrder(SiZero, AdresaSort);
    setTabOrder(AdresaSort, DataC);
    setTabOrder(DataC, MemoBut);
    setTabOrder(MemoBut, CloseBut);
    // Enter in the date also lists.
    setEnterTarget(DataC, MemoBut);
    // If either check fails, accept() is not reached and the dialog stays open with its entries.
    // The interval is not examined until datesHold() has passed.
    connect(MemoBut, &QPushButton::clicked, this, [this] {
        if (datesHold() && confirm()) accept();
    });
    DataC->setVisible(false);
    DataCLabel->setVisible(false);
}

TFAlegeROL &TFAlegeROL::instance()
{
    // Built on the first call, so the QApplication must already exist by then. The pointer is kept
    // for the whole run and nothing here deletes the dialog.
    static TFAlegeROL *dialog = new TFAlegeROL;
    return *dialog;
}

void TFAlegeROL::Prepare(const QString &heading, const QString &siZeroCaption, bool showDate, bool showSiZero,
                         bool showTipPers, bool showAdresaSort)
{
    // The instance is reused, so without this reset a cancelled dialog would still report the True
    // of an earlier use.
    m_result = false;
    Label2->setText(heading);
    SiZero->setText(siZeroCaption);
    DataC->setVisible(showDate);
    DataCLabel->setVisible(showDate);
    SiZero->setVisible(showSiZero);
    TipPers->setVisible(showTipPers);
    Label5->setVisible(showTipPers);
    AdresaSort->setVisible(showAdresaSort);
    SatulX->clear();
    core::FillComboDistinct(SatulX, core::dataFile(QStringLiteral("Gospodar.dbf")), {}, QStringLiteral("SATUL"));
    // Index 0 stands for all villages, and the names from the table follow from index 1. The entry
    // is there even when the table yields no names.
    SatulX->insertItem(0, QStringLiteral(" * toate *"));
    QCoreApplication::processEvents();
    // Inserting in front of a selected item moves the selection along with it, so the first
    // village would otherwise stay selected instead of the "all" entry.
    SatulX->setCurrentIndex(0);
    // A shown date restarts at the end of the working year at each use, for example 31 December
    // 2024 for the year 2024. When it is hidden, the earlier date is left untouched.
    if (showDate) DataC->setDate(QDate(core::FiscalYear.toInt(), 12, 31));
}

bool TFAlegeROL::Execute(const QString &heading, const QString &siZeroCaption, bool showDate, bool showSiZero,
                         bool showTipPers, bool showAdresaSort)
{
    Prepare(heading, siZeroCaption, showDate, showSiZero, showTipPers, showAdresaSort);
    SatulX->setFocus();
    // The return value of exec() is not used. Closing the dialog in any way other than a passed
    // confirm() leaves the member false.
    exec();
    return m_result;
}

bool TFAlegeROL::confirm()
{
    const RolChoice c = choice();
    if (!c.intervalValid()) {
        ShowProblem(QStringLiteral("Interval incorect!"), ROL0);
        return false;
    }
    m_result = true;
    return true;
}

RolChoice TFAlegeROL::choice() const
{
    RolChoice c;
    // A combo box without a current item gives -1, which is reported as 0, the same as its first
    // entry.
    c.villageIndex = SatulX->currentIndex() < 0 ? 0 : SatulX->currentIndex();
    c.village = SatulX->currentText();
    c.personIndex = TipPers->currentIndex() < 0 ? 0 : TipPers->currentIndex();
    // The amount is held multiplied by Currency::Scale, so the division gives back the whole roll
    // number: 125 is held as 125 * Scale and returns 125. Integer division drops any fraction.
    c.rol0 = ROL0->Value().raw() / Currency::Scale;
    c.rol1 = ROL1->Value().raw() / Currency::Scale;
    c.siZero = SiZero->isChecked();
    c.adresaSort = AdresaSort->isChecked();
    c.dataC = DataC->date();
    return c;
}

} // namespace enforcement
