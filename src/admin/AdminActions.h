// The data administration's entries in the dispatch table: the backup
// window ("SalvareRestaurareBazadedate1Click").
//
// Its hook for later work: the backup window's "Copie / Recupereaza date la
// Distanta" runs "ServButClick" with the window; until a subsystem sets it,
// the window says the remote copy is not yet available.
#pragma once

namespace core { class MainActions; }

namespace admin {

void installAdminActions(core::MainActions &a);

} // namespace admin
