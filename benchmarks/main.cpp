// The benchmark program: speed figures of the program's heavy loops on this machine. Built in
// Release by scripts/benchmark.sh; CTest does not run it. With "--save-project CLIP DESTINATION
// FILE [VIDEO_KBITS]" it only saves the whole-run benchmark's project.
#include "benchmark.h"
#include "core/modMain.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    appPath = QCoreApplication::applicationDirPath() + u'/';
    tempPath = folder.path() + u'/';
    dataPath = tempPath; // the source reports go there, not into the current folder
    const QStringList args = app.arguments();
    if ((args.size() == 5 || args.size() == 6) && args[1] == QStringLiteral("--save-project"))
        return benchmark::saveProject(args[2], args[3], args[4], folder.path() + u'/',
                                      args.size() == 6 ? args[5].toInt() : 0)
                   ? 0
                   : 1;
    benchmark::subtitles(folder.path() + u'/');
    return 0;
}
