#include "platform/process.h"
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace process {
namespace {

// How long a group asked to end with SIGTERM may take before it gets SIGKILL.
constexpr int terminateGraceMs = 500;

// Everything the child needs, made before fork: between fork and exec the child may only make
// plain system calls.
struct ExecArgs {
    ExecArgs(const QString& program, const QStringList& args, const QString& workDir,
             const QStringList& extraEnvironment = {})
        : program(QFile::encodeName(program).toStdString()),
          workDir(QFile::encodeName(workDir).toStdString())
    {
        words.push_back(this->program);
        for (const QString& arg : args)
            words.push_back(QFile::encodeName(arg).toStdString());
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
        for (const QString& extra : extraEnvironment) {
            const std::string entry = QFile::encodeName(extra).toStdString();
            const size_t equals = entry.find('=');
            if (equals == std::string::npos || equals == 0)
                continue; // not an entry: it would name nothing or match every name
            const std::string name = entry.substr(0, equals + 1);
            std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
            environment.push_back(entry);
        }
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
    }
    std::string program;
    std::string workDir;
    std::vector<std::string> words;
    std::vector<char*> argv;
    std::vector<std::string> environment;
    std::vector<char*> envp;
};

int retryRead(int fd, void* buffer, size_t size)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

void reapChild(pid_t pid)
{
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// What the child tells before its program runs, through the report pipe.
enum ReportKind : int { niceRefused = 1, startFailed = 2 };

void report(int reportFd, ReportKind kind, int error)
{
    const int record[2] = {kind, error};
    [[maybe_unused]] const ssize_t written = write(reportFd, record, sizeof record);
}

// In the forked child: makes it a group leader with its standard handles and nice value, then
// runs the program. With dieWithParent the system kills it when the program that started it ends
// in any way (parent is that program's process number, read before fork). What happens before the
// program runs is reported through reportFd, which closes by itself when exec succeeds.
[[noreturn]] void execChild(const ExecArgs& a, int outputFd, int niceValue, int reportFd, bool dieWithParent,
                            pid_t parent)
{
    // Our own signal handlers must not run here, and ignored signals and the mask would pass
    // through exec: standard dispositions first, then the mask that the parent set for fork goes.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (const int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD})
        sigaction(sig, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (dieWithParent) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) // the program ended before the request was in place
            _exit(127);
    }
    setpgid(0, 0);
    if (niceValue != 0 && setpriority(PRIO_PROCESS, 0, niceValue) != 0)
        report(reportFd, niceRefused, errno);
    const int nullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int out = outputFd >= 0 ? outputFd : nullFd;
    if (nullFd >= 0 && dup2(nullFd, STDIN_FILENO) >= 0 && dup2(out, STDOUT_FILENO) >= 0 &&
        dup2(out, STDERR_FILENO) >= 0 && close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0 &&
        chdir(a.workDir.c_str()) == 0)
        execve(a.program.c_str(), a.argv.data(), a.envp.data());
    report(reportFd, startFailed, errno);
    _exit(127);
}

struct ChildReport {
    int niceError = 0;  // why the nice value was refused; 0 when it was not
    int startError = 0; // why the program could not start; 0 when it runs
};

// Reads the child's reports up to the end of the pipe, which comes with exec or the child's end.
ChildReport readChildReport(int reportReadFd)
{
    ChildReport result;
    int record[2];
    while (retryRead(reportReadFd, record, sizeof record) == sizeof record) {
        if (record[0] == niceRefused)
            result.niceError = record[1];
        else
            result.startError = record[1];
    }
    close(reportReadFd);
    return result;
}

// Fork with every signal blocked, so that none of our handlers runs in the child before it has
// put the standard ones back; the parent's mask is restored at once.
pid_t forkQuietly()
{
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    const pid_t pid = fork();
    const int error = errno;
    if (pid != 0)
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return pid;
}

}


ChildProcess::~ChildProcess()
{
    if (pid_ >= 0 && !hasEnded())
        terminateGroup();
    closeAll();
}

StartFailure ChildProcess::start(const QString& program, const QStringList& args, const QString& workDir,
                                 bool captureOutput, int niceValue, const QStringList& extraEnvironment)
{
    exitStatus_ = -1;
    niceError_ = 0;
    int output[2] = {-1, -1};
    if (captureOutput) {
        if (pipe2(output, O_CLOEXEC) != 0) {
            systemError_ = errno;
            return StartFailure::Pipe;
        }
        if (fcntl(output[0], F_SETFL, O_NONBLOCK) != 0) {
            systemError_ = errno;
            close(output[0]);
            close(output[1]);
            return StartFailure::PipeState;
        }
    }
    const auto fail = [&](int error) {
        systemError_ = error;
        for (int fd : output)
            if (fd >= 0)
                close(fd);
        return StartFailure::Start;
    };
    int reportPipe[2];
    if (pipe2(reportPipe, O_CLOEXEC) != 0)
        return fail(errno);
    const ExecArgs execArgs(program, args, workDir, extraEnvironment);
    const pid_t parent = getpid();
    const pid_t pid = forkQuietly();
    if (pid == 0) {
        close(reportPipe[0]);
        execChild(execArgs, output[1], niceValue, reportPipe[1], true, parent);
    }
    const int forkError = errno;
    close(reportPipe[1]);
    if (pid < 0) {
        close(reportPipe[0]);
        return fail(forkError);
    }
    setpgid(pid, pid); // also here, so the group exists whichever side runs first
    const ChildReport childReport = readChildReport(reportPipe[0]);
    if (childReport.startError) {
        reapChild(pid);
        return fail(childReport.startError);
    }
    niceError_ = childReport.niceError;
    pid_ = pid;
    pgid_ = pid;
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); // glibc 2.36 declares pidfd_open without C linkage
    if (pidFd_ < 0) {
        const int error = errno;
        kill(-pid, SIGKILL);
        reapChild(pid);
        pid_ = -1;
        return fail(error);
    }
    if (output[1] >= 0)
        close(output[1]);
    outputFd_ = output[0];
    return StartFailure::None;
}

QByteArray ChildProcess::read(int maxBytes)
{
    if (outputFd_ < 0)
        return {};
    QByteArray buffer(maxBytes, Qt::Uninitialized);
    const int n = retryRead(outputFd_, buffer.data(), static_cast<size_t>(maxBytes));
    if (n == 0) { // every writer has gone: nothing more can come
        close(outputFd_);
        outputFd_ = -1;
    }
    if (n <= 0)
        return {};
    buffer.truncate(n);
    return buffer;
}

bool ChildProcess::waitForEnd(int milliseconds)
{
    if (hasEnded())
        return true;
    pollfd fds[2] = {{pidFd_, POLLIN, 0}, {outputFd_, POLLIN, 0}};
    poll(fds, outputFd_ >= 0 ? 2 : 1, milliseconds);
    return hasEnded();
}

bool ChildProcess::setNice(int niceValue)
{
    if (pid_ < 0 || hasEnded())
        return true;
    if (setpriority(PRIO_PGRP, static_cast<id_t>(pgid_), niceValue) == 0)
        return true;
    niceError_ = errno;
    return false;
}

void ChildProcess::terminateGroup()
{
    if (pid_ < 0)
        return;
    // The leader stays unreaped until the end, so its group number cannot pass to another group.
    kill(-pgid_, SIGTERM);
    pollfd leader{pidFd_, POLLIN, 0};
    poll(&leader, 1, terminateGraceMs);
    kill(-pgid_, SIGKILL);
    reapChild(pid_);
    exitStatus_ = -1; // ended by us, whatever the tool managed to report first
    pid_ = -1;
    ended_ = true;
}

bool ChildProcess::endLeftovers()
{
    if (pgid_ < 0 || !hasEnded())
        return false;
    // Once the leader is reaped, the group number stays taken for as long as a member lives, so
    // the signals below reach this group and no other.
    if (pid_ >= 0)
        reapChild(pid_);
    pid_ = -1;
    const pid_t group = pgid_;
    pgid_ = -1;
    if (kill(-group, 0) != 0)
        return false;
    kill(-group, SIGTERM);
    for (int waited = 0; waited < terminateGraceMs && kill(-group, 0) == 0; waited += 10)
        usleep(10000);
    kill(-group, SIGKILL);
    return true;
}

bool ChildProcess::hasEnded()
{
    if (!ended_ && pid_ >= 0) {
        siginfo_t info{};
        ended_ = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                 info.si_pid == pid_;
        if (ended_)
            exitStatus_ = info.si_code == CLD_EXITED ? info.si_status : -1;
    }
    return ended_ || pid_ < 0;
}

void ChildProcess::closeAll()
{
    if (pid_ >= 0)
        reapChild(pid_);
    pid_ = -1;
    pgid_ = -1;
    for (int* fd : {&pidFd_, &outputFd_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

int startDetached(const QString& program, const QStringList& args, const QString& workDir)
{
    int reportPipe[2];
    if (pipe2(reportPipe, O_CLOEXEC) != 0)
        return errno;
    const ExecArgs execArgs(program, args, workDir);
    // A child that starts the program and ends at once: the program becomes an orphan that the
    // system reaps, so nothing here has to wait for it, and it lives on after we end.
    const pid_t pid = forkQuietly();
    if (pid == 0) {
        close(reportPipe[0]);
        const pid_t program = fork();
        if (program == 0)
            execChild(execArgs, -1, 0, reportPipe[1], false, 0);
        if (program < 0)
            report(reportPipe[1], startFailed, errno);
        _exit(0);
    }
    const int forkError = errno;
    close(reportPipe[1]);
    if (pid < 0) {
        close(reportPipe[0]);
        return forkError;
    }
    reapChild(pid);
    return readChildReport(reportPipe[0]).startError;
}

}
