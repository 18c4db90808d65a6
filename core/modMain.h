#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <memory>

class clsLog;

// The program's global values, set by start-up. Folders always end in "/".
extern QString quoteChar;
extern QString appPath;
extern QString dataPath;
extern QString tempPath;
extern bool unattended;
// The warnings the user accepted before the last encode, each followed by " | "; the error report
// shows them.
extern QString encodeWarnings;
// Set by the progress window's Abort; the tool runners end the running tool when they find it set.
extern bool childKillRequested;

// A kill, a Ctrl-C, the end of the session or a time limit (SIGTERM, SIGINT, SIGHUP), as start-up
// installs it through terminationSignals; it runs in the event loop, never in a signal handler.
// It logs the signal, asks the running tool to end (childKillRequested; the runners see the
// signal by themselves too, modPipes::abortRequested) and stops every event loop, so that the
// program shuts down the normal way once control is back where its loop ran.
void handleTerminationSignal(int signal);

extern std::unique_ptr<clsLog> mainLog;

// A line that an unattended run owes whoever started it (why the run failed, what it could not
// load): no window shows it, so it goes to the main log and to standard error.
void reportUnattended(const QString& line);

// The data dictionaries beside the program (data/*.txt), loaded at start-up.
extern std::shared_ptr<Dictionary> langCodes;
extern std::shared_ptr<Dictionary> countries;
extern std::shared_ptr<Dictionary> codePages;
extern std::shared_ptr<Dictionary> audioMaps;
extern std::shared_ptr<Dictionary> videoMaps;
extern std::shared_ptr<Dictionary> mmcProfiles;
extern std::shared_ptr<Dictionary> mmcFeatures;
extern std::shared_ptr<Dictionary> colorSpaces;
