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

// Qt's own options (those of QGuiApplication, QApplication and the X11
// platform), which Qt takes out of the arguments: those followed by a value,
// those without one, and those written with their value after "=". Each may
// be written with one dash or two.
const char *const QtWithValue[] = {"platform",
                                   "platformpluginpath",
                                   "platformtheme",
                                   "plugin",
                                   "qwindowgeometry",
                                   "qwindowicon",
                                   "qwindowtitle",
                                   "geometry",
                                   "title",
                                   "icon",
                                   "session",
                                   "style",
                                   "stylesheet",
                                   "display",
                                   "name",
                                   "visual"};
const char *const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
const char *const QtWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger=", "dialogs=", "fontengine="};

// The option's name without its dashes, or null when the argument is none.
const char *optionName(const char *arg)
{
    if (arg[0] != '-') return nullptr;
    return arg + (arg[1] == '-' ? 2 : 1);
}

// How many arguments Qt takes at argv[i] (1 or 2), or 0 when it is none of Qt's.
int takenByQt(int argc, char **argv, int i)
{
    const char *name = optionName(argv[i]);
    if (!name) return 0;
    for (const char *o : QtWithValue)
        if (!std::strcmp(name, o)) return i + 1 < argc ? 2 : 1;
    for (const char *o : QtFlags)
        if (!std::strcmp(name, o)) return 1;
    for (const char *o : QtWithEquals)
        if (!std::strncmp(name, o, std::strlen(o))) return 1;
    return 0;
}

int refusal(const QString &argument)
{
    put(stderr, (argument.startsWith(QLatin1Char('-')) ? QStringLiteral("birlova: optiune necunoscuta: %1\n")
                                                       : QStringLiteral("birlova: argument neasteptat: %1\n"))
                        .arg(argument)
                    + QStringLiteral("Vedeti birlova --help.\n"));
    return 2;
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

std::optional<int> refuseUnknownOptions(int argc, char **argv)
{
    for (int i = 1; i < argc;) {
        const int taken = takenByQt(argc, argv, i);
        if (taken == 0) return refusal(QString::fromLocal8Bit(argv[i]));
        i += taken;
    }
    return std::nullopt;
}

std::optional<int> refuseUnknownArguments(const QStringList &arguments)
{
    if (arguments.size() < 2) return std::nullopt;
    return refusal(arguments[1]);
}

} // namespace app
