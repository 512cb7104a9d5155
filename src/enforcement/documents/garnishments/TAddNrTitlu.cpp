// The title dialog of a garnishment.
#include "enforcement/documents/garnishments/TAddNrTitlu.h"
#include "enforcement/documents/FieldProblem.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericEdit.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement {

// Asks for the title number and date, the kind of third party, its name and its seat. Execute
// resets the fields through Prepare and runs the dialog; the add button calls confirm, which
// checks the number, tidies the texts and sets the result before the dialog closes. The caller
// reads title() afterwards, straight from the fields, so it should do so only when Execute
// returned true and before the next Prepare.
TAddNrTitlu::TAddNrTitlu(QWidget *parent) : core::DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Popriri"));
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Titlu executoriu"));
    auto *form = new QFormLayout;
    NrTitlu = new widgets::TNumericEdit(this);
    NrTitlu->setObjectName(QStringLiteral("NrTitlu"));
    NrTitlu->setMaska(Currency::fromText(QStringLiteral("9999999999")));
    NrTitlu->setMaxLength(10);
    form->addRow(QStringLiteral("Numarul titlului"), NrTitlu);
    DinData = new widgets::TDateEdit(this);
    DinData->setObjectName(QStringLiteral("DinData"));
    form->addRow(QStringLiteral("din data"), DinData);
    Tip = new QComboBox(this);
    Tip->setObjectName(QStringLiteral("Tip"));
    Tip->addItems({QStringLiteral("BANCA"), QStringLiteral("ANGAJATOR")});
    Tip->setCurrentIndex(0);
    form->addRow(QStringLiteral("Catre"), Tip);
    Tert = new QLineEdit(this);
    Tert->setObjectName(QStringLiteral("Tert"));
    Tert->setMaxLength(40);
    Tert->setMinimumWidth(320);
    // Typed in capitals.
    connect(Tert, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText moves the cursor to the end, so its place is kept and put back for typing in the
        // middle of a name. The call does not come back here, because textEdited is sent for the
        // user's edits only.
        const int at = Tert->cursorPosition();
        Tert->setText(text.toUpper());
        Tert->setCursorPosition(at);
    });
    form->addRow(QStringLiteral("Denumire tert poprit"), Tert);
    Sediu = new QLineEdit(this);
    Sediu->setObjectName(QStringLiteral("Sediu"));
    Sediu->setMaxLength(100);
    form->addRow(QStringLiteral("Sediu social tert poprit"), Sediu);
    layout->addLayout(form);
    addButtonRow(layout, QStringLiteral("Adauga"), MemoBut, CloseBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] {
        // A refused confirm leaves the dialog open with what was typed.
        if (confirm()) accept();
    });
}

TAddNrTitlu &TAddNrTitlu::instance()
{
    // Made on first use and kept afterwards, so field contents last from one run to the next
    // unless Prepare resets them.
    static TAddNrTitlu *dialog = new TAddNrTitlu;
    return *dialog;
}

void TAddNrTitlu::Prepare()
{
    // Cleared first, so that closing the dialog does not return the result of an earlier run.
    m_result = false;
    NrTitlu->setText(QString());
    Tert->clear();
    Sediu->clear();
    DinData->setDate(platform::Clock::today());
    NrTitlu->setFocus();
}

bool TAddNrTitlu::Execute()
{
    Prepare();
    exec();
    return m_result;
}

bool TAddNrTitlu::confirm()
{
    // Only the whole part counts: 0.5 gives 0 and is refused, 1 passes.
    if (NrTitlu->Value().raw() / Currency::Scale < 1) {
        ShowFieldProblem(QStringLiteral("Nu ati scris Numarul titlului!"), NrTitlu);
        return false;
    }
    // Written back into the fields because title() takes its texts from there.
    Tert->setText(core::NormalizeSpaces(Tert->text()));
    Sediu->setText(core::NormalizeSpaces(Sediu->text()));
    m_result = true;
    return true;
}

GarnishmentTitle TAddNrTitlu::title() const
{
    GarnishmentTitle t;
    t.number = NrTitlu->Value().raw() / Currency::Scale;
    t.date = DinData->date();
    t.kind = Tip->currentText();
    t.tert = Tert->text();
    t.sediu = Sediu->text();
    return t;
}

} // namespace enforcement
