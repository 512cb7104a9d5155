// The register's entries in the dispatch table: the register window and the
// classification-code nomenclator.
#include "register/RegisterActions.h"
#include "core/MainActions.h"
#include "register/TFClasificare.h"
#include "register/TGospodarii.h"

namespace reg {

void installRegisterActions(core::MainActions &a)
{
    a.set("MButGospClick", [](core::MainActionContext &c) { TGospodarii::instance().ShowRegister(c.window); });
    a.set("CoduriButClick", [](core::MainActionContext &c) { TFClasificare::instance(c.window).Execute(); });
}

} // namespace reg
