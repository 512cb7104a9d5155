// The manual taxes and fines of the register page and of the payment window.
#include "register/YearTaxes.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "register/ManualTaxStore.h"
#include "register/TFTaxe.h"
#include "register/TGospodarii.h"

namespace reg {

namespace {

// Handlers behind adding, changing and deleting a manual tax or fine, each working through the
// shared TFTaxe dialog or a message box and then ManualTaxStore. Engine work runs inside
// core::guardEngine, and a false result from a store call ends the handler without reloading the
// lists. The register page's handlers write at once and then refresh through ReloadYearLists. The
// payment window's entry only collects the input and hands it back as a map, so nothing is stored
// here for it.
const QString AddTitle = QStringLiteral("Adaugare Taxa / Amenda");
const QString DelHeading = QStringLiteral("Stergere taxa / amenda");

// Copies the row under the cursor of g.Dx into a record, so the handlers keep working on the
// values read at the click. A closed or empty list gives nullopt, which the callers take as
// nothing to do.
std::optional<records::DebtRow> currentLine(TGospodarii &g)
{
    if (!g.Dx.Active() || g.Dx.IsEmpty()) return std::nullopt;
    return records::read<records::DebtRow>(g.Dx);
}

// Nothing is added for nobody: the line would have no taxpayer.
bool refuseWithoutTaxpayer(bool none, const QString &heading)
{
    // True means refused and already told to the user, so the callers just return.
    if (!none) return false;
    TErori::ShowMessageBox(heading, QStringLiteral("\rNu ati ales contribuabilul!"), MsgKind::Error, MsgButton::OK);
    return true;
}

} // namespace

void YearTaxes::AddTaxaClick(TGospodarii &g)
{
    if (refuseWithoutTaxpayer(g.Gx.isEmpty(), AddTitle)) return;
    TFTaxe &d = TFTaxe::instance(&g);
    core::guardEngine(AddTitle, [&] { d.Prepare(); });
    if (!d.Execute(AddTitle)) return;
    qint64 id = 0;
    const qint64 idgos = g.Gx.idgos();
    const bool ok = core::guardEngine(AddTitle, [&] {
        // The locality and roll are taken from the register's current record together with its id,
        // so the new line carries the same taxpayer's data throughout.
        id = ManualTaxStore::add(idgos, g.Gx.text(QStringLiteral("SATUL")), g.Gx.text(QStringLiteral("ROL")), d.input());
    });
    // The id returned by the store goes to the reload, which runs only after a successful write.
    if (ok) g.ReloadYearLists(id, 0);
}

void YearTaxes::EditTaxaClick(TGospodarii &g)
{
    const std::optional<records::DebtRow> old = currentLine(g);
    if (!old) return;
    TFTaxe &d = TFTaxe::instance(&g);
    if (!core::guardEngine(AddTitle, [&] { d.Prepare(); })) return;
    // The dialog is filled from the copied record, and the same copy later goes to
    // ManualTaxStore::change as the old state to compare with the input.
    d.LoadLine(*old);
    if (!d.Execute(QStringLiteral("Modifcare Taxa / Amenda"))) return;
    ManualTaxStore::Change result = ManualTaxStore::Change::Written;
    const bool ok = core::guardEngine(QStringLiteral("Modificare taxa"),
                                      [&] { result = ManualTaxStore::change(*old, d.input()); });
    if (!ok) return;
    // A refusal comes back as a result and not as an error, so it passes guardEngine with ok true
    // and needs this test of its own.
    if (result == ManualTaxStore::Change::GroupLocked) {
        TErori::ShowMessageBox(QStringLiteral("Modificare taxa"),
                               QStringLiteral("Aveti taiata chitanta pe aceasta taxa/amenda!\rNu puteti sa-i "
                                              "modificati Grupa!"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    g.ReloadYearLists(old->iddat, 0);
}

void YearTaxes::DelTaxaClick(TGospodarii &g)
{
    const std::optional<records::DebtRow> old = currentLine(g);
    if (!old) return;
    // A line with money collected on it is refused before the confirmation is asked.
    if (old->collected()) {
        TErori::ShowMessageBox(DelHeading,
                               QStringLiteral("Aveti taiata chitanta pe aceasta taxa/amenda!\rNu puteti s-o stergeti!"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    if (TErori::ShowMessageBox(DelHeading, QStringLiteral("Sunteti sigur ca vreti sa stergeti taxa/amenda?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    if (core::guardEngine(DelHeading, [&] { ManualTaxStore::remove(*old); })) g.ReloadYearLists();
}

std::optional<QVariantMap> YearTaxes::AddForPayment(const QString &idgos, QWidget *parent)
{
    // An id made only of blanks counts as no taxpayer.
    if (refuseWithoutTaxpayer(idgos.trimmed().isEmpty(), AddTitle)) return std::nullopt;
    TFTaxe &d = TFTaxe::instance(parent);
    if (!core::guardEngine(AddTitle, [&] { d.Prepare(); })) return std::nullopt;
    if (!d.Execute(AddTitle)) return std::nullopt;
    const ManualTaxInput in = d.input();
    // The keys are column names. NR is handed over as text, while the other values keep the types
    // of ManualTaxInput.
    QVariantMap out;
    out.insert(QStringLiteral("GRUPA"), in.grupa);
    out.insert(QStringLiteral("DINDATA"), in.dindata);
    out.insert(QStringLiteral("NR"), QString::number(in.nr));
    out.insert(QStringLiteral("DOCJUS"), in.docjus);
    out.insert(QStringLiteral("SUMA"), in.suma);
    out.insert(QStringLiteral("REST"), in.rest);
    out.insert(QStringLiteral("REDUC"), in.reduc);
    return out;
}

} // namespace reg
