// The program's command line: --help and --version answered on the terminal
// before any window system is reached, and anything but Qt's own options
// (-platform, -style, ...) refused with status 2, also before.
#pragma once
#include <QStringList>
#include <optional>

namespace app {

// The exit code when argv asks for the help or the version (printed on
// standard output); nullopt to go on.
std::optional<int> answerInformationOptions(int argc, char **argv);

// The exit code (2) when argv holds anything but Qt's own options (with
// their values), before Qt is started: an unknown option is refused the same
// with a display and without one. The refusal goes to standard error.
std::optional<int> refuseUnknownOptions(int argc, char **argv);

// The exit code (2) when arguments, without the program's name and Qt's
// options, hold anything; the refusal goes to standard error.
std::optional<int> refuseUnknownArguments(const QStringList &arguments);

} // namespace app
