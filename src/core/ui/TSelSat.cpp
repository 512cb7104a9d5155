// The locality chooser.
#include "core/ui/TSelSat.h"
#include "core/AppState.h"
#include "core/ui/FormHelpers.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

// Lets the user pick a locality in a modal dialog that is built once and shared. Execute calls
// BeforeShow, which refills the list from the table, so a run shows the current localities and not
// those of the last one. The caller then reads the choice from Localit.
TSelSat::TSelSat(QWidget *parent) : DialogBase(parent)
{
    setObjectName("SelSat");
    setWindowTitle("Rapoarte");
    auto *main = new QVBoxLayout(this);
    Label2 = addTitle(main, "Lista ROL-uri - numar de persoane");
    auto *form = new QFormLayout;
    Localit = new QComboBox(this);
    Localit->setObjectName("Localit");
    Localit->setMinimumWidth(300);
    form->addRow("Localitatea", Localit);
    main->addLayout(form);
    addButtonRow(main, "&Am ales", MemoBut, CloseBut);
    connect(MemoBut, &QPushButton::clicked, this, &QDialog::accept);
}

TSelSat &TSelSat::instance(QWidget *parent)
{
    // The parent counts only in the call that creates the dialog. If that parent destroys it, the
    // pointer turns null and the next call builds another.
    static QPointer<TSelSat> dialog;
    if (!dialog) dialog = new TSelSat(parent);
    return *dialog;
}

void TSelSat::BeforeShow(const QString &title)
{
    Label2->setText(title);
    Localit->clear();
    // Added before the localities so that it takes index 0, which callers test for.
    Localit->addItem(QStringLiteral("* indiferent *"));
    core::FillComboDistinct(Localit, core::dataFile(QStringLiteral("Gospodar.dbf")), {}, QStringLiteral("SATUL"));
    Localit->setCurrentIndex(0);
    Localit->setFocus();
}

bool TSelSat::Execute(const QString &title)
{
    BeforeShow(title);
    return exec() == QDialog::Accepted;
}

} // namespace core
