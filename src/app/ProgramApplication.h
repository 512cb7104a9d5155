// The program's application object: a failure that escapes a window's
// handler (any std::exception) is shown in the error box, Romanian text
// with the file and the reason as the failure gives them, and the program
// goes on instead of ending. The box waits until the engine holds no lock
// (db::Engine::holdsLocks): a failure escaping a handler that a pump turn
// of a running operation called is shown once that operation has let its
// tables go, from the event loop.
#pragma once
#include <QApplication>
#include <functional>

namespace app {

class ProgramApplication : public QApplication {
public:
    ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs deliver and returns what it returns; a failure it throws is shown in
// the error box (at once, or once the engine holds no lock) and gives false.
bool deliverGuarded(const std::function<bool()> &deliver);

} // namespace app
