// The date, series and number dialog of the receipt history.
#include "collections/receipts/TFModiChit.h"
#include "core/ui/Balloon.h"
#include "widgets/DateEdit.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace collections {

// Edits the date, series and number of one document without storing anything. Execute fills the
// fields and runs the dialog, ModiButClick lets it close as accepted only with a usable date and
// number, and the caller then reads date(), series() and number(). Those read the fields directly,
// so they stay valid until the next Execute.
TFModiChit::TFModiChit(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FModiChit"));
    setWindowTitle(QStringLiteral("Modificare"));
    // Wide enough for its title under a window manager.
    setMinimumWidth(360);
    auto *main = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    DinData = new widgets::TDateEdit(this);
    DinData->setObjectName(QStringLiteral("DinData"));
    connect(DinData, &widgets::TDateEdit::refused, this,
            [this] { ShowProblem(QStringLiteral("Data incorecta!"), DinData); });
    Seria = new QLineEdit(this);
    Seria->setObjectName(QStringLiteral("Seria"));
    Seria->setMaxLength(10);
    Numar = new QLineEdit(this);
    Numar->setObjectName(QStringLiteral("Numar"));
    Numar->setMaxLength(10);
    // Digits only, so no sign can be typed; empty text is still allowed and is caught in
    // ModiButClick.
    Numar->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Numar));
    form->addRow(QStringLiteral("Din data de"), DinData);
    form->addRow(QStringLiteral("Seria"), Seria);
    form->addRow(QStringLiteral("Numarul"), Numar);
    main->addLayout(form);
    addButtonRow(main, QStringLiteral("Modifica"), MemoBut, CloseBut);
    CloseBut->setText(QStringLiteral("Inchide"));
    setTabOrder(DinData, Seria);
    setTabOrder(Seria, Numar);
    setTabOrder(Numar, MemoBut);
    setEnterTarget(Numar, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { ModiButClick(); });
}

bool TFModiChit::Execute(const QDate &date, const QString &series, qint64 number)
{
    DinData->setDate(date);
    Seria->setText(series.trimmed());
    Numar->setText(QString::number(number));
    DinData->setFocus();
    return exec() == QDialog::Accepted;
}

void TFModiChit::ModiButClick()
{
    if (!DinData->hasDate()) {
        ShowProblem(QStringLiteral("Data incorecta!"), DinData);
        return;
    }
    // An empty field converts to 0 and is refused here along with a typed 0. The series isn't
    // checked and may be empty.
    if (number() <= 0) {
        ShowProblem(QStringLiteral("Numar incorect!"), Numar);
        return;
    }
    accept();
}

QDate TFModiChit::date() const { return DinData->date(); }
QString TFModiChit::series() const { return Seria->text().trimmed(); }
// Ten digits, the most the field takes, reach 9999999999, which is beyond 32 bits but fits a
// qint64.
qint64 TFModiChit::number() const { return Numar->text().trimmed().toLongLong(); }

} // namespace collections
