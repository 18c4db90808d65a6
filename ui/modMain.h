#pragma once
#include <QString>

// The program's entry and exit: start-up builds every global object and window from the command
// line, the folders and the settings file; shut-down stores the settings and releases it all.
namespace modMain {

// Runs start-up on the command-line text (commandLineText of the program's arguments). True when
// the windowing system's message loop is to run the program now; false when the program has
// already ended, with exitCode().
bool Main(const QString& commandLine);
// Stores the settings, releases the global objects and windows, writes vorlan.cfg and closes the
// main log. With endProgram the program ends: the message loop, if one runs, stops.
void shutDown(bool endProgram);
// 0 after an orderly end, 1 after a start-up that could not go on.
int exitCode();

} // namespace modMain
