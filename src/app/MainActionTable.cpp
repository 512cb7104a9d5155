// The application's own actions (administration, own account, the activity
// logs, legislation, the manual database checks) and the install of every subsystem's actions into the dispatch table.
#include "app/MainActionTable.h"
#include "admin/AdminActions.h"
#include "app/Legislation.h"
#include "collections/cashregister/CashRegisterActions.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TFVerificari.h"
#include "app/TLogView.h"
#include "collections/CollectionsActions.h"
#include "core/MainActions.h"
#include "enforcement/documents/notes/NoticeActions.h"
#include "enforcement/reports/tocollect/CollectionListActions.h"
#include "enforcement/reports/EnforcementActions.h"
#include "enforcement/reports/ListActions.h"
#include "enforcement/reports/EnforcementFileActions.h"
#include "register/RegisterActions.h"

namespace app {
using namespace core;

void installAppActions(MainActions &a)
{
    a.set("MButAdmClick", [](MainActionContext &c) {
        TForm4 &form = TForm4::instance();
        form.ShowAdministration();
        if (form.ProgramMustEnd && c.closeProgram) c.closeProgram();
    });

    // Utilitare
    a.set("Contulmeu1Click", [](MainActionContext &c) {
        if (auto *main = qobject_cast<TForm3 *>(c.window)) main->Contulmeu1Click();
    });
    // Istoric modificari: "General" the data folder's log, "Local" (De pe
    // acest calculator) the program folder's.
    a.set("IstModGen", [](MainActionContext &c) {
        TLogView view(c.window);
        view.ShowLog(c.argument == QLatin1String("General"));
    });

    // Liste si Formulare > Legislatie
    a.set("Legea27720151Click", [](MainActionContext &) { Legislation::open(QStringLiteral("COD2016")); });
    a.set("Adresa1Click", [](MainActionContext &) { Legislation::open(QStringLiteral("ANAF")); });

    // Utilitare > Verificare baze
    a.set("Verificarebaze1Click", [](MainActionContext &c) { TFVerificari::instance(c.window).Execute(); });
}

void installMainActions(MainActions &a)
{
    installAppActions(a);
    reg::installRegisterActions(a);
    collections::installCashRegisterActions(a);
    collections::installCollectionsActions(a);
    admin::installAdminActions(a);
    enforcement::installEnforcementActions(a);
    enforcement::installListActions(a);
    enforcement::installNoticeActions(a);
    enforcement::installEnforcementFileActions(a);
    enforcement::installCollectionListActions(a);
}

} // namespace app
