// The choice of what the new year takes over.
#include "admin/TImportSelect.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TImportSelect::TImportSelect(int fiscalYear, QWidget *parent) : core::DialogBase(parent), m_year(fiscalYear)
{
    setObjectName(QStringLiteral("ImportSelect"));
    setWindowTitle(QStringLiteral("Initializare An Nou"));
    auto *layout = new QVBoxLayout(this);
    TitlulL = addTitle(layout, QString());
    TitlulL->setObjectName(QStringLiteral("TitlulL"));
    MatricolaOk = new QCheckBox(QStringLiteral("Preia Matricola actualizata de anul trecut"), this);
    MatricolaOk->setObjectName(QStringLiteral("MatricolaOk"));
    MatricolaOk->setChecked(true);
    MatricolaOk->setEnabled(false);
    RamasiteOk = new QCheckBox(QStringLiteral("Preia lista de ramasite calculata la 1.ian.a.c."), this);
    RamasiteOk->setObjectName(QStringLiteral("RamasiteOk"));
    RamasiteOk->setChecked(true);
    TaxeOk = new QCheckBox(QStringLiteral("Preia taxele restante din anul trecut"), this);
    TaxeOk->setObjectName(QStringLiteral("TaxeOk"));
    TaxeOk->setChecked(true);
    for (QCheckBox *c : {MatricolaOk, RamasiteOk, TaxeOk}) layout->addWidget(c);
    addButtonRow(layout, QStringLiteral("&Am ales"), MemoBut, Button1);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(MemoBut, &QPushButton::clicked, this, [this] {
        Confirmed = true;
        accept();
    });
}

bool TImportSelect::Execute()
{
    Confirmed = false;
    TitlulL->setText(QStringLiteral("Alegeti datele de preluat din ") + QString::number(m_year - 1));
    exec();
    return Confirmed;
}

NewYearChoice TImportSelect::choice() const { return {RamasiteOk->isChecked(), TaxeOk->isChecked()}; }

} // namespace admin
