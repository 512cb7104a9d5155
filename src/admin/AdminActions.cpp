// The data administration's entries in the dispatch table: backup and
// restore of the data folder, the remote copy of an archive; the new-year
// initialisation the login runs; the property XML.
#include "admin/AdminActions.h"
#include "admin/NewYearAction.h"
#include "admin/TANAFF.h"
#include "admin/TForm21.h"
#include "admin/TNetF.h"
#include "core/AppState.h"
#include "core/MainActions.h"

namespace admin {

void installAdminActions(core::MainActions &a)
{
    a.set("SalvareRestaurareBazadedate1Click", [](core::MainActionContext &c) {
        const auto &f = core::folders();
        TForm21 form(BackupFolders{f.data, f.localData, f.program}, c.window);
        if (form.Execute() && c.closeProgram) c.closeProgram();
    });
    a.set("RemoteCopy", [](core::MainActionContext &c) {
        TNetF net(c.window);
        if (net.Execute(c.argument) && c.closeProgram) c.closeProgram();
    });
    a.set("ImportPreviousYear", ImportPreviousYear);
    a.set("XMLRizevaZuzANAF1Click", [](core::MainActionContext &c) { TANAFF(c.window).Execute(); });
}

} // namespace admin
