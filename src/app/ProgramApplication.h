// The program's application object: a failure that escapes a window's
// handler (any std::exception) is shown in the error box, Romanian text
// with the file and the reason as the failure gives them, and the program
// goes on instead of ending.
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
// the error box and gives false.
bool deliverGuarded(const std::function<bool()> &deliver);

} // namespace app
