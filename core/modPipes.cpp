/*
 * Runs one outside tool at a time and copies its output unchanged to a log file and, decoded, to
 * the parser registered for its mode. runPiped claims the single slot through ToolRun, starts the
 * child and then loops: handle window events, read, look for an abort, apply a new priority, wait
 * a slice. Because events are handled inside that loop, other code can set childKillRequested and
 * pendingPriority while runPiped is still on the stack. Once the tool has ended, its leftover
 * processes are ended and the rest of the pipe is read.
 */
#include "core/modPipes.h"
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/modMain.h"
#include "core/modUtilTools.h"
#include "platform/process.h"
#include "platform/terminationSignals.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <array>

namespace modPipes {

// A priority index waiting for the running tool, or -1 for none. runPiped applies it on its next
// turn and discards whatever was set before the run began.
int32_t pendingPriority = -1;

namespace {

constexpr int readSize = 4096;
constexpr int shortSliceMs = 80; // parser mode 2, the audio encoder
constexpr int sliceMs = 400;

// The drain after the tool has ended reads at most this many chunks (4 MiB).
constexpr int maxDrainReads = 1024;

// Indexed by parser mode. Slot 0 stays empty, since mode 0 means that the output is not parsed;
// usable modes are 1 to 6.
std::array<OutputParser, 7> outputParsers;
bool toolRunning_ = false;
bool priorityRefused_ = false;

const char* const priorityNames[] = {"Above normal", "Normal", "Below normal", "Idle"};

void pipeLog(const QString& text) { debugLine(clsDebug::PIPE, text); }

void processWindowMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void logPriorityRefusal(int priorityIndex, int systemError)
{
    // An index without a name is logged as "Normal", in line with niceValue, which gives 0 for it.
    priorityRefused_ = true;
    const QString name = priorityIndex >= 0 && priorityIndex < 4 ? QLatin1String(priorityNames[priorityIndex])
                                                                 : QStringLiteral("Normal");
    pipeLog(QStringLiteral("Priority ") + name + QStringLiteral(" refused by the system (") + qt_error_string(systemError) +
            QStringLiteral("); the tool keeps the priority it had"));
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
    // The parser runs inside runPiped's loop, so a slow one delays both the next read and the
    // notice of an abort.
    if (parserMode > 0 && parserMode < static_cast<int>(outputParsers.size()) &&
        outputParsers[static_cast<size_t>(parserMode)])
        outputParsers[static_cast<size_t>(parserMode)](chunk);
}

int niceValue(int priorityIndex)
{
    // A lower nice value means more processor time. Going below 0, or back down from a higher
    // value, normally needs a privilege, so such a change may be refused; runPiped logs that and
    // lets the tool go on.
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

QString visibleText(const QString& text)
{
    // Each control character becomes its one-character symbol, a line feed (0x0A) U+240A for
    // example, so a name containing one cannot break the log line.
    QString visible = text;
    for (QChar& c : visible) {
        if (c.unicode() < 0x20)
            c = QChar(static_cast<char16_t>(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7F)
            c = QChar(static_cast<char16_t>(0x2421));
    }
    return visible;
}

QString commandText(const QString& program, const QStringList& args)
{
    // This text is for reading only; the tool is started from the argument list itself. An empty
    // argument shows as "", and say "hi" becomes "say ""hi""", with its inner quotes doubled.
    QString text = visibleText(program);
    for (const QString& arg : args) {
        const bool wrap = arg.isEmpty() || arg.contains(u' ') || arg.contains(u'"') || arg.contains(quoteChar);
        if (!wrap) {
            text += u' ' + visibleText(arg);
            continue;
        }
        QString inner = visibleText(arg);
        inner.replace(quoteChar, quoteChar + quoteChar);
        text += u' ' + quoteChar + inner + quoteChar;
    }
    return text;
}

QString toolPath(const QString& name)
{
    // A shipped tool wins over one on the search path. When neither exists the shipped path is
    // still returned, so the result is never empty.
    const QString shipped = appPath + QStringLiteral("bin/") + name;
    if (QFileInfo(shipped).isExecutable())
        return shipped;
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() ? shipped : onPath;
}

bool toolRunning() { return toolRunning_; }

bool priorityRefused() { return priorityRefused_; }

// The signal is asked for besides the flag because ToolRun's constructor clears the flag.
bool abortRequested() { return childKillRequested || terminationSignals::received() != 0; }

ToolRun::ToolRun(const QString& program)
{
    // A second start can come from an event handled while runPiped loops. Throwing from the
    // constructor means the destructor does not run, so the refused start leaves the slot with the
    // tool that holds it.
    if (toolRunning_) {
        pipeLog(QStringLiteral("Refused: ") + visibleText(program) +
                QStringLiteral(" cannot start while another outside program runs"));
        throw clsError(2004, appProjectName,
                       QStringLiteral("Another outside program is still running; ") + program +
                           QStringLiteral(" cannot start until it has ended."));
    }
    toolRunning_ = true;
    // An abort meant for an earlier tool must not end this one. It is cleared only after the
    // refusal above, so a refused start cannot cancel the running tool's abort.
    childKillRequested = false;
}

ToolRun::~ToolRun() { toolRunning_ = false; }

void endLeftovers(process::ChildProcess& tool)
{
    if (tool.endLeftovers())
        pipeLog(QStringLiteral("The tool left programs running in its process group; they were ended"));
}

bool runPiped(const QString& exePath, const QStringList& args, const QString& logPath, int parserMode,
              int priorityIndex, const QString& workDir, const QStringList& extraEnvironment, int* exitStatus)
{
    // Set first, so that the caller finds -1 if anything below throws. The function returns only
    // true: a failed start or log write raises an error, and the tool's own failure shows only in
    // exitStatus.
    if (exitStatus)
        *exitStatus = -1;
    const QString folder = workDir.isEmpty() ? appPath : workDir;
    const int slice = parserMode == 2 ? shortSliceMs : sliceMs;
    const QString command = commandText(exePath, args);
    pipeLog(QStringLiteral("Executing ") + command);
    pipeLog(QStringLiteral("Options: ") + folder + QStringLiteral(", ") + logPath);

    // Claimed before the pending priority is reset, so a refused start leaves the running tool's
    // request alone. Declared before the child object, it is destroyed after it, and the slot is
    // freed last.
    const ToolRun run(exePath);
    pendingPriority = -1;
    priorityRefused_ = false;
    process::ChildProcess tool;
    const process::StartFailure failure = tool.start(exePath, args, folder, true, niceValue(priorityIndex), extraEnvironment);
    if (failure != process::StartFailure::None)
        raiseStartFailure(failure, tool.systemError());
    if (tool.niceRefusal())
        logPriorityRefusal(priorityIndex, tool.niceRefusal());

    // Unbuffered, so that a write the disk refuses is seen at once and not lost in a buffer.
    QFile toolLog(logPath);
    // The tool is already running when its log is created, so its group has to be ended before the
    // error leaves this function.
    const auto failLog = [&] {
        tool.terminateGroup();
        throw fileAccessError(logPath);
    };
    if (!modUtil::createNew(toolLog, QIODevice::Unbuffered))
        failLog();
    const QByteArray firstLine = command.toUtf8() + "\r\n";
    if (toolLog.write(firstLine) != firstLine.size())
        failLog();

    // One decoder for the whole run, so a character split between two reads comes out whole.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Reads at most one chunk and returns false when it got nothing, which does not mean that the
    // tool has ended. The log gets the raw bytes, before any decoding.
    const auto readOnce = [&] {
        const QByteArray bytes = tool.read(readSize);
        if (bytes.isEmpty())
            return false;
        if (toolLog.write(bytes) != bytes.size())
            failLog();
        if (parserMode != 0)
            dispatchOutput(decoder.decode(bytes), parserMode);
        return true;
    };

    bool aborted = false;
    for (;;) {
        processWindowMessages();
        readOnce();
        // Tested right after the events and the read, so an Abort clicked in this turn takes
        // effect without another wait.
        if (abortRequested()) {
            pipeLog(QStringLiteral("Aborted: ending the tool and its process group"));
            tool.terminateGroup();
            aborted = true;
            break;
        }
        if (pendingPriority != -1) {
            if (!tool.setNice(niceValue(pendingPriority)))
                logPriorityRefusal(pendingPriority, tool.niceRefusal());
            // Cleared after a refusal too; otherwise the same request would be tried and logged on
            // every turn.
            pendingPriority = -1;
        }
        if (tool.waitForEnd(slice))
            break;
    }
    // After an abort the group has already been ended. The drain below then has to ignore
    // abortRequested, which would still be true and stop it before its first read; after a normal
    // end an abort does cut the drain short.
    if (!aborted)
        endLeftovers(tool);
    // What is left in the pipe. Everything of the group has ended, so little can come; a program
    // that left the group may still hold the pipe, hence the bound.
    for (int reads = 0; reads < maxDrainReads && (aborted || !abortRequested()) && readOnce(); ++reads)
        processWindowMessages();
    // An abort that arrives only during the drain leaves aborted false, so the tool's real exit
    // status is still reported.
    if (exitStatus)
        *exitStatus = aborted ? -1 : tool.exitStatus();
    return true;
}

}
