#include "support/testSupport.h"
#include "ui/vorlanApplication.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application lock and whatever else lives in the user's runtime folder stay in one of the
    // tests' own, for the programs they start as well.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The program's own application object, so that events reach the windows as they do in the program.
    vorlanApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
