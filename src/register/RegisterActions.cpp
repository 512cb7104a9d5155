// The register's entries in the dispatch table: the register window, the
// classification-code nomenclator, the agricultural-register import and
// land comparison, the buttons of the register window (Gosp* hooks) and the
// two dialogs the payment window runs.
#include "register/RegisterActions.h"
#include "core/MainActions.h"
#include "core/Session.h"
#include "register/assessment/CalculationSheets.h"
#include "register/taxpayers/CalculationSheetInputs.h"
#include "core/ui/EngineErrorBox.h"
#include "register/agricultural/AgriculturalImportAction.h"
#include "register/vehicles/TDetAutoF.h"
#include "register/agricultural/TDifTRA.h"
#include "register/nomenclators/TFClasificare.h"
#include "register/taxpayers/TGospodarii.h"
#include "register/fees/YearTaxes.h"

namespace reg {

namespace {

TGospodarii &registerWindow(const core::MainActionContext &c)
{
    if (auto *g = qobject_cast<TGospodarii *>(c.window)) return *g;
    return TGospodarii::instance();
}

} // namespace

void installRegisterActions(core::MainActions &a)
{
    a.set("MButGospClick", [](core::MainActionContext &c) { TGospodarii::instance().ShowRegister(c.window); });
    a.set("CoduriButClick", [](core::MainActionContext &c) { TFClasificare::instance(c.window).Execute(); });
    a.set("PreluareRA2020Click", [](core::MainActionContext &c) { AgriculturalImportRun(c.window).run(); });
    a.set("ComparaTerenClick", [](core::MainActionContext &c) { CompareLandWithRegister(c.window); });

    a.set("GospAddTaxaB", [](core::MainActionContext &c) { YearTaxes::AddTaxaClick(registerWindow(c)); });
    a.set("GospEditTaxaB", [](core::MainActionContext &c) { YearTaxes::EditTaxaClick(registerWindow(c)); });
    a.set("GospDelTaxaB", [](core::MainActionContext &c) { YearTaxes::DelTaxaClick(registerWindow(c)); });
    a.set("GospAddDebB", [](core::MainActionContext &c) { YearTaxes::AddDebClick(registerWindow(c)); });
    a.set("GospEditDebB", [](core::MainActionContext &c) { YearTaxes::EditDebClick(registerWindow(c)); });
    a.set("GospDelDebB", [](core::MainActionContext &c) { YearTaxes::DelDebClick(registerWindow(c)); });
    a.set("GospButton1", [](core::MainActionContext &c) { YearTaxes::AddAllTaxa2Click(registerWindow(c)); });
    a.set("GospButton2", [](core::MainActionContext &c) { YearTaxes::AddTaxaToti(registerWindow(c)); });
    a.set("GospCladVanzB", [](core::MainActionContext &c) { registerWindow(c).CladVanzBClick(); });
    a.set("GospCladCumpB", [](core::MainActionContext &c) { registerWindow(c).CladCumpBClick(); });
    const auto sheet = [](const std::function<void(TGospodarii &)> &make) {
        return [make](core::MainActionContext &c) {
            if (c.argument.isEmpty()) return;
            TGospodarii &g = registerWindow(c);
            core::guardEngine(QStringLiteral("Fisa de calcul"), [&] { make(g); });
        };
    };
    a.set("GospFisaCTI", sheet([](TGospodarii &g) { CalculationSheets::LandInside(LandInsideSheetInput(g)); }));
    a.set("GospFisaCTE", sheet([](TGospodarii &g) { CalculationSheets::LandOutside(LandOutsideSheetInput(g)); }));
    a.set("GospFisaCalcAutoB", sheet([](TGospodarii &g) {
              CalculationSheets::Vehicles(g.Gx.idgos(), g.Gx.text(QStringLiteral("ROL")),
                                          g.Gx.text(QStringLiteral("NUMEM")));
          }));
    a.set("GospDetAutoB", [](core::MainActionContext &c) {
        if (c.argument.isEmpty()) return;
        TGospodarii &g = registerWindow(c);
        TDetAutoF::instance(c.window).ShowVehicles(c.argument, !core::Session::IsCashier(),
                                                   g.Gx.text(QStringLiteral("ROL")));
    });

    // The payment window's uses.
    a.set("FTaxeAddForPayment", [](core::MainActionContext &c) {
        if (const auto fields = YearTaxes::AddForPayment(c.argument, c.window)) {
            c.confirmed = true;
            c.result = *fields;
        }
    });
    a.set("DetAutoShowVehicles", [](core::MainActionContext &c) {
        if (!c.argument.isEmpty()) TDetAutoF::instance(c.window).ShowVehicles(c.argument, false);
    });
}

} // namespace reg
