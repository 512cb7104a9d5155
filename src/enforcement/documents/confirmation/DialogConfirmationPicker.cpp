// The confirmation picker over TAlegeROLF.
#include "enforcement/documents/confirmation/DialogConfirmationPicker.h"
#include "collections/TypedAmount.h"
#include "enforcement/documents/confirmation/TAlegeROLF.h"
#include "widgets/DateEdit.h"
#include <QComboBox>
#include <QLineEdit>

namespace enforcement::documents {

// Runs one TAlegeROLF for the collections side and copies its values out. The dialog is built once
// and used again at each Execute, which returns nullopt unless it was accepted. Fields takes the
// taxpayer from ChosenTaxpayer and the rest from the controls.
DialogConfirmationPicker::DialogConfirmationPicker(QWidget *parent) : m_dialog(new TAlegeROLF(parent)) {}

DialogConfirmationPicker::~DialogConfirmationPicker() { delete m_dialog; }

std::optional<collections::ConfirmationFields> DialogConfirmationPicker::Execute(const QString &title)
{
    if (!m_dialog->Execute(title, true)) return std::nullopt;
    return Fields(*m_dialog);
}

collections::ConfirmationFields DialogConfirmationPicker::Fields(const TAlegeROLF &d)
{
    const documents::ChosenTaxpayer &c = d.ChosenTaxpayer;
    collections::ConfirmationFields f;
    f.idgos = c.idgos.toLongLong();
    f.satul = c.satul;
    f.rol = c.rol;
    f.numep = c.numep;
    f.adresa = c.address;
    f.dataconf = d.DataConf->date();
    f.bordnr = d.BordNr->text().toLongLong();
    f.bordata = d.BordData->date();
    f.adrnr = d.AdrNr->text().toLongLong();
    f.adrdata = d.AdrData->date();
    f.natcl = c.natcl;
    f.codcl = c.codcl;
    f.numedest = d.NumeDest->text();
    f.locdest = d.LocDest->text();
    f.adrdest = d.AdrDest->text();
    // The amount is parsed again from the text. An accepted dialog has already passed the same
    // parse in CheckPick, so the fallback 0 matters only for a dialog that was not confirmed.
    f.suma = Currency::fromLei(collections::TypedWholeLei(d.Suma->text()).lei.value_or(0));
    return f;
}

} // namespace enforcement::documents
