// The cash register's part of the main window's dispatch table:
// "MButCasaClick" opens the register, "CentralizatorNC1Click" runs the
// centralizer of compensations.
#pragma once

namespace core {
class MainActions;
}

namespace collections {

void installCashRegisterActions(core::MainActions &a);

} // namespace collections
