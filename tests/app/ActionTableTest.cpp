// The dispatch table as the application fills it: every handler of the
// built work is there, put by its own subsystem; the hooks the windows keep
// for later work are not installed yet and say so.
#include "admin/AdminActions.h"
#include "app/MainActionTable.h"
#include "core/MainActions.h"
#include "core/ui/Errori.h"
#include "register/RegisterActions.h"
#include "register/TGospodarii.h"
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

enum class Owner { App, Register, Admin };

void installOwn(Owner owner, core::MainActions &table)
{
    switch (owner) {
    case Owner::App: app::installAppActions(table); break;
    case Owner::Register: reg::installRegisterActions(table); break;
    case Owner::Admin: admin::installAdminActions(table); break;
    }
}

TEST(ActionTable, EachSubsystemInstallsTheHandlersOfItsWindows)
{
    struct Row { const char *handler; Owner owner; };
    const Row rows[] = {
        {"MButAdmClick", Owner::App},
        {"Contulmeu1Click", Owner::App},
        {"IstModGen", Owner::App},
        {"Legea27720151Click", Owner::App},
        {"Adresa1Click", Owner::App},
        {"MButGospClick", Owner::Register},
        {"CoduriButClick", Owner::Register},
        {"PreluareRA2020Click", Owner::Register},
        {"ComparaTerenClick", Owner::Register},
        {"GospAddTaxaB", Owner::Register},
        {"GospEditTaxaB", Owner::Register},
        {"GospDelTaxaB", Owner::Register},
        {"GospDetAutoB", Owner::Register},
        {"FTaxeAddForPayment", Owner::Register},
        {"DetAutoShowVehicles", Owner::Register},
        {"SalvareRestaurareBazadedate1Click", Owner::Admin},
        {"ImportPreviousYear", Owner::Admin},
        {"XMLRizevaZuzANAF1Click", Owner::Admin},
    };
    core::MainActions all;
    app::installMainActions(all);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.handler);
        core::MainActions own;
        installOwn(r.owner, own);
        EXPECT_TRUE(all.has(r.handler));
        EXPECT_TRUE(own.has(r.handler));
    }
}

TEST(ActionTable, HooksOfLaterWorkAreNotInstalledYet)
{
    core::MainActions all;
    app::installMainActions(all);
    reg::TGospodarii window;
    const char *registerButtons[] = {"Button1", "Button2", "AddDebB", "EditDebB", "DelDebB", "FisaCTE",
                                     "FisaCTI", "FisaCalcAutoB", "CladCumpB", "CladVanzB"};
    QStringList hooks = {"ServButClick", "RemoteCopy"};
    for (const char *name : registerButtons) {
        EXPECT_TRUE(window.findChild<QPushButton *>(name)) << name;
        hooks << QStringLiteral("Gosp") + QLatin1String(name);
    }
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
    EXPECT_EQ(boxes.calls().size(), hooks.size());
}

} // namespace
