#pragma once
#include <QString>
#include <QStringList>

// The shell runner: programs, shell scripts, documents and web addresses.
namespace modShellEx {

// Opens file with params. A file that holds none of "/", "\" and ":" is taken from appPath, and
// the caller's text holds the completed path afterwards. A program is started directly and a
// ".sh" script through /bin/sh, each in the file's folder, in its own process group, with
// standard input, output and error on /dev/null; any other existing file and a web address are
// handed to the desktop's opener. With wait, a started program is polled every 10 ms (the windows
// stay responsive when doEvents) until it ends; an abort (modPipes::abortRequested) ends it with
// everything it started, and what it leaves running in its process group is ended when it ends.
// nShow (0 hidden, 1 normal) has no effect here: programs run without a console. A waiting
// request clears childKillRequested when its program starts, and raises 2004 while another tool
// runs (modPipes::toolRunning); one that does not wait leaves the running tool's state alone.
// True when the request was accepted; false, without waiting, for a file that does not exist.
bool shellExecute(QString& file, const QStringList& params, int nShow, bool wait, bool doEvents);

}
