// The program's command line: --help and --version answered on the terminal
// before any window system is reached, and anything left once Qt has taken
// its own options (-platform, -style, ...) refused with status 2.
#pragma once
#include <QStringList>
#include <optional>

namespace app {

// The exit code when argv asks for the help or the version (printed on
// standard output); nullopt to go on.
std::optional<int> answerInformationOptions(int argc, char **argv);

// The exit code (2) when arguments, without the program's name and Qt's
// options, hold anything; the refusal goes to standard error.
std::optional<int> refuseUnknownArguments(const QStringList &arguments);

} // namespace app
