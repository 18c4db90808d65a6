#pragma once
#include <QString>

// The program's entry and exit: start-up builds every global object and window from the command
// line, the folders and the settings file; shut-down stores the settings and releases it all.
namespace modMain {

// Runs start-up on the command-line text (commandLineText of the program's arguments). True when
// the windowing system's message loop is to run the program now; false when the program has
// already ended, with exitCode().
bool Main(const QString& commandLine);
// The orderly end: stores the settings, releases the global objects and windows, writes vorlan.cfg
// and closes the main log. With endProgram the program ends: the message loop, if one runs, stops.
// Runs once per start: a second call (the main window's unload after an earlier shut-down) and a
// call before start-up made the configuration do no harm. A start-up that cannot go on (a missing
// folder, an old system, a start-up error) ends at once instead, without writing the settings.
//
// SIGTERM, SIGINT and SIGHUP are handled from the start of Main: the signal is logged, the running
// tool is ended with its process group (modPipes::abortRequested() turns true at once, so a
// waiting runner ends its tool even before the event loop runs), every event loop stops and the
// program shuts down through this function. A long run (the encoding run) asks
// modPipes::abortRequested() or terminationSignals::received() between its steps and stops as
// after the user's abort.
void shutDown(bool endProgram);
// 0 after an orderly end, 1 after a start-up that could not go on.
int exitCode();
// Start-up's windows, loaded from one table in its order and parented as start-up does it (the
// dialogs over the main window); the tests build them the same way. An unattended run loads only
// those it shows or calls: status, progress, encode error and main. unloadForms lets them go in
// the same order after the splash and the message box, the dialogs before their owner.
void loadForms();
void unloadForms();

} // namespace modMain
