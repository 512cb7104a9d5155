// The enforcement subsystem's part of the main window's dispatch table: the
// registers and lists behind "Liste si Formulare", each after its dialog.
#pragma once

namespace core { class MainActions; }

namespace enforcement {

// "Registrul Matricol" > "Terenuri", "Mijloace de transport", "Cumulat",
// "PSI / Paza".
void installEnforcementActions(core::MainActions &actions);

} // namespace enforcement
