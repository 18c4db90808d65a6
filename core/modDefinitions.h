#pragma once
#include <QString>
#include <cstdint>

// Built-in defaults of settings read elsewhere, worked out by modUtil::initDefaults on every start
// before the settings file is read.
extern int32_t defaultWindowTop;    // twips
extern int32_t defaultWindowLeft;   // twips
extern int32_t defaultWindowWidth;  // twips
extern int32_t defaultWindowHeight; // twips
extern int32_t defaultThreadCount;
// No step sets it: a project targets PAL unless the settings say otherwise.
extern int32_t defaultTargetFormat;
extern QString defaultOutputDir;
extern QString defaultBrowseDir;
// "name (drive)" of the first drive that can record; empty when there is none.
extern QString defaultBurnerName;
