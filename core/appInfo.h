#pragma once
#include <QString>

// The application's title and version. The title is the program's one name, as the user sees it on
// the splash and in the guide: it forms window captions and the tray's tip, begins the first line of
// the logs, is the source of errors raised without one of their own and names the application lock.
inline const QString appProjectName = QStringLiteral("Vorlan");

// The program's one version number. The version text reads major, the three digits of minor one by one, and " build " with the
// revision (see modStrings::versionText).
constexpr int appMajor = 1;
constexpr int appMinor = 100;
constexpr int appRevision = 1;

// The root of the program's website (scheme and host, no trailing "/"): the reserved example
// domain until the project has a site of its own.
inline const QString websiteAddress = QStringLiteral("https://vorlan.example.org");
