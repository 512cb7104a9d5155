// The agricultural-register import's choice dialog.
#include "register/agricultural/TRA2020Sel.h"
#include "core/ui/Balloon.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reg {

namespace {
// Kept between uses: the clerk's last choice is offered again at the next
// import of the same session.
bool g_land = true;
bool g_buildings = true;
} // namespace

TRA2020Sel::TRA2020Sel(QWidget *parent) : core::DialogBase(parent)
{
    setObjectName(QStringLiteral("RA2020Sel"));
    setWindowTitle(QStringLiteral("Preluare Date RA 2020"));
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Alegeti ce vreti sa preluati din RA 2020"));
    auto *form = new QFormLayout;
    Anul = new QLabel(this);
    Anul->setObjectName(QStringLiteral("Anul"));
    NrPozitii = new QLabel(this);
    NrPozitii->setObjectName(QStringLiteral("NrPozitii"));
    form->addRow(QStringLiteral("Anul preluat din RA 2020:"), Anul);
    form->addRow(QStringLiteral("Numar de pozitii de preluat"), NrPozitii);
    layout->addLayout(form);
    Terenuri = new QCheckBox(QStringLiteral("Preia terenurile"), this);
    Terenuri->setObjectName(QStringLiteral("Terenuri"));
    Constructii = new QCheckBox(QStringLiteral("Preia constructiile"), this);
    Constructii->setObjectName(QStringLiteral("Constructii"));
    layout->addWidget(Terenuri);
    layout->addWidget(Constructii);
    // MemoBut and CloseBut are null until this call fills them, so it comes before the connect to
    // MemoBut.
    addButtonRow(layout, QStringLiteral("&Preia"), MemoBut, CloseBut);
    connect(MemoBut, &QPushButton::clicked, this, &TRA2020Sel::MemoButClick);
}

void TRA2020Sel::MemoButClick()
{
    // With both boxes clear the dialog stays open and m_ok stays False; one ticked box is enough.
    if (!Terenuri->isChecked() && !Constructii->isChecked()) {
        ShowProblem(QStringLiteral("Nu ati selectat nimic!"), Terenuri);
        return;
    }
    // Set before accept() ends the exec() in Execute, which returns this flag as its result.
    m_ok = true;
    accept();
}

bool TRA2020Sel::Execute(int year, int positions)
{
    // The same dialog can be shown again: without the reset, a use closed without "&Preia" would
    // return the True of the use before.
    m_ok = false;
    Anul->setText(QString::number(year));
    NrPozitii->setText(QString::number(positions));
    Terenuri->setChecked(g_land);
    Constructii->setChecked(g_buildings);
    exec();
    // Taken back however the dialog was closed, so ticks changed before a cancel are also offered
    // next time.
    g_land = Terenuri->isChecked();
    g_buildings = Constructii->isChecked();
    return m_ok;
}

// The boxes keep their state after exec(), so this and buildings() tell the choice once Execute
// has returned.
bool TRA2020Sel::land() const { return Terenuri->isChecked(); }
bool TRA2020Sel::buildings() const { return Constructii->isChecked(); }

} // namespace reg
