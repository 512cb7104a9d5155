// The enforcement file items of the main window and of the payment window:
// "F.2201 - ANAF", "Situatia executarilor silite", the summons register and
// the confirmation of debts (with the picker TConfDeb runs) and the fiscal
// certificate.
#pragma once

namespace core {
class MainActions;
}

namespace enforcement {

void installEnforcementFileActions(core::MainActions &actions);

} // namespace enforcement
