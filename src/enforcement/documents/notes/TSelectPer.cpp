// The filter dialog of the batch payment notes.
#include "enforcement/documents/notes/TSelectPer.h"
#include "enforcement/documents/FieldProblem.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TownHallSettings.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement {

namespace {
// Builds and reads the filter form for the batch payment notes. The constructor lays out the
// fields and ties the accept button to confirm(), which closes the dialog only when its checks
// pass. Execute() clears the last result, refills the lists and the note number through Prepare(),
// then blocks until the dialog closes. A caller should read choice() after Execute() returned
// true, since choice() copies the fields without checking them. The instance is shared, so the
// dates, ROL numbers and amounts typed earlier are still there at the next use.
widgets::TNumericEdit *wholeEdit(QWidget *parent, const char *name)
{
    auto *e = new widgets::TNumericEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaska(Currency::fromText(QStringLiteral("9999999999")));
    e->setMaxLength(10);
    e->SetInitial(QStringLiteral("0"));
    e->setMaximumWidth(110);
    return e;
}
widgets::TDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *e = new widgets::TDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDate(platform::Clock::today());
    e->setMaximumWidth(110);
    return e;
}
// Integer division drops the fraction, so 12.70 counts as 12.
qint64 whole(const widgets::TNumericEdit *e) { return e->Value().raw() / Currency::Scale; }
} // namespace

TSelectPer::TSelectPer(QWidget *parent) : core::DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Rapoarte"));
    auto *layout = new QVBoxLayout(this);
    TitlulL = addTitle(layout, QString());
    auto *form = new QFormLayout;
    SATUL = new QComboBox(this);
    SATUL->setObjectName(QStringLiteral("SATUL"));
    SATUL->setMinimumWidth(220);
    form->addRow(QStringLiteral("Localitatea"), SATUL);
    ROL0 = wholeEdit(this, "ROL0");
    ROL1 = wholeEdit(this, "ROL1");
    auto *rols = new QHBoxLayout;
    rols->addWidget(ROL0);
    rols->addWidget(new QLabel(QStringLiteral("pana la"), this));
    rols->addWidget(ROL1);
    form->addRow(QStringLiteral("Numerele de ROL de la"), rols);
    IndOp = new QComboBox(this);
    IndOp->setObjectName(QStringLiteral("IndOp"));
    form->addRow(QStringLiteral("Indicativ operator"), IndOp);
    DataAzi = dateEdit(this, "DataAzi");
    form->addRow(QStringLiteral("Situatia se va calcula la data de"), DataAzi);
    NrInreg = wholeEdit(this, "NrInreg");
    form->addRow(QStringLiteral("incepand cu nr."), NrInreg);
    DataInreg = dateEdit(this, "DataInreg");
    form->addRow(QStringLiteral("din data"), DataInreg);
    layout->addLayout(form);
    SumPanel = new QWidget(this);
    SumPanel->setObjectName(QStringLiteral("SumPanel"));
    auto *sums = new QHBoxLayout(SumPanel);
    sums->setContentsMargins(0, 0, 0, 0);
    SumLim = new QCheckBox(QStringLiteral("Doar cu datorii de la"), SumPanel);
    SumLim->setObjectName(QStringLiteral("SumLim"));
    SumMin = wholeEdit(SumPanel, "SumMin");
    SumMax = wholeEdit(SumPanel, "SumMax");
    sums->addWidget(SumLim);
    sums->addWidget(SumMin);
    sums->addWidget(new QLabel(QStringLiteral("pana la"), SumPanel));
    sums->addWidget(SumMax);
    // The limits start disabled to match the unticked box: toggled fires on a change of state, not
    // at construction.
    SumMin->setEnabled(false);
    SumMax->setEnabled(false);
    connect(SumLim, &QCheckBox::toggled, this, [this](bool on) {
        SumMin->setEnabled(on);
        SumMax->setEnabled(on);
    });
    layout->addWidget(SumPanel);
    addButtonRow(layout, QStringLiteral("&Arata"), MemoBut, CloseBut);
    setTabOrder(SATUL, ROL0);
    setTabOrder(ROL0, ROL1);
    setTabOrder(ROL1, IndOp);
    setTabOrder(IndOp, DataAzi);
    setTabOrder(DataAzi, NrInreg);
    setTabOrder(NrInreg, DataInreg);
    setTabOrder(DataInreg, SumLim);
    // Enter in the date of the notes shows them.
    setEnterTarget(DataInreg, MemoBut);
    // A refused check leaves the dialog open with the typed values in place.
    connect(MemoBut, &QPushButton::clicked, this, [this] {
        if (confirm()) accept();
    });
}

TSelectPer &TSelectPer::instance()
{
    // Created at the first call and kept by pointer, so no static destructor deletes the widget
    // after the application object is gone.
    static TSelectPer *dialog = new TSelectPer;
    return *dialog;
}

void TSelectPer::Prepare()
{
    NrInreg->SetInitial(core::Settings::PeekCounterValue(core::userName(), QStringLiteral("NRINS")));
    SATUL->clear();
    core::FillComboDistinct(SATUL, core::dataFile(QStringLiteral("SoldCalc.dbf")), {}, QStringLiteral("SATUL"));
    IndOp->clear();
    // This entry must stay at index 0: choice() takes an index above 0 as a real operator.
    // Refilling also makes it current again, so an operator chosen earlier is not carried over.
    IndOp->addItem(QStringLiteral("* indiferent *"));
    core::FillComboDistinct(IndOp, core::dataFile(QStringLiteral("Gospodar.dbf")), {}, QStringLiteral("INDOP"));
}

bool TSelectPer::Execute(const QString &title)
{
    // Without this reset, closing the dialog after an earlier accepted use would still report
    // true.
    m_result = false;
    TitlulL->setText(title);
    Prepare();
    // With no villages the index is -1 and the text is empty, which confirm() refuses.
    SATUL->setCurrentIndex(SATUL->count() > 0 ? 0 : -1);
    SATUL->setFocus();
    exec();
    return m_result;
}

bool TSelectPer::confirm()
{
    // Both ends are rewritten as plain whole numbers because choice() hands on their text, while
    // the checks below compare their values.
    ROL0->SetInitial(QString::number(whole(ROL0)));
    ROL1->SetInitial(QString::number(whole(ROL1)));
    if (SATUL->currentText().trimmed().isEmpty()) {
        ShowFieldProblem(QStringLiteral("Nu aveti nici o localitate selectata!"), SATUL);
        return false;
    }
    // Equal ends pass, so a single ROL can be asked for.
    if (whole(ROL1) < whole(ROL0)) {
        ShowFieldProblem(QStringLiteral("Interval incorect!"), ROL0);
        return false;
    }
    // isVisibleTo(this) tells whether the panel itself was hidden, regardless of whether the
    // dialog is on screen. Hiding SumPanel thus switches off the amount check, here and in
    // choice().
    if (SumPanel->isVisibleTo(this) && SumLim->isChecked() && whole(SumMax) < whole(SumMin)) {
        ShowFieldProblem(QStringLiteral("Sume incorecte!"), SumMax);
        return false;
    }
    // The estimate takes 5 seconds per ROL number. From 10 to 35 the span is 25 and nothing is
    // asked; from 10 to 36 it is 26, and 26 * 5 / 60 shows 2 minutes.
    const qint64 span = whole(ROL1) - whole(ROL0);
    if (span > 25 && core::outputOptions().excel) {
        const int answer = TErori::ShowMessageBox(
            QStringLiteral("Generare formulare"),
            QStringLiteral("Aceasta operatie poate dura cam %1 minute.\rContinuati ?").arg(span * 5 / 60),
            MsgKind::Warning, MsgButton::Da | MsgButton::Nu);
        if (answer != mrDa) return false;
    }
    m_result = true;
    return true;
}

NotesChoice TSelectPer::choice() const
{
    NotesChoice c;
    c.village = SATUL->currentText();
    c.rol0 = ROL0->text().trimmed();
    c.rol1 = ROL1->text().trimmed();
    if (IndOp->currentIndex() > 0) c.indOp = IndOp->currentText();
    c.dataAzi = DataAzi->date();
    c.nrInreg = whole(NrInreg);
    c.dataInreg = DataInreg->date();
    // The two amounts are copied even when the limit is off, so a reader must look at sumLim
    // before using them.
    c.sumLim = SumPanel->isVisibleTo(this) && SumLim->isChecked();
    c.sumMin = whole(SumMin);
    c.sumMax = whole(SumMax);
    return c;
}

} // namespace enforcement
