// Process entry of the program.
#include "app/CommandLine.h"
#include "app/ProgramEntry.h"
#include <QApplication>

int main(int argc, char **argv)
{
    if (const std::optional<int> code = app::answerInformationOptions(argc, argv)) return *code;
    QApplication app(argc, argv); // takes Qt's own options out of the arguments
    if (const std::optional<int> code = app::refuseUnknownArguments(QApplication::arguments())) return *code;
    return app::runProgram(app);
}
