#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Outside programs, started from an argument list (never through a shell). Every child gets its
// standard input from /dev/null and runs as the leader of its own process group, so that ending
// it also ends whatever it started itself. A ChildProcess is killed by the system when the program
// ends in any way, even by SIGKILL (the request is tied to the thread that started it: start
// children from the main thread).
namespace process {

// Why a start failed; systemError() then holds the system's error number.
enum class StartFailure { None, Pipe, PipeState, Start };

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still running when its object goes is ended with its group.
    ~ChildProcess();

    // Starts the program in the working folder at the given nice value (a value the system refuses,
    // such as a raise for an ordinary user, leaves the child at ours: niceRefusal() tells). With captureOutput, standard output and
    // standard error go into one pipe that read() empties; otherwise both go to /dev/null.
    // extraEnvironment holds "NAME=value" entries added to our environment for this child, each
    // replacing an entry of the same name.
    StartFailure start(const QString& program, const QStringList& args, const QString& workDir,
                       bool captureOutput, int niceValue, const QStringList& extraEnvironment = {});
    int systemError() const { return systemError_; }
    // The system's error number of the last nice value it refused for this child; 0 when none was.
    int niceRefusal() const { return niceError_; }

    // At most maxBytes of waiting output, without waiting; empty when nothing is waiting.
    QByteArray read(int maxBytes);
    // Waits up to the given time for the child to end; returns earlier when output is waiting.
    // True when the child has ended.
    bool waitForEnd(int milliseconds);
    // Gives the whole group a new nice value. False when the system refuses it (niceRefusal()
    // tells why); the group then keeps its value.
    bool setNice(int niceValue);
    // Ends the whole group: SIGTERM, and SIGKILL after a short grace. Returns when the child has
    // ended.
    void terminateGroup();
    // Once the leader has ended: ends what it left running in its group (SIGTERM, and SIGKILL after
    // the grace), so no member writes on. True when there were such members.
    bool endLeftovers();
    // Once the child has ended: its exit status, or -1 when a signal or terminateGroup ended it.
    // While it runs: -1.
    int exitStatus() const { return exitStatus_; }

private:
    bool hasEnded();
    void closeAll();

    int pid_ = -1;
    int pgid_ = -1;
    int pidFd_ = -1;
    int outputFd_ = -1;
    bool ended_ = false;
    int exitStatus_ = -1;
    int niceError_ = 0;
    int systemError_ = 0;
};

// Starts a program that lives on by itself (nothing waits for it or reaps it), with standard input,
// output and error on /dev/null. Returns 0, or the system's error number when it could not start.
int startDetached(const QString& program, const QStringList& args, const QString& workDir);

}
