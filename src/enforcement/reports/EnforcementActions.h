// The enforcement subsystem's part of the main window's dispatch table: the
// registers and lists behind "Liste si Formulare", each after its dialog.
#pragma once

namespace core {
class MainActions;
}

namespace enforcement {

// "Registrul Matricol" > "Terenuri", "Cladiri", "Mijloace de transport",
// "Cumulat", "PSI / Paza"; "Lista amenzi / taxe"; "Situatie analitica conturi
// pe ROL"; "Lista borderouri", "Centralizator", "Borderouri cumulate".
void installEnforcementActions(core::MainActions &actions);

} // namespace enforcement
