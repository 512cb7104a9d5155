// The process entry: the single-instance check, the application's title and
// hint settings, the windows' icon, the windows created at start, and the message loop.
#pragma once

class QApplication;
class QIcon;

namespace app {

// Runs the program in an existing application object; returns the exit
// code. A second copy brings the first to the front and returns 0 at once.
int runProgram(QApplication &app);

// The program's icon (resources/app/icon), in every size it is drawn at.
QIcon programIcon();

} // namespace app
