#include "core/modPipes.h"
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/modMain.h"
#include "platform/process.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <array>

namespace modPipes {

int32_t pendingPriority = -1;

namespace {

constexpr int readSize = 4096;
constexpr int shortSliceMs = 80; // parser mode 2, the audio encoder
constexpr int sliceMs = 400;

std::array<OutputParser, 7> outputParsers;

void pipeLog(const QString& text)
{
    if (debugLog)
        debugLog->addLog(clsDebug::PIPE, text);
}

void processWindowMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

[[noreturn]] void raiseStartFailure(process::StartFailure failure, int systemError)
{
    const QString code = QString::number(systemError);
    switch (failure) {
    case process::StartFailure::Pipe:
        throw clsError(2001, appProjectName, QStringLiteral("Could not create pipe LastError ") + code);
    case process::StartFailure::PipeState:
        throw clsError(2002, appProjectName, QStringLiteral("Could not set pipe state LastError ") + code);
    default:
        throw clsError(2003, appProjectName,
                       QStringLiteral("Could not create piped process. System error code ") + code);
    }
}

}

void setOutputParser(int parserMode, OutputParser parser)
{
    if (parserMode > 0 && parserMode < static_cast<int>(outputParsers.size()))
        outputParsers[static_cast<size_t>(parserMode)] = std::move(parser);
}

void dispatchOutput(const QString& chunk, int parserMode)
{
    if (parserMode > 0 && parserMode < static_cast<int>(outputParsers.size()) &&
        outputParsers[static_cast<size_t>(parserMode)])
        outputParsers[static_cast<size_t>(parserMode)](chunk);
}

int niceValue(int priorityIndex)
{
    switch (priorityIndex) {
    case 0:
        return -5;
    case 2:
        return 10;
    case 3:
        return 19;
    default:
        return 0;
    }
}

QString commandText(const QString& program, const QStringList& args)
{
    QString text = program;
    for (const QString& arg : args) {
        const bool wrap = arg.isEmpty() || arg.contains(u' ') || arg.contains(u'"') || arg.contains(quoteChar);
        text += u' ' + (wrap ? quoteChar + arg + quoteChar : arg);
    }
    return text;
}

QString toolPath(const QString& name)
{
    const QString shipped = appPath + QStringLiteral("bin/") + name;
    if (QFileInfo(shipped).isExecutable())
        return shipped;
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() ? shipped : onPath;
}

bool runPiped(const QString& exePath, const QStringList& args, const QString& logPath, int parserMode,
              int priorityIndex, const QString& workDir, const QStringList& extraEnvironment, int* exitStatus)
{
    if (exitStatus)
        *exitStatus = -1;
    const QString folder = workDir.isEmpty() ? appPath : workDir;
    pendingPriority = -1;
    const int slice = parserMode == 2 ? shortSliceMs : sliceMs;
    const QString command = commandText(exePath, args);
    pipeLog(QStringLiteral("Executing ") + command);
    pipeLog(QStringLiteral("Options: ") + folder + QStringLiteral(", ") + logPath);

    childKillRequested = false;
    process::ChildProcess tool;
    const process::StartFailure failure = tool.start(exePath, args, folder, true, niceValue(priorityIndex), extraEnvironment);
    if (failure != process::StartFailure::None)
        raiseStartFailure(failure, tool.systemError());

    QFile toolLog(logPath);
    if (!toolLog.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fileAccessError(logPath);
    toolLog.write(command.toUtf8() + "\r\n");

    // One decoder for the whole run, so a character split between two reads comes out whole.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const auto readOnce = [&] {
        const QByteArray bytes = tool.read(readSize);
        if (bytes.isEmpty())
            return false;
        toolLog.write(bytes);
        if (parserMode != 0)
            dispatchOutput(decoder.decode(bytes), parserMode);
        return true;
    };

    for (;;) {
        processWindowMessages();
        readOnce();
        if (childKillRequested) {
            tool.terminateGroup();
            break;
        }
        if (pendingPriority != -1) {
            tool.setNice(niceValue(pendingPriority));
            pendingPriority = -1;
        }
        if (tool.waitForEnd(slice))
            break;
    }
    while (readOnce())
        processWindowMessages();
    if (exitStatus)
        *exitStatus = tool.exitStatus();
    return true;
}

}
