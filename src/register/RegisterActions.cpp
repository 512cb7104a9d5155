// The register's entries in the dispatch table: the register window.
#include "register/RegisterActions.h"
#include "core/MainActions.h"
#include "register/TGospodarii.h"

namespace reg {

void installRegisterActions(core::MainActions &a)
{
    a.set("MButGospClick", [](core::MainActionContext &c) { TGospodarii::instance().ShowRegister(c.window); });
}

} // namespace reg
