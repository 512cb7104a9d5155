// The dispatch table as the application fills it: its own actions and one
// install per subsystem.
#pragma once

namespace core {
class MainActions;
}

namespace app {

void installAppActions(core::MainActions &a);
// Every subsystem's actions, then the application's own.
void installMainActions(core::MainActions &a);

} // namespace app
