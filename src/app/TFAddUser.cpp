// The user dialog.
#include "app/TFAddUser.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include "core/TextServices.h"
#include "core/UserFile.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {
using namespace core;

TFAddUser::TFAddUser(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("FAddUser"));
    setWindowTitle(QStringLiteral("Utilizatori"));
    auto *layout = new QVBoxLayout(this);
    TitlulL = addTitle(layout, QString());
    TitlulL->setObjectName(QStringLiteral("TitlulL"));

    auto *form = new QFormLayout;
    Nume = new QLineEdit(this);
    Nume->setObjectName(QStringLiteral("Nume"));
    makeUpperCase(Nume, 32);
    Nume->setMinimumWidth(240);
    Gradul = new QComboBox(this);
    Gradul->setObjectName(QStringLiteral("Gradul"));
    Gradul->addItems({rankName(RankRollOperator), rankName(RankCashier)});
    Legit = new QLineEdit(this);
    Legit->setObjectName(QStringLiteral("Legit"));
    makeUpperCase(Legit, 32);
    Seria = new QLineEdit(this);
    Seria->setObjectName(QStringLiteral("Seria"));
    makeUpperCase(Seria, 10);
    Nr = new widgets::TNumericF(this);
    Nr->setObjectName(QStringLiteral("Nr"));
    Nr->setMaskInt(10);
    Nr->setMaskZec(0);
    Nr->setMaxLength(10);
    Nr->setText(QStringLiteral("0"));
    StergeParolaC = new QCheckBox(QStringLiteral("Sterge parola"), this);
    StergeParolaC->setObjectName(QStringLiteral("StergeParolaC"));
    form->addRow(QStringLiteral("Nume utilizator"), Nume);
    form->addRow(QStringLiteral("Rang"), Gradul);
    form->addRow(QStringLiteral("Legitimatia"), Legit);
    form->addRow(QStringLiteral("Seria"), Seria);
    form->addRow(QStringLiteral("De la nr."), Nr);
    form->addRow(QString(), StergeParolaC);
    layout->addLayout(form);

    addButtonRow(layout, QStringLiteral("Memoreaza"), MemoBut, CloseBut);
    setEnterTarget(Nr, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] {
        if (MemoButClick()) accept();
    });
}

void TFAddUser::Prepare(const QString &title)
{
    TitlulL->setText(title);
    StergeParolaC->setVisible(title != QLatin1String("Adaugare Utilizator"));
}

bool TFAddUser::Execute(const QString &title)
{
    Prepare(title);
    Nume->setFocus();
    return exec() == QDialog::Accepted;
}

bool TFAddUser::MemoButClick()
{
    for (QLineEdit *e : {Nume, Legit, Seria}) e->setText(NormalizeSpaces(e->text()));
    if (Nume->text().isEmpty()) {
        ShowProblem(QStringLiteral("Lipseste numele!"), Nume);
        return false;
    }
    if (TitlulL->text().contains(QLatin1String("Adaugare")) && UserFile::isFile()
        && UserFile::findName(UserFile::readAll(), Nume->text()) >= 0) {
        ShowProblem(QStringLiteral("Acest nume mai exista!"), Nume);
        return false;
    }
    return true;
}

} // namespace app
