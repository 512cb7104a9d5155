// The dispatch entries of the notes and of the payment window's documents.
#include "enforcement/documents/NoticeActions.h"
#include "collections/payment/PaymentWindowView.h"
#include "core/MainActions.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/notes/PaymentNotes.h"
#include "enforcement/documents/notes/TAddInsF.h"
#include "enforcement/documents/notes/TAddInstiintari.h"
#include "enforcement/documents/garnishments/TPopriri.h"
#include "enforcement/documents/notes/TSelectPer.h"

namespace enforcement {

// Registers one handler per menu or button name, each of which gathers its input and hands over to
// the window or document maker concerned. The handlers ask for the current payment window when
// they run, not when they are installed, so they follow whichever window is open at the click.
// Those tied to a taxpayer do nothing when none is open.
void installNoticeActions(core::MainActions &a)
{
    a.set(QStringLiteral("AddInstiintariClick"), [](core::MainActionContext &) {
        TSelectPer &dialog = TSelectPer::instance();
        if (!dialog.Execute(QStringLiteral("Note de plata"))) return;
        MakePaymentNotes(TFInstiintari::instance(), dialog.choice());
    });
    a.set(QStringLiteral("InstiintarePlataP"), [](core::MainActionContext &) {
        collections::PaymentWindowView *view = collections::PaymentWindowView::current();
        // The open taxpayer is checked before the dialog, so no number is asked for when there is
        // nobody to notify.
        if (!view || !view->AOm()) return;
        TAddInsF &dialog = TAddInsF::instance();
        if (!dialog.ExecuteNumbered(QStringLiteral("Instiintare de plata"))) return;
        TAddInstiintari::PrintFormular1(TFInstiintari::instance(), *view, dialog.number(), dialog.date());
    });
    // The commitment's number and date advance the dialog's counter; the
    // payment window writes the document itself once confirmed.
    a.set(QStringLiteral("AngajamentNrP"), [](core::MainActionContext &c) {
        c.confirmed = TAddInsF::instance().ExecuteNumbered(QStringLiteral("Angajament de plata"));
    });
    // Zero means there is nothing to show: no window, no open taxpayer, or an argument that is not
    // a number. An argument replaces the window's IDGOS but does not lift the need for an open
    // taxpayer.
    const auto taxpayerOf = [](const core::MainActionContext &c) -> qint64 {
        collections::PaymentWindowView *view = collections::PaymentWindowView::current();
        if (!view || !view->AOm()) return 0;
        return c.argument.isEmpty() ? view->AOm()->idgos : c.argument.toLongLong();
    };
    // The helper is captured by value because this handler outlives the function that declares it.
    a.set(QStringLiteral("NotePlataP"), [taxpayerOf](core::MainActionContext &c) {
        if (const qint64 id = taxpayerOf(c)) TAddInstiintari::instance().ShowForTaxpayer(1, id);
    });
    a.set(QStringLiteral("SomatiiP"), [taxpayerOf](core::MainActionContext &c) {
        if (const qint64 id = taxpayerOf(c)) TAddInstiintari::instance().ShowForTaxpayer(0, id);
    });
    a.set(QStringLiteral("PopririP"), [taxpayerOf](core::MainActionContext &c) {
        if (const qint64 id = taxpayerOf(c)) TPopriri::instance().ShowForTaxpayer(id);
    });
}

} // namespace enforcement
