// The fixed-fee dialog.
#include "register/fees/TFAddTaxaFixa.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace reg {

namespace {

// Builds and runs a modal dialog that takes a fee, a quantity or value, and a set of filters on
// who receives it. The constructor makes the fields once; BeforeShow then refills the fee list and
// the captions for one of two modes, and Execute runs the modal loop and returns m_ok. Only
// MemoButClick sets m_ok, once its checks pass, so the fields and filters() are meant to be read
// after Execute has returned true. One shared instance serves repeated uses, and what BeforeShow
// does not reset keeps its last entry.
widgets::TDateEdit *picker(const QString &name, const QDate &date, QWidget *parent)
{
    auto *d = new widgets::TDateEdit(parent);
    d->setObjectName(name);
    d->setDate(date);
    return d;
}

QCheckBox *box(const QString &name, const QString &text, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

TFAddTaxaFixa::TFAddTaxaFixa(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FAddTaxaFixa"));
    setWindowTitle(QStringLiteral("Adauga "));
    auto *main = new QVBoxLayout(this);
    Label2 = addTitle(main, QStringLiteral("Definire taxa"));
    Localit = new QLabel(this);
    Localit->setObjectName(QStringLiteral("Localit"));
    Localit->setAlignment(Qt::AlignCenter);
    Localit->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold;"));
    main->addWidget(Localit);
    auto *form = new QFormLayout;
    Taxa = new QComboBox(this);
    Taxa->setObjectName(QStringLiteral("Taxa"));
    Taxa->setMinimumWidth(280);
    Cant = new widgets::TNumericF(this);
    Cant->setObjectName(QStringLiteral("Cant"));
    Cant->setMaskInt(6);
    Cant->setMaskZec(2);
    // Nine characters are six integer digits, a separator and two decimals, as in 123456.78, so
    // this limit has to move together with the two masks.
    Cant->setMaxLength(9);
    Label1 = new QLabel(QStringLiteral("Valoare"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    const QDate today = platform::Clock::today();
    DinData = picker(QStringLiteral("DinData"), today, this);
    form->addRow(QStringLiteral("Taxa"), Taxa);
    form->addRow(Label1, Cant);
    form->addRow(QStringLiteral("data adaugarii"), DinData);
    main->addLayout(form);

    auto *filters = new QGridLayout;
    CuCase = box(QStringLiteral("CuCase"), QStringLiteral("Adauga numai gospodariilor cu case"), this);
    PeMp = box(QStringLiteral("PeMp"), QStringLiteral("Valoarea este per mp constructie"), this);
    // Starts disabled because CuCase starts unticked; after that CuCaseClick keeps the two in
    // step.
    PeMp->setEnabled(false);
    CuVarsta = box(QStringLiteral("CuVarsta"), QStringLiteral("Adauga numai persoanelor nascute in perioada"), this);
    // 1320 months are 110 years and the 216 of the next picker are 18, so the default span runs
    // from 110 to 18 years ago and already passes the interval check in MemoButClick.
    Varsta0 = picker(QStringLiteral("Varsta0"), today.addMonths(-1320), this);
    Varsta1 = picker(QStringLiteral("Varsta1"), today.addMonths(-216), this);
    CuSex = box(QStringLiteral("CuSex"), QStringLiteral("Adauga doar persoanelor de sex"), this);
    Sex = new QComboBox(this);
    Sex->setObjectName(QStringLiteral("Sex"));
    Sex->addItems({QStringLiteral("Masculin"), QStringLiteral("Feminin")});
    CuMembri = box(QStringLiteral("CuMembri"),
                   QStringLiteral("Pretul este per membru de gospodarie (numai pers.fizice)"), this);
    FaraMembri =
        box(QStringLiteral("FaraMembri"), QStringLiteral("Adauga numai gospodariilor fara niciun membru"), this);
    int r = 0;
    filters->addWidget(CuCase, r++, 0, 1, 3);
    filters->addWidget(PeMp, r++, 0, 1, 3);
    filters->addWidget(CuVarsta, r, 0);
    filters->addWidget(Varsta0, r, 1);
    filters->addWidget(Varsta1, r++, 2);
    filters->addWidget(CuSex, r, 0);
    filters->addWidget(Sex, r++, 1);
    filters->addWidget(CuMembri, r++, 0, 1, 3);
    filters->addWidget(FaraMembri, r++, 0, 1, 3);
    main->addLayout(filters);
    addButtonRow(main, QStringLiteral("Adauga"), MemoBut, CloseBut);
    setEnterTarget(Cant, MemoBut);
    connect(CuCase, &QCheckBox::toggled, this, [this] { CuCaseClick(); });
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
}

TFAddTaxaFixa &TFAddTaxaFixa::instance(QWidget *parent)
{
    // The QPointer turns null when a parent deletes the dialog, so the next call builds a new one
    // instead of returning a dangling reference. The parent argument counts only on the call that
    // builds.
    static QPointer<TFAddTaxaFixa> dialog;
    if (!dialog) dialog = new TFAddTaxaFixa(parent);
    return *dialog;
}

void TFAddTaxaFixa::BeforeShow(bool mode, const QString &locality)
{
    // The instance is reused, so without this reset a cancelled dialog would still report the
    // acceptance of an earlier run.
    m_ok = false;
    setWindowTitle(mode ? QStringLiteral("Adauga taxa la toti") : QStringLiteral("Alte taxe"));
    Label1->setText(mode ? QStringLiteral("Valoare") : QStringLiteral("cantitatea"));
    Label2->setText(mode ? QStringLiteral("Definire taxa") : QStringLiteral("Stabilire cantitate"));
    Taxa->clear();
    if (mode)
        core::FillComboDistinct(Taxa, core::dataFile(QStringLiteral("CODCL.dbf")), QStringLiteral("TIP=\"T\""),
                                QStringLiteral("GRUPA"));
    else Taxa->addItems(LocalityFees::OtherFees());
    Taxa->setCurrentIndex(Taxa->count() > 0 ? 0 : -1);
    Localit->setText(locality);
    Taxa->setFocus();
}

bool TFAddTaxaFixa::Execute(bool mode, const QString &locality)
{
    BeforeShow(mode, locality);
    exec();
    return m_ok;
}

void TFAddTaxaFixa::CuCaseClick() { PeMp->setEnabled(CuCase->isChecked()); }

FeeFilters TFAddTaxaFixa::filters() const
{
    FeeFilters f;
    f.withBuildings = CuCase->isChecked();
    // Unticking CuCase disables PeMp but leaves its tick, so the tick alone is not enough: with
    // PeMp ticked and CuCase cleared this gives false, and ticking CuCase again makes it true.
    f.perArea = PeMp->isEnabled() && PeMp->isChecked();
    f.perMember = CuMembri->isChecked();
    f.noMembers = FaraMembri->isChecked();
    f.byAge = CuVarsta->isChecked();
    // The dates, and the sex below, are copied even when their boxes are off; byAge and bySex tell
    // whether they were asked for.
    f.bornFrom = Varsta0->date();
    f.bornTo = Varsta1->date();
    f.bySex = CuSex->isChecked();
    f.female = Sex->currentIndex() == 1;
    return f;
}

void TFAddTaxaFixa::MemoButClick()
{
    if (!datesHold()) return;
    // The interval matters only with the age filter on. Equal dates pass, while an end date of
    // today or later is refused.
    if (CuVarsta->isChecked() && (Varsta0->date() > Varsta1->date() || Varsta1->date() >= platform::Clock::today())) {
        ShowProblem(QStringLiteral("Interval ales incorect!"), Varsta1);
        return;
    }
    if (CuMembri->isChecked() && FaraMembri->isChecked()) {
        ShowProblem(QStringLiteral("Ori cu membri ori fara membri!!"), FaraMembri);
        return;
    }
    m_ok = true;
    accept();
}

} // namespace reg
