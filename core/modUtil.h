#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class clsBurnerDevice;

// The system queries, the loader of the data dictionaries, the first-run defaults and the one
// correction made to loaded settings.
namespace modUtil {

// The locale field localeText answers: the country's English name.
constexpr int32_t LOCALE_SENGCOUNTRY = 0x1002;

// 1 the documents folder, 2 the per-user data folder, 3 the system's temporary folder, any other
// kind the desktop; no trailing "/", empty when the system cannot tell.
QString specialFolder(int32_t kind);
bool checkWindowsVersion();
// One line: the distribution's name and the kernel release.
QString windowsVersionText();
// The user's locale's text for a locale field; empty for the C locale, which has no country, and
// for fields other than LOCALE_SENGCOUNTRY.
QString localeText(int32_t lctype);
bool enableShutdownPrivilege();

// Reads a data file of "key,value" lines. Null when the reader refuses the file (unreadable, or over
// 10485760 bytes); a missing file (53) and a key given twice (457) raise.
std::shared_ptr<Dictionary> loadDictionary(const QString& fileName);

// Writes the first-run targetFormat into configuration and sets the default globals from this
// machine's screen, locale country and drives.
void initDefaults();
// The same with the screen size (twips), the locale country and the drives (in list order) given.
void initDefaults(double screenWidth, double screenHeight, const QString& country,
                  const std::vector<std::shared_ptr<const clsBurnerDevice>>& drives);

// A lastBrowseDir naming a folder that no longer exists becomes the documents folder.
void validateConfiguration();

} // namespace modUtil
