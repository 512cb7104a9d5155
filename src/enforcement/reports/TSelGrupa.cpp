// The group dialog.
#include "enforcement/reports/TSelGrupa.h"
#include "core/AppState.h"
#include "core/ui/FormHelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace enforcement {

// Lets the user pick a group, a person type and whether only rolls with a balance count, for two
// different reports. Each Execute form first runs its own Prepare method, which clears the result
// and reloads the groups, and then run() shows the dialog modally. The answer is read from the
// controls afterwards through choice(). Since both forms share one instance, whatever one form
// changes must be set again or restored for the other.
TSelGrupa::TSelGrupa(QWidget *parent) : core::DialogBase(parent)
{
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Alegeti Grupa"));
    auto *form = new QFormLayout;
    Grupa = new QComboBox(this);
    Grupa->setObjectName(QStringLiteral("Grupa"));
    Grupa->setMinimumWidth(280);
    form->addRow(QStringLiteral("Grupa"), Grupa);
    TipPers = new QComboBox(this);
    TipPers->setObjectName(QStringLiteral("TipPers"));
    TipPers->addItems({QStringLiteral("* indiferent *"), QStringLiteral("FIZICA"), QStringLiteral("JURIDICA")});
    form->addRow(QStringLiteral("Tip persoana"), TipPers);
    DoarCuSold = new QCheckBox(QStringLiteral("Doar rolurile cu sold"), this);
    DoarCuSold->setObjectName(QStringLiteral("DoarCuSold"));
    form->addRow(DoarCuSold);
    layout->addLayout(form);
    addButtonRow(layout, QStringLiteral("Raporteaza"), Button2, Button1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button2, &QPushButton::clicked, this, [this] {
        // Must be set before accept() ends the modal loop, because run() returns this member and
        // not the value of exec().
        m_result = true;
        accept();
    });
}

TSelGrupa &TSelGrupa::instance()
{
    static TSelGrupa *dialog = new TSelGrupa;
    return *dialog;
}

void TSelGrupa::PrepareFines(const QString &caption)
{
    m_result = false;
    setWindowTitle(caption);
    Grupa->clear();
    core::FillComboDistinct(Grupa, core::dataFile(QStringLiteral("CODCL.dbf")), QStringLiteral("TIP=\"T\""),
                            QStringLiteral("GRUPA"));
    // This form has no "any" entry, so index 0 is already a real group. If no group was found,
    // nothing is selected and choice() returns index 0 with an empty group text.
    Grupa->setCurrentIndex(0);
}

void TSelGrupa::PrepareAnalytic(const QString &tablePath)
{
    m_result = false;
    setWindowTitle(QStringLiteral("Situatia analitica"));
    Grupa->clear();
    // Takes index 0 ahead of the table's groups, so here a real group has an index of 1 or more,
    // unlike in the fines list.
    Grupa->addItem(QStringLiteral(" * indiferent *"));
    core::FillComboDistinct(Grupa, tablePath, {}, QStringLiteral("GRUPA"));
    Grupa->setCurrentIndex(0);
}

bool TSelGrupa::run()
{
    Grupa->setFocus();
    exec();
    return m_result;
}

bool TSelGrupa::Execute(const QString &caption)
{
    PrepareFines(caption);
    return run();
}

bool TSelGrupa::ExecuteAnalytic(const QString &tablePath)
{
    PrepareAnalytic(tablePath);
    // Hiding the box does not clear it: choice() still returns its last state, which has no
    // meaning for this form. It is shown again after run() because the fines form uses the same
    // instance.
    DoarCuSold->setVisible(false);
    const bool ok = run();
    DoarCuSold->setVisible(true);
    return ok;
}

GroupChoice TSelGrupa::choice() const
{
    GroupChoice c;
    c.groupIndex = Grupa->currentIndex() < 0 ? 0 : Grupa->currentIndex();
    c.group = Grupa->currentText();
    c.personIndex = TipPers->currentIndex() < 0 ? 0 : TipPers->currentIndex();
    c.personText = TipPers->currentText();
    c.doarCuSold = DoarCuSold->isChecked();
    return c;
}

} // namespace enforcement
