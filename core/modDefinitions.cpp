/*
 * Gives the shared defaults their storage, zero or empty until something assigns them.
 */
#include "core/modDefinitions.h"

int32_t defaultWindowTop = 0;
int32_t defaultWindowLeft = 0;
int32_t defaultWindowWidth = 0;
int32_t defaultWindowHeight = 0;
int32_t defaultThreadCount = 0;
int32_t defaultTargetFormat = 0;
QString defaultOutputDir;
QString defaultBrowseDir;
QString defaultBurnerName;
