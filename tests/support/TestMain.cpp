// Entry of every test binary: a QApplication on the offscreen platform and
// a private program folder and configuration folder for the whole run.
#include "support/TestSupport.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Scratch tables need no syncs to the disk (the order of the calls is
    // still seen by the engine's tests).
    if (qEnvironmentVariableIsEmpty("BIRLOVA_DB_NOSYNC")) qputenv("BIRLOVA_DB_NOSYNC", "1");
    testsupport::ScratchHome processHome; // never touch the user's own folders
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
