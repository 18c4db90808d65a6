// A stand-in for the running program in the tests that end it from outside: it runs one tool
// through the piped runner, as Vorlan does, with the termination signals handled the same way.
// Usage: runnerHost <tool> <folder> <priority position>. The tool log and the PIPE lines of the
// main log go into the folder; on its end the host prints "ended <exit status> <refused>", where
// refused is 1 when the system refused the priority.
#include "core/clsDebug.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modPipes.h"
#include "platform/terminationSignals.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString tool = QString::fromLocal8Bit(argv[1]);
    appPath = QString::fromLocal8Bit(argv[2]);
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(appPath + QStringLiteral("main.log"), false, false);
    debugLog = std::make_unique<clsDebug>();
    debugLog->setDebugMode(clsDebug::PIPE);
    terminationSignals::install([](int signal) {
        mainLog->Add(QStringLiteral("signal ") + QString::number(signal), 0);
        childKillRequested = true;
    });
    int status = 42;
    modPipes::runPiped(tool, {}, appPath + QStringLiteral("tool.txt"), 0, QString::fromLocal8Bit(argv[3]).toInt(), {}, {},
                       &status);
    std::printf("ended %d %d\n", status, modPipes::priorityRefused() ? 1 : 0);
    return 0;
}
