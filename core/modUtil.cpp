/*
 * Collects facts about the computer (folders, screen, country, drives) and turns them into the
 * program's default settings. initDefaults without arguments gathers them and passes them to the
 * overload that stores the results in the configuration and the shared default variables.
 * configuration and cpuInfo must exist before that, since they are used untested, while the burner
 * list, the country table and the log may be missing.
 */
#include "core/modUtil.h"
#include "core/clsBurnerDeviceEnum.h"
#include "core/clsCPUDetect.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/clsTextFile.h"
#include "core/modConvert.h"
#include "core/modDefinitions.h"
#include "core/modMain.h"
#include "core/modStrings.h"
#include "platform/systemInfo.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

namespace {

// Screen sizes are given in twips, 15 to a logical pixel.
constexpr double twipsPerPixel = 15;

// Dictionary keys are texts: a key that reads as a number is stored as its canonical number text,
// so "0010" and "10" are the same key.
QString dictionaryKey(const QString& text)
{
    // Lookups by number have to use the same canonical text, or a key stored from "0010" would not
    // be found.
    return IsNumeric(Variant(text)) ? numberText(CDbl(Variant(text))) : text;
}

bool isPalValue(const Variant& value)
{
    // The numeric test comes first so that a value that is plain text counts as not PAL and is not
    // converted.
    return IsNumeric(value) && CDbl(value) == 1;
}

} // namespace

namespace modUtil {

QString specialFolder(int32_t kind)
{
    switch (kind) {
    case 1: return systemInfo::documentsFolder();
    case 2: return systemInfo::dataFolder();
    case 3: return systemInfo::temporaryFolder();
    default: return systemInfo::desktopFolder();
    }
}

bool checkWindowsVersion() { return true; }

QString windowsVersionText()
{
    return systemInfo::systemName() + QStringLiteral(" kernel ") + systemInfo::kernelRelease();
}

QString localeText(int32_t lctype)
{
    const QLocale locale = QLocale::system();
    // Only the country name is answered; another kind, or a locale without a territory, gives an
    // empty text.
    if (lctype != LOCALE_SENGCOUNTRY || locale.territory() == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToString(locale.territory());
}

bool enableShutdownPrivilege() { return true; }

std::shared_ptr<Dictionary> loadDictionary(const QString& fileName)
{
    clsTextFile reader;
    if (!reader.fileOpen(fileName, 0))
        return nullptr;
    auto dictionary = Dictionary::create();
    do {
        const QString line = reader.readLine();
        // Only the first comma splits, so "a,b,c" stores "b,c" under "a". A line without a comma
        // is skipped.
        const qsizetype comma = line.indexOf(u',');
        if (comma >= 0)
            dictionary->Add(dictionaryKey(modStrings::trimBlanks(line.left(comma))), modStrings::trimBlanks(line.mid(comma + 1)));
    } while (!reader.fileEndReached());
    reader.fileClose();
    if (mainLog)
        mainLog->Add(QStringLiteral("Loaded ") + fileName, 1);
    return dictionary;
}

void initDefaults()
{
    double width = 0, height = 0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A screen 1920 pixels wide gives 28800 twips; without a screen both sizes stay 0.
        width = screen->size().width() * twipsPerPixel;
        height = screen->size().height() * twipsPerPixel;
    }
    std::vector<std::shared_ptr<const clsBurnerDevice>> drives;
    // Without a burner list the loop does not run and no drive is offered.
    for (int32_t i = 0; burnerList && i < burnerList->deviceCount(); ++i)
        drives.push_back(burnerList->getDevice(i));
    initDefaults(width, height, localeText(LOCALE_SENGCOUNTRY), drives);
}

void initDefaults(double screenWidth, double screenHeight, const QString& country,
                  const std::vector<std::shared_ptr<const clsBurnerDevice>>& drives)
{
    // An empty country is part of every name, so the last line of the table decides then.
    const QString wanted = country.toLower();
    // Stays 1 when no name matches. The loop below has no break, so the last matching entry wins,
    // and since only the wanted country is lowered, the table's names must be lower case to match.
    int32_t targetFormat = 1;
    if (countries)
        for (const auto& [name, value] : countries->entries())
            if (name.contains(wanted))
                targetFormat = isPalValue(value) ? 0 : 1;
    configuration->WriteSetting(QStringLiteral("targetFormat"), targetFormat);

    // The window takes 80% of the screen with a 10% margin on each side: 28800 twips of width give
    // left 2880 and width 23040.
    defaultWindowTop = CLng(screenHeight * 0.1);
    defaultWindowLeft = CLng(screenWidth * 0.1);
    defaultWindowWidth = CLng(screenWidth * 0.8);
    defaultWindowHeight = CLng(screenHeight * 0.8);
    defaultThreadCount = cpuInfo->getLogicalCPUCount();
    defaultOutputDir = specialFolder(1) + QStringLiteral("/dvd");
    defaultBrowseDir = specialFolder(1);

    // Cleared first, so the name is empty when no drive can record; otherwise the first recorder
    // in the list wins.
    defaultBurnerName.clear();
    for (const auto& drive : drives)
        if (canRecord(*drive)) {
            defaultBurnerName = drive->deviceName + QStringLiteral(" (") + drive->deviceDriveChar + u')';
            break;
        }
}

void validateConfiguration()
{
    const QString key = QStringLiteral("lastBrowseDir");
    // Only a stored folder is tested: one that is gone or is no folder falls back to the documents
    // folder, and a setting that does not exist is not created.
    if (configuration->Root(true)->Exists(key)
        && !QFileInfo(configuration->ReadSetting(key, Variant()).toText()).isDir())
        configuration->WriteSetting(key, specialFolder(1));
}

} // namespace modUtil
