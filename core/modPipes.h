#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace process {
class ChildProcess;
}

// The piped runner: every command-line tool whose output the program keeps runs through runPiped.
namespace modPipes {

// A priority list position ("Above normal", "Normal", "Below normal", "Idle") for the running piped
// tool, or -1 for none. The progress window's priority list sets it; runPiped clears it when it
// starts and applies and clears it while the tool runs.
extern int32_t pendingPriority;

// Parser modes: 0 none, 1 and 2 the encoder's progress (2 also waits in short slices), 3 the
// multiplexer's, 4 the authoring tool's, 5 the pulldown tool's, 6 a plain percentage.
using OutputParser = std::function<void(const QString& chunk)>;
// The encoding subsystem installs its parsers here; a mode without one reads nothing. A parser
// must not raise: runPiped does not catch its errors.
void setOutputParser(int parserMode, OutputParser parser);
// Hands one chunk of a tool's output (not aligned to lines) to the parser of the mode.
void dispatchOutput(const QString& chunk, int parserMode);

// The nice value of a priority list position: -5, 0, 10, 19; any other position is normal.
int niceValue(int priorityIndex);

// The text as a log line shows it: each control character (a line end or a TAB in a file name)
// becomes its visible picture (U+2400 to U+241F, U+2421 for DEL), so one line stays one line.
QString visibleText(const QString& text);
// The program and its arguments as one text for logs, in visibleText's form; an argument that is
// empty or holds a blank or a quote is wrapped in quoteChar, and a quote inside it is doubled, so
// the text reads back as the arguments it was made of.
QString commandText(const QString& program, const QStringList& args);

// The path of one of the outside tools: appPath + "bin/" + name when that is a program, else the
// program of that name on PATH; when there is neither, appPath + "bin/" + name, so that a run
// fails naming the place where the tool belongs.
QString toolPath(const QString& name);

// Runs the program hidden, in workDir (empty: appPath), at the priority of the list position,
// with standard output and standard error joined. Everything it writes goes to a new tool log at
// logPath after the line of its command, and, unless parserMode is 0, chunk by chunk to the
// parser of the mode. The windows stay responsive meanwhile. childKillRequested ends the tool
// with everything it started (so does a termination signal: see abortRequested), and whatever the
// tool leaves running when it ends is ended too; the output still waiting is then read into the
// log, at most 4 MiB of it. A second run while one runs raises 2004. extraEnvironment holds "NAME=value" entries added to (or replacing
// in) the program's environment for this one child. True when the tool was started and has ended,
// also after an abort; *exitStatus (when given) gets the tool's exit status, -1 when a signal or
// an abort ended it, so a caller judges the tool by it as well as by its output files. Raises 2001
// to 2003 when the tool cannot be started (no log is made then) and the file error when the log
// cannot be made (the tool is ended).
// True while an outside program started by runPiped or a waiting modShellEx::shellExecute runs.
// Only one may run at a time: the runners process window events while they wait, and a second run
// started from a handler then raises 2004 instead of taking over the first run's abort and
// priority state.
bool toolRunning();
// True when the system refused the priority asked for the running (or last) piped tool, at its
// start or through pendingPriority (an ordinary user can neither raise a tool above normal nor
// lower its nice value again); the tool then keeps the priority it had. The refusal is logged in
// the PIPE category. Cleared when a piped run starts.
bool priorityRefused();
// What ends a running tool: childKillRequested (the progress window's abort) or a termination
// signal that has arrived (terminationSignals::received()).
bool abortRequested();

// Held by a runner for as long as its tool runs: refuses a second run (error 2004) and clears
// childKillRequested for the new one.
class ToolRun {
public:
    explicit ToolRun(const QString& program);
    ~ToolRun();
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;
};
// After a tool's leader has ended: ends what it left running in its group, and logs it.
void endLeftovers(process::ChildProcess& tool);

bool runPiped(const QString& exePath, const QStringList& args, const QString& logPath, int parserMode,
              int priorityIndex, const QString& workDir, const QStringList& extraEnvironment = {},
              int* exitStatus = nullptr);

}
