#pragma once
#include <QString>

// The application's title and version. The title is also the project name that the run time gives
// as the source of errors raised without one of their own; it names the application lock, begins
// the first line of the logs and forms window captions.
inline const QString appProjectName = QStringLiteral("Quessa");

// The program's one version number. The version text reads major, the three digits of minor one by one, and " build " with the
// revision (see modStrings::versionText).
constexpr int appMajor = 1;
constexpr int appMinor = 100;
constexpr int appRevision = 1;

// The root of the program's website (scheme and host, no trailing "/"): the reserved example
// domain until the project has a site of its own.
inline const QString websiteAddress = QStringLiteral("https://vorlan.example.org");
