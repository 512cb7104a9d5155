// Installs the cash register's handlers.
#include "collections/cashregister/CashRegisterActions.h"
#include "collections/cashregister/TFRegCasa.h"
#include "core/MainActions.h"

namespace collections {

// Binds two named main-window actions to the single TFRegCasa window; each handler fetches the
// instance when it runs, not when it is installed.
void installCashRegisterActions(core::MainActions &a)
{
    a.set(QStringLiteral("MButCasaClick"), [](core::MainActionContext &) { TFRegCasa::instance().ShowRegister(); });
    a.set(QStringLiteral("CentralizatorNC1Click"),
          [](core::MainActionContext &) { TFRegCasa::instance().ReportCompensations(); });
}

} // namespace collections
