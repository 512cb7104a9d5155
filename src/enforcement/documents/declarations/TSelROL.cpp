// The declarations dialog.
#include "enforcement/documents/declarations/TSelROL.h"
#include "enforcement/documents/FieldProblem.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace enforcement {

namespace {
// Asks which taxpayers the tax declarations should cover and from which number the acts start.
// Execute prepares the dialog, runs it and returns m_result, which confirm sets only when the
// interval and the act number pass. After a true result the caller reads the values through
// choice(). The instance is shared, so that reading has to come before the next use changes the
// controls.
widgets::TNumericF *wholeNumber(QWidget *parent, const char *name)
{
    auto *e = new widgets::TNumericF(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaskInt(10);
    e->setMaskZec(0);
    e->setMaxLength(10);
    e->setText(QStringLiteral("0"));
    e->setMaximumWidth(110);
    return e;
}
// Cuts toward zero instead of rounding: 12.7 becomes 12.
qint64 whole(const widgets::TNumericF *e) { return qint64(std::trunc(double(e->Value()))); }
} // namespace

TSelROL::TSelROL(QWidget *parent) : core::DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Declaratii de impunere"));
    auto *layout = new QVBoxLayout(this);
    Label1 = addTitle(layout, QStringLiteral("Alegeti ROL-urile"));
    auto *form = new QFormLayout;
    SatulX = new QComboBox(this);
    SatulX->setObjectName(QStringLiteral("SatulX"));
    SatulX->setMinimumWidth(220);
    form->addRow(QStringLiteral("Localitatea"), SatulX);
    TipPers = new QComboBox(this);
    TipPers->setObjectName(QStringLiteral("TipPers"));
    TipPers->addItems({QStringLiteral("FIZICA"), QStringLiteral("JURIDICA")});
    form->addRow(QStringLiteral("Tip persoana"), TipPers);
    AdresaSort = new QCheckBox(QStringLiteral("Ordonare dupa adresa"), this);
    AdresaSort->setObjectName(QStringLiteral("AdresaSort"));
    form->addRow(AdresaSort);
    NrAct = wholeNumber(this, "NrAct");
    form->addRow(QStringLiteral("Numerotare acte incepand cu"), NrAct);
    ROL0 = wholeNumber(this, "ROL0");
    ROL1 = wholeNumber(this, "ROL1");
    form->addRow(QStringLiteral("incepand cu numarul de ROL"), ROL0);
    form->addRow(QStringLiteral("pana la numarul de ROL"), ROL1);
    layout->addLayout(form);
    addButtonRow(layout, QStringLiteral("&Am ales"), MemoBut, CloseBut);
    setTabOrder(SatulX, TipPers);
    setTabOrder(TipPers, AdresaSort);
    setTabOrder(AdresaSort, NrAct);
    setTabOrder(NrAct, ROL0);
    setTabOrder(ROL0, ROL1);
    setTabOrder(ROL1, MemoBut);
    setTabOrder(MemoBut, CloseBut);
    // Enter in the act number also chooses.
    setEnterTarget(NrAct, MemoBut);
    // The dialog closes as accepted only if confirm passes; otherwise it stays open with the
    // problem shown at the field.
    connect(MemoBut, &QPushButton::clicked, this, [this] {
        if (confirm()) accept();
    });
}

TSelROL &TSelROL::instance()
{
    // Built at the first call, without a parent, and kept until the program ends. The QApplication
    // must exist by then, as for any widget.
    static TSelROL *dialog = new TSelROL;
    return *dialog;
}

void TSelROL::Prepare(const QString &title)
{
    // Cleared at each use, so closing the dialog by another way does not return the true left from
    // an earlier run.
    m_result = false;
    setWindowTitle(title);
    SatulX->clear();
    core::FillComboDistinct(SatulX, core::dataFile(QStringLiteral("Gospodar.dbf")), {}, QStringLiteral("SATUL"));
    // Inserted after the fill so that it stands at index 0 and the villages start at 1;
    // DeclarationChoice relies on 0 meaning every village.
    SatulX->insertItem(0, QStringLiteral(" * indiferent *"));
    SatulX->setCurrentIndex(0);
    SatulX->setFocus();
}

bool TSelROL::Execute(const QString &title)
{
    Prepare(title);
    exec();
    return m_result;
}

bool TSelROL::confirm()
{
    // Equal ends pass, so 5 to 5 selects a single roll number, and the starting values 0 and 0
    // pass as well.
    if (!(ROL1->Value() >= ROL0->Value())) {
        ShowFieldProblem(QStringLiteral("Interval incorect!"), ROL0);
        return false;
    }
    if (NrAct->Value() == 0) {
        ShowFieldProblem(QStringLiteral("Numar incorect!"), NrAct);
        return false;
    }
    m_result = true;
    return true;
}

DeclarationChoice TSelROL::choice() const
{
    DeclarationChoice c;
    // A combo with no current item reports -1, which is treated as index 0, every village.
    c.villageIndex = SatulX->currentIndex() < 0 ? 0 : SatulX->currentIndex();
    c.village = SatulX->currentText();
    // Depends on the order in which the constructor adds the items: FIZICA is 0 and JURIDICA is 1.
    c.legalPersons = TipPers->currentIndex() == 1;
    c.byAddress = AdresaSort->isChecked();
    c.firstAct = whole(NrAct);
    c.rol0 = whole(ROL0);
    c.rol1 = whole(ROL1);
    return c;
}

} // namespace enforcement
