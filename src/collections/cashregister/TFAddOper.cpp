// The dialog of a manual cash-register operation.
#include "collections/cashregister/TFAddOper.h"
#include "collections/TypedAmount.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "data/records/RegCasa.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace collections {

// Builds the controls once; the caller then reuses the same dialog for add and modify. The date is
// set to today here and Prepare leaves it alone, so a date typed for one operation is still there
// for the next.
TFAddOper::TFAddOper(QWidget *parent) : core::DialogBase(parent)
{
    setObjectName(QStringLiteral("FAddOper"));
    setWindowTitle(QStringLiteral("Operatiune"));
    auto *layout = new QVBoxLayout(this);
    Heading = addTitle(layout, QStringLiteral("Adaugare Operatiune"));
    auto *form = new QFormLayout;
    Nr = new QLineEdit(this);
    Nr->setObjectName(QStringLiteral("Nr"));
    // Accepts an empty field or up to ten digits, which always fits the qint64 read in
    // operation(); an empty field reads as 0.
    Nr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), Nr));
    DocJus = new QComboBox(this);
    DocJus->setObjectName(QStringLiteral("DocJus"));
    DocJus->setEditable(true);
    // Pressing Enter on a typed explanation does not add it to the list; the list is refilled from
    // the table by Prepare.
    DocJus->setInsertPolicy(QComboBox::NoInsert);
    DocJus->setMinimumWidth(320);
    core::makeUpperCase(DocJus->lineEdit(), 50);
    DataOp = new widgets::TDateEdit(this);
    DataOp->setObjectName(QStringLiteral("DataOp"));
    DataOp->setDate(platform::Clock::today());
    TipOp = new QComboBox(this);
    TipOp->setObjectName(QStringLiteral("TipOp"));
    TipOp->addItems({QStringLiteral("INCASARE"), QStringLiteral("PLATA")});
    Suma = new QLineEdit(QStringLiteral("0"), this);
    Suma->setObjectName(QStringLiteral("Suma"));
    AcceptTypedAmount(Suma, 8);
    Suma->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Numar act"), Nr);
    form->addRow(QStringLiteral("Explicatii"), DocJus);
    form->addRow(QStringLiteral("din data"), DataOp);
    form->addRow(QStringLiteral("Tipul operatiunii"), TipOp);
    form->addRow(QStringLiteral("Suma (lei)"), Suma);
    layout->addLayout(form);
    addButtonRow(layout, QStringLiteral("&Memoreaza"), MBut1, CloseBut);
    MBut1->setObjectName(QStringLiteral("MBut1"));
    setEnterTarget(Suma, MBut1);
    // A refused check leaves the dialog open with the typed values; accept() is what makes run()
    // return true.
    connect(MBut1, &QPushButton::clicked, this, [this] {
        if (MBut1Click()) accept();
    });
}

void TFAddOper::Prepare()
{
    DocJus->clear();
    core::FillComboDistinct(DocJus, core::dataFile<records::CashRow>(), {}, QStringLiteral("DOCJUS"));
    // Adding the first item to an empty combo box selects it, so the text is emptied after the
    // fill. Otherwise an old explanation would pass the check for a missing one.
    DocJus->setEditText(QString());
    Nr->clear();
    Suma->setText(QStringLiteral("0"));
}

bool TFAddOper::run()
{
    Nr->setFocus();
    return exec() == QDialog::Accepted;
}

bool TFAddOper::ExecuteAdd(const QString &title)
{
    Prepare();
    Heading->setText(title);
    return run();
}

// Does not call Prepare, which would wipe the operation being changed. The order is Prepare,
// setOperation, ExecuteModify.
bool TFAddOper::ExecuteModify()
{
    Heading->setText(QStringLiteral("Modificare Operatiune"));
    return run();
}

ManualOperation TFAddOper::operation() const
{
    ManualOperation op;
    op.date = DataOp->date();
    op.nr = Nr->text().toLongLong();
    op.docjus = DocJus->currentText();
    op.payment = TipOp->currentText() == QLatin1String("PLATA");
    // An amount that cannot be read becomes 0 here; after MBut1Click has accepted the fields it is
    // above 0.
    op.amount = TypedWholeLei(Suma->text()).lei.value_or(0);
    return op;
}

void TFAddOper::setOperation(const ManualOperation &op)
{
    DataOp->setDate(op.date);
    Nr->setText(QString::number(op.nr));
    DocJus->setEditText(op.docjus);
    // The indexes follow the order of addItems in the constructor: 0 is INCASARE, 1 is PLATA.
    TipOp->setCurrentIndex(op.payment ? 1 : 0);
    Suma->setText(QString::number(op.amount));
}

// Checks date, explanation and amount in that order and stops at the first problem. The cleaned
// texts are written back to the fields, because operation() reads them from there.
bool TFAddOper::MBut1Click()
{
    if (!DataOp->hasDate()) {
        DataOp->refuse();
        return false;
    }
    DocJus->setEditText(core::NormalizeSpaces(DocJus->currentText()));
    // Rewrites the number in plain form: "007" becomes "7" and an empty field becomes "0".
    Nr->setText(QString::number(Nr->text().toLongLong()));
    if (DocJus->currentText().isEmpty()) {
        ShowProblem(QStringLiteral("Lipseste Documentul justificativ!"), DocJus);
        return false;
    }
    const WholeLei sum = TypedWholeLei(Suma->text());
    if (!sum.lei) {
        ShowProblem(sum.problem, Suma);
        return false;
    }
    if (*sum.lei <= 0) {
        ShowProblem(QStringLiteral("Lipseste Suma!"), Suma);
        return false;
    }
    return true;
}

} // namespace collections
