// The data administration's entries in the dispatch table.
#pragma once

namespace core { class MainActions; }

namespace admin {

void installAdminActions(core::MainActions &a);

} // namespace admin
