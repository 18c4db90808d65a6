#include "core/clsParameters.h"
#include "platform/terminationSignals.h"
#include "ui/modMain.h"
#include <QApplication>

int main(int argc, char** argv)
{
    // Without a reachable display the program still runs, on the platform that needs none; its
    // messages then go to the main log.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb;offscreen");
    QApplication app(argc, argv);
    if (!modMain::Main(commandLineText(QApplication::arguments().mid(1))))
        return modMain::exitCode();
    // The loop ends with the main window or with a termination signal; one that came during
    // start-up leaves no loop to end. Either way the program shuts down the normal way, once.
    const int code = terminationSignals::received() ? 0 : QApplication::exec();
    modMain::shutDown(false);
    return code;
}
