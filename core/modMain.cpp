#include "core/modMain.h"
#include "core/clsLog.h"

QString quoteChar = QStringLiteral("\"");
QString appPath;
QString dataPath;
QString tempPath;
bool unattended = false;
QString encodeWarnings;
bool childKillRequested = false;

std::unique_ptr<clsLog> mainLog;

std::shared_ptr<Dictionary> langCodes;
std::shared_ptr<Dictionary> countries;
std::shared_ptr<Dictionary> codePages;
std::shared_ptr<Dictionary> audioMaps;
std::shared_ptr<Dictionary> videoMaps;
std::shared_ptr<Dictionary> mmcProfiles;
std::shared_ptr<Dictionary> mmcFeatures;
std::shared_ptr<Dictionary> colorSpaces;
