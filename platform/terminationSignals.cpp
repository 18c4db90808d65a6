/*
 * Turns a termination signal into a single function call in the event loop. The signal handler
 * records the first signal and writes a byte to a pipe; a notifier on the read end empties the
 * pipe and calls the stored function at most once. A repeated install replaces that function but
 * keeps the pipe and notifier.
 */
#include "platform/terminationSignals.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace terminationSignals {

namespace {

volatile sig_atomic_t firstSignal = 0;
int wakeFds[2] = {-1, -1};
std::function<void(int)> handler;

void noteSignal(int signal)
{
    // write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    if (firstSignal == 0)
        firstSignal = signal;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(wakeFds[1], &byte, 1);
    errno = savedErrno;
}

}

void install(std::function<void(int signal)> onSignal)
{
    handler = std::move(onSignal);
    if (wakeFds[0] >= 0)
        return;
    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        static bool handled = false;
        if (!handled && firstSignal != 0 && handler) {
            handled = true;
            handler(firstSignal);
        }
    });
    // The signal actions come last, so noteSignal finds the pipe open from the first signal on.
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress returns at once and the runner looks at the signal.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int received() { return firstSignal; }

}
