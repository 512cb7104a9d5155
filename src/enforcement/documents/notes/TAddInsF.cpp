// The number/date dialog.
#include "enforcement/documents/notes/TAddInsF.h"
#include "enforcement/documents/FieldProblem.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericEdit.h"
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement {

// Asks for a document's number and date in one dialog shared by its callers. Prepare or
// PrepareNumbered clears the result and proposes the operator's counter and today's date; the
// confirming button closes the dialog only if confirm accepts both fields. Callers read number()
// and date() after a true result, and before the next Prepare overwrites them.
TAddInsF::TAddInsF(QWidget *parent) : core::DialogBase(parent)
{
    auto *layout = new QVBoxLayout(this);
    Label2 = addTitle(layout, QString());
    auto *form = new QFormLayout;
    NR = new widgets::TNumericEdit(this);
    NR->setObjectName(QStringLiteral("NR"));
    // The mask and the length both allow ten digits and have to change together.
    NR->setMaska(Currency::fromText(QStringLiteral("9999999999")));
    NR->setMaxLength(10);
    NR->SetInitial(QStringLiteral("0"));
    form->addRow(QStringLiteral("Numar"), NR);
    DinData = new widgets::TDateEdit(this);
    DinData->setObjectName(QStringLiteral("DinData"));
    form->addRow(QStringLiteral("Din data"), DinData);
    layout->addLayout(form);
    addButtonRow(layout, QString(), AddInsB, DelInsB);
    AddInsB->setObjectName(QStringLiteral("AddInsB"));
    DelInsB->setObjectName(QStringLiteral("DelInsB"));
    setEnterTarget(DinData, AddInsB);
    // Wide enough for the longest caption in a window manager's title bar.
    setMinimumWidth(400);
    connect(AddInsB, &QPushButton::clicked, this, [this] {
        if (confirm()) accept();
    });
}

TAddInsF &TAddInsF::instance()
{
    static TAddInsF *dialog = new TAddInsF;
    return *dialog;
}

// Clearing m_result makes closing the dialog without the confirming button count as a refusal. The
// counter is only read here: for a note, NRINS is stored by MakePaymentNotes once the batch has
// used the numbers.
void TAddInsF::Prepare(bool isNote)
{
    m_result = false;
    m_isNote = isNote;
    m_caption.clear();
    const QString user = core::userName();
    if (isNote) {
        NR->SetInitial(core::Settings::PeekCounterValue(user, QStringLiteral("NRINS")));
        setWindowTitle(QStringLiteral("Nota de plata"));
        Label2->setText(QStringLiteral("Date despre Nota de plata"));
        AddInsB->setText(QStringLiteral("Adauga Nota de plata"));
    } else {
        NR->SetInitial(core::Settings::PeekCounterValue(user, QStringLiteral("NRSOM")));
        setWindowTitle(QStringLiteral("Somatie/Titlu executoriu"));
        Label2->setText(QStringLiteral("Date despre Somatie"));
        AddInsB->setText(QStringLiteral("Adauga Somatie"));
    }
    DinData->setDate(platform::Clock::today());
    NR->setFocus();
}

bool TAddInsF::Execute(bool isNote)
{
    Prepare(isNote);
    exec();
    return m_result;
}

// The caption is the window title and also the counter's key, so changing its wording would start
// a separate counter.
void TAddInsF::PrepareNumbered(const QString &caption)
{
    m_result = false;
    m_caption = caption;
    NR->SetInitial(core::Settings::PeekCounterValue(core::userName(), caption));
    setWindowTitle(caption);
    Label2->setText(QStringLiteral("Date despre ") + caption);
    AddInsB->setText(QStringLiteral("Listeaza"));
    DinData->setDate(platform::Clock::today());
    NR->setFocus();
}

bool TAddInsF::ExecuteNumbered(const QString &caption)
{
    PrepareNumbered(caption);
    exec();
    return confirmNumbered();
}

// Works from the number left in the field, not the one proposed: 41 confirmed stores 42, and 100
// typed over it stores 101. A refused dialog leaves the counter as it was.
bool TAddInsF::confirmNumbered()
{
    if (!m_result) return false;
    core::Settings::SetCounterValue(core::userName(), m_caption, QString::number(number() + 1));
    return true;
}

// Checks the number first and stops at the first problem, with the message shown at its field.
// m_result is set only when all checks pass.
bool TAddInsF::confirm()
{
    const QDate today = platform::Clock::today();
    if (number() < 1) {
        ShowFieldProblem(QStringLiteral("Introduceti numarul!"), NR);
        return false;
    }
    const QDate d = DinData->date();
    // Three days ahead are still accepted: on the 10th, the 13th passes and the 14th does not. An
    // unreadable date gets the same message.
    if (!d.isValid() || d > today.addDays(3)) {
        ShowFieldProblem(QStringLiteral("Ups! Data din viitor?!"), DinData);
        return false;
    }
    // Only the year counts: on 2 January, 31 December is refused, while in December any earlier
    // day of the same year passes. On 30 December, 1 January of the next year passes both checks.
    if (d.year() < today.year()) {
        ShowFieldProblem(QStringLiteral("Data este de anul trecut!"), DinData);
        return false;
    }
    m_result = true;
    return true;
}

// The raw value is in units of 1/Scale, and the whole-number division drops any fraction.
qint64 TAddInsF::number() const { return NR->Value().raw() / Currency::Scale; }
QDate TAddInsF::date() const { return DinData->date(); }

} // namespace enforcement
