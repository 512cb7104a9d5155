// The parameters dialog of the list to collect.
#include "collections/search/TAddListDeInc.h"
#include "collections/TypedAmount.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/FormHelpers.h"
#include "data/records/Gospodar.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace collections {

namespace {
// Asks for the limits of the list to collect and hands them over as ListToCollectParams. Execute
// calls prepare, which refills the combos and shows or hides the optional panels, then runs the
// dialog; ArataClick checks the input before accepting, and values() translates the fields for the
// caller. The combos are read by index, so their fixed entries must stay in front of those read
// from the register. A hidden panel puts no limit on the list.
const QString AnyLocality = QStringLiteral(" * indiferent *");
}

TAddListDeInc::TAddListDeInc(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("AddListDeInc"));
    setWindowTitle(QStringLiteral("Lista de incasat"));
    auto *main = new QVBoxLayout(this);
    addTitle(main, QStringLiteral("Alegeti ce includem in lista"));
    auto *form = new QFormLayout;
    SatulX = new QComboBox(this);
    SatulX->setObjectName(QStringLiteral("SatulX"));
    SatulX->setMinimumWidth(240);
    form->addRow(QStringLiteral("Localitatea"), SatulX);
    DataC = new widgets::TDateEdit(this);
    DataC->setObjectName(QStringLiteral("DataC"));
    // Not in any layout and not shown: it carries the calculation date, which prepare sets to
    // today and values() returns.
    DataC->hide();
    // The person type is a row of the form as the others, its box under theirs.
    TipPanel = new QWidget(this);
    auto *tip = new QHBoxLayout(TipPanel);
    tip->setContentsMargins(0, 0, 0, 0);
    TipPers = new QComboBox(TipPanel);
    TipPers->setObjectName(QStringLiteral("TipPers"));
    TipPers->addItems({QStringLiteral("* indiferent *"), QStringLiteral("Fizica"), QStringLiteral("Juridica")});
    tip->addWidget(TipPers, 1);
    TipLabel = new QLabel(QStringLiteral("Tip persoana"), this);
    form->addRow(TipLabel, TipPanel);
    IndOp = new QComboBox(this);
    IndOp->setObjectName(QStringLiteral("IndOp"));
    form->addRow(QStringLiteral("Indicativ operator"), IndOp);
    main->addLayout(form);
    SiPlusuri = new QCheckBox(QStringLiteral("Include si plusurile"), this);
    SiPlusuri->setObjectName(QStringLiteral("SiPlusuri"));
    SiZero = new QCheckBox(QStringLiteral("Include si gospodariile fara debite"), this);
    SiZero->setObjectName(QStringLiteral("SiZero"));
    main->addWidget(SiPlusuri);
    main->addWidget(SiZero);
    SumPanel = new QWidget(this);
    auto *sums = new QHBoxLayout(SumPanel);
    sums->setContentsMargins(0, 0, 0, 0);
    SumLim = new QCheckBox(QStringLiteral("Doar datoriile de la"), SumPanel);
    SumLim->setObjectName(QStringLiteral("SumLim"));
    auto amount = [&](const char *name) {
        auto *e = new QLineEdit(SumPanel);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(12);
        e->setAlignment(Qt::AlignRight);
        AcceptTypedAmount(e, 9);
        // The amounts open for typing when SumLim is ticked, through the toggled connection below.
        e->setEnabled(false);
        return e;
    };
    SumMin = amount("SumMin");
    SumMax = amount("SumMax");
    sums->addWidget(SumLim);
    sums->addWidget(SumMin);
    sums->addWidget(new QLabel(QStringLiteral("pana la"), SumPanel));
    sums->addWidget(SumMax);
    sums->addWidget(new QLabel(QStringLiteral("lei."), SumPanel));
    main->addWidget(SumPanel);
    addButtonRow(main, QStringLiteral("Arata Lista"), MemoBut, CloseBut);
    connect(SumLim, &QCheckBox::toggled, this, [this](bool on) {
        SumMin->setEnabled(on);
        SumMax->setEnabled(on);
    });
    connect(MemoBut, &QPushButton::clicked, this, [this] { ArataClick(); });
}

// The check boxes, the amounts and the person type aren't reset, so a dialog that is run again
// keeps the earlier choices there.
void TAddListDeInc::prepare(bool showPersonType, bool showAmounts)
{
    const QString gospodar = core::dataFile<records::TaxpayerRecord>();
    SatulX->clear();
    SatulX->addItem(AnyLocality);
    IndOp->clear();
    IndOp->addItems({QStringLiteral("* TOATE *"), QStringLiteral("* LIPSA *")});
    // The result isn't looked at: after an engine error the dialog can still be used with the
    // fixed entries added above.
    core::guardEngine(windowTitle(), [&] {
        core::FillComboDistinct(SatulX, gospodar, {}, QStringLiteral("SATUL"));
        core::FillComboDistinct(IndOp, gospodar, {}, QStringLiteral("INDOP"));
    });
    SatulX->setCurrentIndex(0);
    IndOp->setCurrentIndex(0);
    DataC->setDate(platform::Clock::today());
    TipPanel->setVisible(showPersonType);
    // The label is a separate widget in the form row, so hiding the panel alone would leave its
    // text behind.
    TipLabel->setVisible(showPersonType);
    SumPanel->setVisible(showAmounts);
    SatulX->setFocus();
}

bool TAddListDeInc::Execute(bool showPersonType, bool showAmounts)
{
    prepare(showPersonType, showAmounts);
    return exec() == QDialog::Accepted;
}

void TAddListDeInc::ArataClick()
{
    if (SatulX->currentText().trimmed().isEmpty()) {
        ShowProblem(QStringLiteral("Nu ati ales satul!"), SatulX);
        return;
    }
    // The user can't edit the date, but a dialog left open past midnight can fail here. The
    // balloon points to SatulX because DataC is hidden.
    if (!DataC->hasDate() || DataC->date() < platform::Clock::today()) {
        ShowProblem(QStringLiteral("Data aleasa nu poate fi din trecut!"), SatulX);
        return;
    }
    // The limits count only when their panel was asked for and the box is ticked; otherwise
    // whatever the fields hold is ignored.
    if (!SumPanel->isHidden() && SumLim->isChecked()) {
        const WholeLei low = TypedWholeLei(SumMin->text());
        const WholeLei high = TypedWholeLei(SumMax->text());
        if (!low.lei || !high.lei) {
            // If both amounts are bad, the lower one is reported first, with its own message and
            // at its own field.
            ShowProblem(low.lei ? high.problem : low.problem, low.lei ? SumMax : SumMin);
            return;
        }
        // Equal limits are allowed: 100 to 100 passes, 100 to 50 is refused.
        if (*high.lei < *low.lei) {
            ShowProblem(QStringLiteral("Sume incorecte!"), SumMax);
            return;
        }
    }
    accept();
}

ListToCollectParams TAddListDeInc::values() const
{
    ListToCollectParams p;
    p.locality = SatulX->currentIndex() <= 0 ? QString() : SatulX->currentText();
    p.calcDate = DataC->date();
    // isHidden tells whether the panel itself was hidden. isVisible would be false for every panel
    // once the dialog has closed, which is when values() is read after Execute.
    if (!TipPanel->isHidden())
        p.personType = TipPers->currentIndex() == 1   ? QStringLiteral("F")
                       : TipPers->currentIndex() == 2 ? QStringLiteral("J")
                                                      : QString();
    // Index 0, or no selection, means all operators and index 1 those without a code. From index 2
    // on the entry is itself a code, copied below.
    p.operatorChoice = IndOp->currentIndex() <= 0   ? ListToCollectParams::Operator::All
                       : IndOp->currentIndex() == 1 ? ListToCollectParams::Operator::Missing
                                                    : ListToCollectParams::Operator::One;
    if (p.operatorChoice == ListToCollectParams::Operator::One) p.operatorCode = IndOp->currentText();
    p.withCredits = SiPlusuri->isChecked();
    p.withoutDebts = SiZero->isChecked();
    p.amountLimit = !SumPanel->isHidden() && SumLim->isChecked();
    if (p.amountLimit) {
        // ArataClick has already refused unreadable amounts, so the 0 applies only when values()
        // is called without that check.
        p.minLei = TypedWholeLei(SumMin->text()).lei.value_or(0);
        p.maxLei = TypedWholeLei(SumMax->text()).lei.value_or(0);
    }
    return p;
}

} // namespace collections
