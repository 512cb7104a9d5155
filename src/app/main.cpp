// Process entry of the program.
#include "app/CommandLine.h"
#include "app/ProgramApplication.h"
#include "app/ProgramEntry.h"

int main(int argc, char **argv)
{
    if (const std::optional<int> code = app::answerInformationOptions(argc, argv)) return *code;
    if (const std::optional<int> code = app::refuseUnknownOptions(argc, argv)) return *code;
    app::ProgramApplication app(argc, argv); // takes Qt's own options out of the arguments
    if (const std::optional<int> code = app::refuseUnknownArguments(QApplication::arguments())) return *code;
    return app::runProgram(app);
}
