// The login's "ImportPreviousYear" action: the choice dialog, the run in
// its progress window and what the user is told; `confirmed` only when
// the run completed.
#pragma once

namespace core {
struct MainActionContext;
}

namespace admin {

// The context's argument is the previous year's data folder.
void ImportPreviousYear(core::MainActionContext &c);

} // namespace admin
