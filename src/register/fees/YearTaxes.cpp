// The manual taxes and fines of the register page and of the payment window.
#include "register/fees/YearTaxes.h"
#include "platform/TypedAmount.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "register/fees/DebitStore.h"
#include "register/fees/ManualTaxStore.h"
#include "register/fees/LocalityFees.h"
#include "register/fees/TAddImpozit.h"
#include "register/fees/TFAddTaxaFixa.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "widgets/DateEdit.h"
#include "widgets/StepProgressBar.h"
#include <QApplication>
#include <QLabel>
#include "widgets/NumericF.h"
#include <QComboBox>
#include <cmath>
#include "register/fees/TFTaxe.h"
#include "register/taxpayers/TGospodarii.h"

namespace reg {

namespace {

// Carries out the add, change and delete commands for manual taxes and for debits, and two
// commands that act on a whole locality. Each command checks its preconditions, shows a shared
// dialog or a question, and then calls a store inside guardEngine, so that an engine error ends in
// a false result under the given heading. The year lists are reloaded afterwards so that the page
// follows the stored data. AddForPayment is the exception: it stores nothing and returns the
// dialog's fields to its caller as a map.
const QString AddTitle = QStringLiteral("Adaugare Taxa / Amenda");
const QString DelHeading = QStringLiteral("Stergere taxa / amenda");

// Gives a copy of the current line, or nullopt when the list is closed or empty and there is no
// record to read. The copy stays as it was while a dialog is open.
std::optional<records::DebtRow> currentLine(TGospodarii &g)
{
    if (!g.Dx.Active() || g.Dx.IsEmpty()) return std::nullopt;
    return records::read<records::DebtRow>(g.Dx);
}

// Nothing is added for nobody: the line would have no taxpayer.
bool refuseWithoutTaxpayer(bool none, const QString &heading)
{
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
    // The dialog is already closed here, but its shared instance still holds the fields, so
    // input() can read them. The new line's id comes out through the captured variable.
    const bool ok = core::guardEngine(AddTitle, [&] {
        id =
            ManualTaxStore::add(idgos, g.Gx.text(QStringLiteral("SATUL")), g.Gx.text(QStringLiteral("ROL")), d.input());
    });
    // The first argument names the tax line and the second the debit, with 0 for none; AddDebClick
    // passes them the other way round. After a failed add there is no id to pass, so nothing is
    // reloaded.
    if (ok) g.ReloadYearLists(id, 0);
}

void YearTaxes::EditTaxaClick(TGospodarii &g)
{
    const std::optional<records::DebtRow> old = currentLine(g);
    if (!old) return;
    TFTaxe &d = TFTaxe::instance(&g);
    if (!core::guardEngine(AddTitle, [&] { d.Prepare(); })) return;
    // Follows Prepare because it selects the line's group in the list that Prepare has just
    // filled.
    d.LoadLine(*old);
    if (!d.Execute(QStringLiteral("Modifcare Taxa / Amenda"))) return;
    ManualTaxStore::Change result = ManualTaxStore::Change::Written;
    // The line as read before the dialog goes along with the new input, so the store can compare
    // the two. A change can end in three ways: an engine failure, a locked group, or a written
    // line.
    const bool ok =
        core::guardEngine(QStringLiteral("Modificare taxa"), [&] { result = ManualTaxStore::change(*old, d.input()); });
    if (!ok) {
        // Refused: the page shows the line as it is now.
        g.ReloadYearLists(old->iddat, 0);
        return;
    }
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
    // Tested before the question, so the user is not asked to confirm a deletion that would then
    // be refused.
    if (old->collected()) {
        TErori::ShowMessageBox(DelHeading,
                               QStringLiteral("Aveti taiata chitanta pe aceasta taxa/amenda!\rNu puteti s-o stergeti!"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    // Anything but an explicit Da cancels, including a box closed without an answer.
    if (TErori::ShowMessageBox(DelHeading, QStringLiteral("Sunteti sigur ca vreti sa stergeti taxa/amenda?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    core::guardEngine(DelHeading, [&] { ManualTaxStore::remove(*old); });
    // Runs whether or not the removal succeeded, so the page shows what is stored now. The deleted
    // line cannot be named, hence no id.
    g.ReloadYearLists();
}

void YearTaxes::AddDebClick(TGospodarii &g)
{
    const QString heading = QStringLiteral("Adaugare Debit");
    if (refuseWithoutTaxpayer(g.Gx.isEmpty(), heading)) return;
    TAddImpozit &d = TAddImpozit::instance(&g);
    d.Prepare();
    if (!d.Execute(heading)) return;
    qint64 id = 0;
    const qint64 idgos = g.Gx.idgos();
    // debitRow() is called inside the guard, so an error while the row is put together is handled
    // like one from the store.
    if (core::guardEngine(heading, [&] { id = DebitStore::add(idgos, d.debitRow()); })) g.ReloadYearLists(0, id);
}

void YearTaxes::EditDebClick(TGospodarii &g)
{
    if (!g.Ix.Active() || g.Ix.IsEmpty()) return;
    const records::DebitRow old = records::read<records::DebitRow>(g.Ix);
    const QString heading = QStringLiteral("Modifica debit");
    TAddImpozit &d = TAddImpozit::instance(&g);
    d.Prepare();
    // Prepare comes first, so that the stored debit is loaded over a reset dialog and not over the
    // entries of an earlier use.
    d.LoadDebit(old);
    if (!d.Execute(heading)) return;
    // Differing amounts mean that something was already collected: 500 against 300 asks for a
    // confirmation, 500 against 500 goes straight on. The question comes after the dialog, so
    // answering Nu drops the edits just made.
    if (old.sumaini != old.sumac
        && TErori::ShowMessageBox(heading,
                                  QStringLiteral("La acest debit s-a taiat chitanta/OP/N.C.!\rSunteti sigur ca doriti "
                                                 "modificarea?"),
                                  MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
               != mrDa)
        return;
    core::guardEngine(heading, [&] { DebitStore::change(old, d.debitRow()); });
    g.ReloadYearLists(0, old.iddeb);
}

void YearTaxes::DelDebClick(TGospodarii &g)
{
    if (!g.Ix.Active() || g.Ix.IsEmpty()) return;
    const records::DebitRow old = records::read<records::DebitRow>(g.Ix);
    const QString heading = QStringLiteral("Stergere Debit");
    // Unlike a change, which only asks for confirmation, deleting a debit with a collection on it
    // is refused outright.
    if (!DebitStore::deletable(old)) {
        TErori::ShowMessageBox(heading,
                               QStringLiteral("La debitul selectat s-a operat o incasare!\rAnulati mai intai chitanta "
                                              "sau N.C.!"),
                               MsgKind::Error, MsgButton::OK);
        return;
    }
    if (TErori::ShowMessageBox(heading, QStringLiteral("\rDoriti sa stergem debitul selectat?"), MsgKind::Confirmation,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    core::guardEngine(heading, [&] { DebitStore::remove(old); });
    g.ReloadYearLists();
}

void YearTaxes::AddAllTaxa2Click(TGospodarii &g)
{
    const QString locality = g.SatCombo->currentText().trimmed();
    if (locality.isEmpty()) {
        ShowProblem(QStringLiteral("Alegeti mai intai o localitate!"), g.SatCombo);
        return;
    }
    TFAddTaxaFixa &d = TFAddTaxaFixa::instance(&g);
    if (!d.Execute(false, locality)) return;
    // Only whole quantities are set: an entry of 12.75 becomes 12, and the question below shows
    // the 12 that will be written.
    const qint64 q = qint64(std::trunc(d.Cant->Value()));
    const QString fee = d.Taxa->currentText();
    const QString heading = QStringLiteral("Adaugare taxa fixa");
    if (TErori::ShowMessageBox(heading,
                               QStringLiteral("Punem la toata localitatea ") + locality + QStringLiteral(" la taxa ")
                                   + fee + QStringLiteral("\r cantitatea ") + QString::number(q) + QStringLiteral(" ?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    // The fee is passed on as its position in OtherFees, counted from 1: the first entry gives 1,
    // and a text that is not in the list gives -1 + 1 = 0 and stops here. The order of that list
    // is therefore part of the data's meaning.
    const int k = int(LocalityFees::OtherFees().indexOf(fee)) + 1;
    if (k <= 0) return;
    if (!core::guardEngine(heading, [&] { LocalityFees::setFixedQuantity(locality, k, q); })) return;
    // The quantities appear on that declaration page, so it is reloaded only if it is the one on
    // display.
    if (g.currentPage() == 6) g.LoadDeclarationPage(6);
    TErori::ShowMessageBox(heading, QStringLiteral("Taxa a fost stabilita la toata localitatea."), MsgKind::Information,
                           MsgButton::OK);
}

void YearTaxes::AddTaxaToti(TGospodarii &g)
{
    const QString locality = g.SatCombo->currentText().trimmed();
    if (locality.isEmpty()) {
        ShowProblem(QStringLiteral("Alegeti mai intai o localitate!"), g.SatCombo);
        return;
    }
    TFAddTaxaFixa &d = TFAddTaxaFixa::instance(&g);
    if (!d.Execute(true, locality)) return;
    const QString fee = d.Taxa->currentText();
    const QString heading = QStringLiteral("Adaugare taxa la toti");
    // The filters are taken once, so the warning about areas and the later call to addFee work
    // from the same choices.
    const FeeFilters f = d.filters();
    if (f.perArea)
        TErori::ShowMessageBox(heading,
                               QStringLiteral("\rAceasta taxa nu se va aplica la Pers.Juridice\rpentru ca nu avem "
                                              "suprafetele!"),
                               MsgKind::Warning, MsgButton::OK);
    if (TErori::ShowMessageBox(heading,
                               QStringLiteral("\rAdaugam la toata localitatea ") + locality + QStringLiteral(" taxa ")
                                   + fee + QStringLiteral("\r in valoare de ") + d.Cant->text()
                                   + QStringLiteral(" lei ?"),
                               MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return;
    int count = 0;
    // Parsed from the same text that the question showed, not from Value(), which is a long
    // double. Text that cannot be parsed falls back to a default Currency.
    const Currency value = platform::parseTypedAmount(d.Cant->text()).value_or(Currency());
    // addFee reports its progress through these three callbacks, so the fee code needs no
    // knowledge of the progress window. Events are processed after the start and after each step,
    // since the window could not repaint while the loop holds the interface thread.
    FeeProgress progress;
    progress.start = [](const QString &caption, int maximum) {
        TContor &c = TContor::instance();
        c.Descr->setText(caption);
        c.Bar->setMaximum(maximum);
        c.ShowProgress();
        QApplication::processEvents();
    };
    progress.step = [] {
        TContor::instance().StepIt();
        QApplication::processEvents();
    };
    progress.hide = [] { TContor::instance().HideProgress(); };
    // The count is written only when addFee returns, so a failure leaves before the closing
    // message and never announces a number of roles.
    if (!core::guardEngine(heading,
                           [&] { count = LocalityFees::addFee(locality, fee, value, d.DinData->date(), f, progress); }))
        return;
    // The lists are reloaded only if they are open, because this command needs a locality and not
    // a selected taxpayer.
    if (g.Dx.Active()) g.ReloadYearLists();
    TErori::ShowMessageBox(heading,
                           QStringLiteral("Taxa ") + fee + QStringLiteral(", in valoare de ") + d.Cant->text()
                               + QStringLiteral(" lei\ra fost adaugata la toata localitatea ") + locality
                               + QStringLiteral(",\rrespectiv la ") + QString::number(count)
                               + QStringLiteral(" roluri."),
                           MsgKind::Information, MsgButton::OK);
}

std::optional<QVariantMap> YearTaxes::AddForPayment(const QString &idgos, QWidget *parent)
{
    // An id made only of blanks counts as no taxpayer. A refusal, a failed Prepare and a cancelled
    // dialog all give nullopt, so the caller cannot tell them apart from the result.
    if (refuseWithoutTaxpayer(idgos.trimmed().isEmpty(), AddTitle)) return std::nullopt;
    TFTaxe &d = TFTaxe::instance(parent);
    if (!core::guardEngine(AddTitle, [&] { d.Prepare(); })) return std::nullopt;
    if (!d.Execute(AddTitle)) return std::nullopt;
    const ManualTaxInput in = d.input();
    QVariantMap out;
    out.insert(QStringLiteral("GRUPA"), in.grupa);
    out.insert(QStringLiteral("DINDATA"), in.dindata);
    // The number travels as text while the three amounts stay integers in whole lei, so a reader
    // of the map has to expect both kinds.
    out.insert(QStringLiteral("NR"), QString::number(in.nr));
    out.insert(QStringLiteral("DOCJUS"), in.docjus);
    out.insert(QStringLiteral("SUMA"), in.suma);
    out.insert(QStringLiteral("REST"), in.rest);
    out.insert(QStringLiteral("REDUC"), in.reduc);
    return out;
}

} // namespace reg
