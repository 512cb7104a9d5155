// The register window's buildings page.
#include "register/buildings/BuildingsPageControls.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "register/buildings/BuildingsPage.h"
#include "register/buildings/BuildingListModel.h"
#include "register/taxpayers/RegisterList.h"
#include "taxes/TariffsFromSettings.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QPushButton>

namespace reg {

namespace {

// The heading of the error box of a failed table operation.
const QString ErrorHeading = QStringLiteral("Eroare");

} // namespace

// Keeps the grid, its model and the buttons in step with the taxpayer selected in the register
// list. Each button handler takes the current building, runs the operation in BuildingsPage inside
// guardEngine and, when it changed something, calls reload, which refills the model, sets the
// current line and refreshes the buttons. The taxpayer list is held by reference, so it must
// outlive this object, and its current line decides whose buildings are read.
BuildingsPageControls::BuildingsPageControls(QWidget *window, const Widgets &widgets, const RegisterList &taxpayers)
    : m_window(window), m_widgets(widgets), m_taxpayers(taxpayers), m_model(new BuildingListModel(window))
{
    m_model->showIn(*m_widgets.grid);
}

const QVector<BuildingListRow> &BuildingsPageControls::rows() const { return m_model->rows(); }

void BuildingsPageControls::reload(qint64 selectIdclad, bool last)
{
    // Emptied first, so that with no taxpayer, or when the read below throws, the previous owner's
    // buildings do not stay on the grid.
    m_model->clear();
    if (!m_taxpayers.isEmpty())
        m_model->setRows(BuildingStore::list(m_taxpayers.idgos(), m_taxpayers.text(QStringLiteral("TIP")),
                                             taxes::BuildingTaxRatesFromSettings()));
    const int count = m_model->rowCount();
    if (count > 0) m_widgets.grid->setCurrentRecord(last ? count - 1 : qMax(0, m_model->lineOf(selectIdclad)));
    updateButtons();
}

void BuildingsPageControls::clear() { m_model->clear(); }

const BuildingListRow *BuildingsPageControls::current() const { return m_model->row(m_widgets.grid->CurrentRecord()); }

void BuildingsPageControls::updateButtons()
{
    // Null when no building is current, which disables all four buttons.
    const BuildingListRow *b = current();
    for (QPushButton *p : {m_widgets.edit, m_widgets.remove, m_widgets.sheet}) p->setEnabled(b != nullptr);
    m_widgets.sell->setEnabled(b && !b->row.isOut());
}

void BuildingsPageControls::add()
{
    if (m_taxpayers.isEmpty()) return;
    core::guardEngine(ErrorHeading, [this] {
        const qint64 id =
            BuildingsPage::AddBuilding(m_window, m_taxpayers.idgos(), m_taxpayers.text(QStringLiteral("TIP")));
        if (id) reload(id);
    });
}

void BuildingsPageControls::edit()
{
    const BuildingListRow *b = current();
    if (!b) return;
    // A copy, not the pointer: current points into the model's rows, and the reload below clears
    // them. The row must also stay valid while the dialog is open.
    const records::BuildingRow row = b->row;
    core::guardEngine(ErrorHeading, [&] {
        if (BuildingsPage::EditBuilding(m_window, row, m_taxpayers.text(QStringLiteral("TIP")))) reload(row.idclad);
    });
}

void BuildingsPageControls::remove()
{
    const BuildingListRow *b = current();
    if (!b) return;
    const records::BuildingRow row = b->row;
    core::guardEngine(ErrorHeading, [&] {
        // The deleted id can no longer be found, so the grid goes to the last building instead.
        if (BuildingsPage::DeleteBuilding(row)) reload(0, true);
    });
}

void BuildingsPageControls::showSheet()
{
    const BuildingListRow *b = current();
    if (!b) return;
    const records::BuildingRow row = b->row;
    const RegisterList &t = m_taxpayers;
    core::guardEngine(ErrorHeading, [&] {
        BuildingsPage::ShowSheet(row, t.text(QStringLiteral("TIP")), t.text(QStringLiteral("SATUL")),
                                 t.text(QStringLiteral("NUMEP")), t.text(QStringLiteral("ROL")));
    });
}

void BuildingsPageControls::sell()
{
    const BuildingListRow *b = current();
    if (!b || b->row.isOut()) return;
    const records::BuildingRow row = b->row;
    // Declared outside the guarded call so that the message can wait until the grid has been read
    // again. It stays false on a cancelled or failed sale. It is set before the reload, so a
    // failure in re-reading alone does not hide that the sale was saved.
    bool sold = false;
    core::guardEngine(ErrorHeading, [&] {
        sold = BuildingsPage::Sale(m_window, row);
        if (sold) reload(row.idclad);
    });
    if (sold)
        TErori::ShowMessageBox(QStringLiteral("Vanzare cladire"),
                               QStringLiteral("\rCladirea a fost marcata ca fiind vanduta."), MsgKind::Information,
                               MsgButton::OK);
}

void BuildingsPageControls::buy()
{
    if (m_taxpayers.isEmpty()) return;
    core::guardEngine(ErrorHeading, [this] {
        // The new row belongs to the current taxpayer, so the reload finds it in this list and
        // selects it.
        const qint64 id = BuildingsPage::Purchase(m_window, m_taxpayers.idgos());
        if (id) reload(id);
    });
}

} // namespace reg
