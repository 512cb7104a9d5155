// The document menus of the payment window.
#include "collections/payment/DocumentMenus.h"
#include "collections/payment/TGospodarieF.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/TemplateDocument.h"
#include "core/TextServices.h"
#include "core/ui/Errori.h"
#include "platform/Clock.h"
#include "core/TownHallSettings.h"
#include "widgets/DateEdit.h"
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace collections {

// Fills the two document menus of the payment window and carries out the entry picked. A menu pops
// up under its button and passes the entry's position to a runner, which either starts a
// registered action by handler name or fills a template with bracketed fields taken from the
// taxpayer's record and the town hall's settings. The entry lists and the runners' switches are
// tied by position alone, so an entry moved or inserted needs its case moved too. Without a
// taxpayer in the session the runners do nothing.
const QStringList &EnforcementEntries()
{
    static const QStringList e = {QStringLiteral("Note de plata"), QStringLiteral("Somatii / Titlu executorii"),
                                  QStringLiteral("Popriri")};
    return e;
}

const QStringList &OtherFormEntries()
{
    static const QStringList e = {QStringLiteral("Instiintare de plata"), QStringLiteral("Aviz de inspectie fiscala"),
                                  QStringLiteral("Angajament de plata")};
    return e;
}

// The handler names the runners below pass to run(), spelled identically. "Aviz de inspectie
// fiscala" has none, since it goes straight to a template.
const QStringList &DocumentMenuHandlers()
{
    static const QStringList h = {QStringLiteral("NotePlataP"), QStringLiteral("SomatiiP"), QStringLiteral("PopririP"),
                                  QStringLiteral("InstiintarePlataP"), QStringLiteral("AngajamentNrP")};
    return h;
}

namespace {

// The taxpayer travels as the text of his idgos, empty when the session has none. The result is
// the action's confirmed flag, which only the commitment entry waits on before writing its
// document.
bool run(TGospodarieF &w, const QString &handler, const QString &caption)
{
    core::MainActionContext c;
    c.window = &w;
    c.handler = handler;
    c.caption = caption;
    c.argument = w.session().AOm() ? QString::number(w.session().AOm()->idgos) : QString();
    core::MainActions::instance().run(c);
    return c.confirmed;
}

// The grids at today's date (at most the last day of the year).
void computeAtToday(TGospodarieF &w)
{
    const QDate day = std::min(platform::Clock::today(), PaymentSession::MaxDate());
    // Setting the date already recomputes, so CalcOm is called only when the date stays the same;
    // either way the amounts are fresh before the action starts.
    if (w.LaData->date() != day) w.LaData->setDate(day); // computes again
    else w.CalcOm();
}

void showDocument(TGospodarieF &w, const QString &base, const QString &prefix, const Pairs &pairs)
{
    QString problem;
    // An empty result means no document was written, and the reason is then in problem.
    if (core::WriteTemplateDocument(base, prefix, pairs, &problem).isEmpty())
        TErori::ShowMessageBox(w.windowTitle(), problem, MsgKind::Error, MsgButton::OK);
}

} // namespace

void RunEnforcementEntry(TGospodarieF &w, int index)
{
    if (!w.session().AOm()) return;
    // value() gives an empty text for an index outside the list, which the switch then ignores.
    const QString caption = EnforcementEntries().value(index);
    switch (index) {
    case 0: run(w, QStringLiteral("NotePlataP"), caption); break;
    case 1:
        computeAtToday(w);
        run(w, QStringLiteral("SomatiiP"), caption);
        break;
    case 2:
        computeAtToday(w);
        run(w, QStringLiteral("PopririP"), caption);
        break;
    default: break;
    }
}

void RunOtherFormEntry(TGospodarieF &w, int index)
{
    // A copy of the record, so the fields filled in after the commitment's action has run are
    // those held when the entry was picked; the total is read from the window only afterwards.
    const std::optional<records::TaxpayerRecord> tp = w.session().AOm();
    if (!tp) return;
    const QString caption = OtherFormEntries().value(index);
    switch (index) {
    case 0: run(w, QStringLiteral("InstiintarePlataP"), caption); break;
    case 1: showDocument(w, QStringLiteral("Aviz"), QStringLiteral("Aviz"), InspectionNoticePairs(*tp)); break;
    case 2:
        if (run(w, QStringLiteral("AngajamentNrP"), caption))
            showDocument(w, QStringLiteral("Angajament"), QStringLiteral("Angaj"),
                         CommitmentPairs(*tp, w.TotPlata1->text()));
        break;
    default: break;
    }
}

namespace {
void popUp(TGospodarieF &w, QPushButton *under, const QStringList &entries, void (*runEntry)(TGospodarieF &, int))
{
    QMenu menu(&w);
    // i is captured by value because the entry runs after the loop has ended: picking the third
    // entry calls runEntry(w, 2).
    for (int i = 0; i < entries.size(); ++i) menu.addAction(entries[i], &w, [&w, runEntry, i] { runEntry(w, i); });
    // exec blocks until the menu closes, which keeps the local menu alive while it is shown.
    menu.exec(under->mapToGlobal(QPoint(0, under->height())));
}
} // namespace

void PopUpEnforcement(TGospodarieF &w) { popUp(w, w.ExecB, EnforcementEntries(), RunEnforcementEntry); }
void PopUpOtherForms(TGospodarieF &w) { popUp(w, w.AlteB, OtherFormEntries(), RunOtherFormEntry); }

Pairs InspectionNoticePairs(const records::TaxpayerRecord &tp)
{
    const core::AdminSettings &s = core::AdminSettings::instance();
    return {{QStringLiteral("[UAT]"), core::townHallIdentity(s).name},
            {QStringLiteral("[CUI]"), core::townHallIdentity(s).cui},
            {QStringLiteral("[NUMEP]"), tp.numep},
            {QStringLiteral("[JUDET]"), core::townHallIdentity(s).county},
            {QStringLiteral("[COMUNA]"), core::townHallIdentity(s).locality},
            {QStringLiteral("[SAT]"), tp.satul},
            {QStringLiteral("[ADRESA]"), core::FormatAddress(tp.strada, tp.adresa)},
            {QStringLiteral("[CNP]"), tp.cnp}};
}

// total goes in exactly as the window displays it, while [AZI] is the clock's day and not the date
// chosen in the window.
Pairs CommitmentPairs(const records::TaxpayerRecord &tp, const QString &total)
{
    const core::AdminSettings &s = core::AdminSettings::instance();
    return {{QStringLiteral("[PRIMARIA]"), core::townHallIdentity(s).name},
            {QStringLiteral("[CUI]"), core::townHallIdentity(s).cui},
            {QStringLiteral("[NUMEP]"), tp.numep},
            {QStringLiteral("[JUDET]"), core::townHallIdentity(s).county},
            {QStringLiteral("[COMUNA]"), core::townHallIdentity(s).locality},
            {QStringLiteral("[ROL]"), tp.rol},
            {QStringLiteral("[SAT]"), tp.satul},
            {QStringLiteral("[ADRESA]"), core::FormatAddress(tp.strada, tp.adresa)},
            {QStringLiteral("[CNP]"), tp.cnp},
            {QStringLiteral("[TOTAL]"), total},
            {QStringLiteral("[AZI]"), platform::Clock::today().toString(QStringLiteral("dd.MM.yyyy"))}};
}

} // namespace collections
