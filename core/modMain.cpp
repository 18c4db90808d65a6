/*
 * Defines the program's global values and the two ways it reports without a window: a termination
 * signal and a line from an unattended run.
 */
#include "core/modMain.h"
#include "core/clsLog.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

QString quoteChar = QStringLiteral("\"");
QString appPath;
QString dataPath;
QString tempPath;
bool unattended = false;
QString encodeWarnings;
bool childKillRequested = false;

// Destroying the log needs the complete clsLog, which the header only declares; hence the include
// above.
std::unique_ptr<clsLog> mainLog;

std::shared_ptr<Dictionary> langCodes;
std::shared_ptr<Dictionary> countries;
std::shared_ptr<Dictionary> codePages;
std::shared_ptr<Dictionary> audioMaps;
std::shared_ptr<Dictionary> videoMaps;
std::shared_ptr<Dictionary> mmcProfiles;
std::shared_ptr<Dictionary> mmcFeatures;
std::shared_ptr<Dictionary> colorSpaces;

void handleTerminationSignal(int signal)
{
    if (mainLog)
        mainLog->Add(QStringLiteral("Signal ") + QString::number(signal) + QStringLiteral(" (") +
                         QString::fromLocal8Bit(strsignal(signal)) +
                         QStringLiteral(") received: ending the running tool and shutting down."),
                     0);
    // Set before the exit call, which only tells event loops to stop: a runner still on the stack
    // finds the flag and ends its tool.
    childKillRequested = true;
    QCoreApplication::exit(0);
}

void reportUnattended(const QString& line)
{
    if (mainLog)
        mainLog->Add(line, 0);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
