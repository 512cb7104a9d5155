// The data administration's entries in the dispatch table: the backup
// window ("SalvareRestaurareBazadedate1Click") and the remote copy of the
// automatic backup's archive ("RemoteCopy", its path as the argument), run
// by the main window at close.
#pragma once

namespace core {
class MainActions;
}

namespace admin {

void installAdminActions(core::MainActions &a);

} // namespace admin
