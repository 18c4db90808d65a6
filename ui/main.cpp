#include "core/clsError.h"
#include "core/clsParameters.h"
#include "platform/terminationSignals.h"
#include "ui/modMain.h"
#include "ui/vorlanApplication.h"
#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = commandLineText(arguments);
    // An unattended run needs no display: it runs on the platform that needs none, and its messages
    // go to the main log. A person needs one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        bool unattendedRun = false;
        try {
            const clsParameters switches(commandLine);
            unattendedRun = switches.Switches.Exists(QStringLiteral("startunattended")) &&
                            switches.Switches.Exists(QStringLiteral("load"));
        } catch (const clsError&) {
            // A command line start-up refuses is refused there, with its message.
        }
        if (unattendedRun && !display)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else if (!display) {
            std::fputs("Vorlan needs a display (DISPLAY is not set).\n", stderr);
            return 1;
        }
    }
    vorlanApplication app(argc, argv);
    if (!modMain::Main(commandLine))
        return modMain::exitCode();
    // The loop ends with the main window or with a termination signal; one that came during
    // start-up leaves no loop to end. Either way the program shuts down the normal way, once.
    const int code = terminationSignals::received() ? 0 : QApplication::exec();
    modMain::shutDown(false);
    return code;
}
