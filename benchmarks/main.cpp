// The benchmark program: speed figures of the program's heavy loops on this machine. Built in
// Release by scripts/benchmark.sh; CTest does not run it.
#include "benchmark.h"
#include "core/modMain.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    appPath = QCoreApplication::applicationDirPath() + u'/';
    tempPath = folder.path() + u'/';
    benchmark::subtitles(folder.path() + u'/');
    return 0;
}
