// The program's command line.
#include "app/CommandLine.h"
#include "core/AppState.h"
#include <cstdio>
#include <cstring>

namespace app {
namespace {

void put(std::FILE *to, const QString &text) { std::fputs(text.toLocal8Bit().constData(), to); }

QString helpText()
{
    return core::titleWithVersion()
           + QStringLiteral(
               " - impozite si taxe locale.\n"
               "Utilizare: birlova [--help | --version] [optiunile Qt, de exemplu -platform offscreen]\n"
               "Datele: $BIRLOVA_HOME (implicit ~/.local/share/birlova); setarile: "
               "$XDG_CONFIG_HOME/birlova/registry.ini.\n");
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            put(stdout, helpText());
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            put(stdout, core::titleWithVersion() + QLatin1Char('\n'));
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> refuseUnknownArguments(const QStringList &arguments)
{
    if (arguments.size() < 2) return std::nullopt;
    const QString first = arguments[1];
    put(stderr, (first.startsWith(QLatin1Char('-')) ? QStringLiteral("birlova: optiune necunoscuta: %1\n")
                                                    : QStringLiteral("birlova: argument neasteptat: %1\n"))
                        .arg(first)
                    + QStringLiteral("Vedeti birlova --help.\n"));
    return 2;
}

} // namespace app
