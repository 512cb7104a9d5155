// The dispatch table as the application fills it: every handler of the
// built work is there, put by its own subsystem; the hooks the windows keep
// for later work are not installed yet and say so.
#include "admin/AdminActions.h"
#include "app/MainActionTable.h"
#include "collections/cashregister/CashRegisterActions.h"
#include "collections/CollectionsActions.h"
#include "collections/confirmations/ConfirmationPicker.h"
#include "core/MainActions.h"
#include "core/ui/Errori.h"
#include "enforcement/documents/notes/NoticeActions.h"
#include "enforcement/reports/tocollect/CollectionListActions.h"
#include "enforcement/reports/EnforcementActions.h"
#include "enforcement/reports/ListActions.h"
#include "enforcement/reports/EnforcementFileActions.h"
#include "register/RegisterActions.h"
#include "register/taxpayers/TGospodarii.h"
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Checks that installMainActions fills one core::MainActions table with the handlers that the
// windows look up by name. Each test fills a fresh table; the first also installs one subsystem
// alone, chosen by Owner, to prove where a handler comes from. Two others hold the table against
// the buttons of the register window and the hook list of the payment window. The remaining two go
// past lookups: one follows the factory of the confirmation picker, which is shared by the whole
// process, and one runs a hook that must be absent.
enum class Owner {
    App,
    Register,
    CashRegister,
    Collections,
    Admin,
    Enforcement,
    Lists,
    Notices,
    EnforcementFiles,
    CollectionLists
};

// Puts the handlers of a single subsystem into the table. The switch has no default, so an Owner
// value without a case would install nothing, and its rows would fail at own.has().
void installOwn(Owner owner, core::MainActions &table)
{
    switch (owner) {
    case Owner::App: app::installAppActions(table); break;
    case Owner::Register: reg::installRegisterActions(table); break;
    case Owner::CashRegister: collections::installCashRegisterActions(table); break;
    case Owner::Collections: collections::installCollectionsActions(table); break;
    case Owner::Admin: admin::installAdminActions(table); break;
    case Owner::Enforcement: enforcement::installEnforcementActions(table); break;
    case Owner::Lists: enforcement::installListActions(table); break;
    case Owner::Notices: enforcement::installNoticeActions(table); break;
    case Owner::EnforcementFiles: enforcement::installEnforcementFileActions(table); break;
    case Owner::CollectionLists: enforcement::installCollectionListActions(table); break;
    }
}

// Each row is checked against two tables, the full one and one filled by its owner alone. A
// handler moved to another subsystem still passes the first check and fails the second until its
// row is changed: MButCasaClick, for example, must come from installCashRegisterActions.
TEST(ActionTable, EachSubsystemInstallsTheHandlersOfItsWindows)
{
    struct Row {
        const char *handler;
        Owner owner;
    };
    const Row rows[] = {
        {"MButAdmClick", Owner::App},
        {"Contulmeu1Click", Owner::App},
        {"IstModGen", Owner::App},
        {"Legea27720151Click", Owner::App},
        {"Adresa1Click", Owner::App},
        {"Verificarebaze1Click", Owner::App},
        {"MButGospClick", Owner::Register},
        {"CoduriButClick", Owner::Register},
        {"MButCasaClick", Owner::CashRegister},
        {"CentralizatorNC1Click", Owner::CashRegister},
        {"PreluareRA2020Click", Owner::Register},
        {"ComparaTerenClick", Owner::Register},
        {"GospAddTaxaB", Owner::Register},
        {"GospEditTaxaB", Owner::Register},
        {"GospDelTaxaB", Owner::Register},
        {"GospAddDebB", Owner::Register},
        {"GospEditDebB", Owner::Register},
        {"GospDelDebB", Owner::Register},
        {"GospDetAutoB", Owner::Register},
        {"GospCladVanzB", Owner::Register},
        {"GospButton1", Owner::Register},
        {"GospFisaCTI", Owner::Register},
        {"GospFisaCTE", Owner::Register},
        {"GospFisaCalcAutoB", Owner::Register},
        {"GospButton2", Owner::Register},
        {"GospCladCumpB", Owner::Register},
        {"FTaxeAddForPayment", Owner::Register},
        {"DetAutoShowVehicles", Owner::Register},
        {"MBut1Click", Owner::Collections},
        {"IstoricChitP", Owner::Collections},
        {"IstoricFaraDebitP", Owner::Collections},
        {"ExecutareSilitaP", Owner::Collections},
        {"AlteFormulareP", Owner::Collections},
        {"FaraDebBClick", Owner::Collections},
        {"DetaliiDebiteP", Owner::Collections},
        {"PrintRolSheet", Owner::Collections},
        {"Listediverse1Click", Owner::Collections},
        {"ConfirmareDebiteClick", Owner::Collections},
        {"SalvareRestaurareBazadedate1Click", Owner::Admin},
        {"RemoteCopy", Owner::Admin},
        {"Terenuri1Click", Owner::Enforcement},
        {"LocuinteAnexe1Click", Owner::Enforcement},
        {"Mijloacedetransport1Click", Owner::Enforcement},
        {"Cumulat1Click", Owner::Enforcement},
        {"PSIPaza1Click", Owner::Enforcement},
        {"Listaamenzilor1Click", Owner::Enforcement},
        {"SituatieanaliticaconturipeROL1Click", Owner::Enforcement},
        {"BordDetClick", Owner::Enforcement},
        {"CentrBordClick", Owner::Enforcement},
        {"Listacompleta1Click", Owner::Enforcement},
        {"ImportPreviousYear", Owner::Admin},
        {"XMLRizevaZuzANAF1Click", Owner::Admin},
        {"Declaratiideimpunere1Click", Owner::Lists},
        {"ModelEdit", Owner::Lists},
        {"RefaModel", Owner::Lists},
        {"ListaAuto1Click", Owner::Lists},
        {"ScutiriVeterani1Click", Owner::Lists},
        {"Autopeste12tCJ1Click", Owner::Lists},
        {"Fizice1Click", Owner::Lists},
        {"Listanumarpersoane1Click", Owner::Lists},
        {"ListeazaBorderouinstiintari1Click", Owner::Lists},
        {"ListareBorderousomatii1Click", Owner::Lists},
        {"TEMiscClick", Owner::Lists},
        {"NeevPFClick", Owner::Lists},
        {"Ramasite1Click", Owner::Lists},
        {"GradRec", Owner::CollectionLists},
        {"ListaInc2Click", Owner::CollectionLists},
        {"ListaRamasiteClick", Owner::CollectionLists},
        {"ListaRamasiteAdresa1Click", Owner::CollectionLists},
        {"rezumat1Click", Owner::CollectionLists},
        {"ListadeincasatDet", Owner::CollectionLists},
        {"Plusuripeconturi1Click", Owner::CollectionLists},
        {"PartiziPFClick", Owner::CollectionLists},
        {"AddInstiintariClick", Owner::Notices},
        {"InstiintarePlataP", Owner::Notices},
        {"NotePlataP", Owner::Notices},
        {"AngajamentNrP", Owner::Notices},
        {"SomatiiP", Owner::Notices},
        {"PopririP", Owner::Notices},
        {"SomCentraliz", Owner::EnforcementFiles},
        {"MakeDebtConfirmation", Owner::EnforcementFiles},
        {"CertificatFiscalP", Owner::EnforcementFiles},
        {"F2201ANAF1Click", Owner::EnforcementFiles},
        {"Situatiaexecutarilorsilite1Click", Owner::EnforcementFiles},
    };
    core::MainActions all;
    app::installMainActions(all);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.handler);
        // Made anew for each row, so that handlers left by the owner of an earlier row cannot
        // satisfy this one.
        core::MainActions own;
        installOwn(r.owner, own);
        EXPECT_TRUE(all.has(r.handler));
        EXPECT_TRUE(own.has(r.handler));
    }
}

TEST(ActionTable, TheEnforcementInstallGivesTheConfirmationPicker)
{
    // An earlier installMainActions in this process may have set a factory already, and then the
    // check after the install would prove nothing. The empty one clears it; the old one is kept
    // for the end.
    const auto previous = collections::ConfirmationPicker::setFactory({});
    EXPECT_EQ(collections::ConfirmationPicker::create(nullptr), nullptr);
    core::MainActions all;
    app::installMainActions(all);
    // The install does more than fill the table: it also sets the factory, so create() now gives a
    // picker where it gave null before.
    EXPECT_NE(collections::ConfirmationPicker::create(nullptr), nullptr);
    // The factory outlives this test, so it is left as it was found.
    collections::ConfirmationPicker::setFactory(previous);
}

TEST(ActionTable, EveryButtonOfTheRegisterWindowHasItsHandler)
{
    core::MainActions all;
    app::installMainActions(all);
    reg::TGospodarii window;
    // These are the object names of the buttons. The handler's name is the same with Gosp in
    // front, so AddTaxaB is looked up as GospAddTaxaB, and a button and its handler have to be
    // renamed together.
    for (const char *name : {"Button1", "Button2", "AddTaxaB", "EditTaxaB", "DelTaxaB", "AddDebB", "EditDebB",
                             "DelDebB", "FisaCTE", "FisaCTI", "FisaCalcAutoB", "DetAutoB", "CladCumpB", "CladVanzB"}) {
        // Without this check a name that the window no longer has could still pass on the table
        // alone.
        EXPECT_TRUE(window.findChild<QPushButton *>(name)) << name;
        EXPECT_TRUE(all.has(QStringLiteral("Gosp") + QLatin1String(name))) << name;
    }
}

TEST(ActionTable, EveryHookOfThePaymentWindowHasItsHandler)
{
    core::MainActions all;
    app::installMainActions(all);
    // The names come from the payment window's own list, so a hook added there is checked here
    // without a change to this test.
    for (const QString &h : collections::PaymentWindowHooks()) EXPECT_TRUE(all.has(h)) << h.toStdString();
}

// Running a name that the table does not hold must end in a message to the user, not in silence. A
// hook that gets its handler has to leave this list, as has() would then be true.
TEST(ActionTable, HooksOfLaterWorkAreNotInstalledYet)
{
    core::MainActions all;
    app::installMainActions(all);
    const QStringList hooks = {"FillVillageList"};
    // Made after the install, so that a box shown while installing would not be counted below.
    MessageBoxRecorder boxes;
    for (const QString &hook : hooks) {
        SCOPED_TRACE(hook.toStdString());
        EXPECT_FALSE(all.has(hook));
        core::MainActionContext c;
        c.handler = hook;
        c.caption = "Fisa de calcul";
        all.run(c);
        EXPECT_EQ(boxes.last().text, "\rFunctia nu este disponibila in aceasta versiune a programului.");
    }
    // One box for each hook. A run that gave two boxes could still leave the right text last, and
    // only this count would show it.
    EXPECT_EQ(boxes.calls().size(), hooks.size());
}

} // namespace
