// The notices' dialogs wired into the dispatch table.
#include "enforcement/documents/NoticeActions.h"
#include "collections/PaymentWindowView.h"
#include "core/MainActions.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/PaymentNotes.h"
#include "enforcement/documents/TAddInsF.h"
#include "enforcement/documents/TAddInstiintari.h"
#include "enforcement/documents/TPopriri.h"
#include "enforcement/documents/TSelectPer.h"

namespace enforcement {

void installNoticeActions(core::MainActions &a)
{
    a.set(QStringLiteral("AddInstiintariClick"), [](core::MainActionContext &) {
        TSelectPer &dialog = TSelectPer::instance();
        if (!dialog.Execute(QStringLiteral("Note de plata"))) return;
        MakePaymentNotes(TFInstiintari::instance(), dialog.choice());
    });
    a.set(QStringLiteral("InstiintarePlataP"), [](core::MainActionContext &) {
        collections::PaymentWindowView *view = collections::PaymentWindowView::current();
        if (!view || !view->AOm()) return;
        TAddInsF &dialog = TAddInsF::instance();
        if (!dialog.ExecuteNumbered(QStringLiteral("Instiintare de plata"))) return;
        TAddInstiintari::PrintFormular1(TFInstiintari::instance(), *view, dialog.number(), dialog.date());
    });
    const auto taxpayerOf = [](const core::MainActionContext &c) -> qint64 {
        collections::PaymentWindowView *view = collections::PaymentWindowView::current();
        if (!view || !view->AOm()) return 0;
        return c.argument.isEmpty() ? view->AOm()->idgos : c.argument.toLongLong();
    };
    a.set(QStringLiteral("NoteDePlataP"), [taxpayerOf](core::MainActionContext &c) {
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
