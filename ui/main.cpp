#include "core/clsParameters.h"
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
    return QApplication::exec();
}
