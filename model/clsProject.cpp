#include "model/clsProject.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modDefinitions.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/modModel.h"
#include "model/modSettings.h"
#include <QFileInfo>

std::unique_ptr<clsProject> project;

namespace {
constexpr int32_t maxTitles = 50;
}

clsProject::clsProject() { Reset(); }

std::shared_ptr<clsSource> clsProject::getSource(const QString& myFileName)
{
    if (!modModel::fileExists(myFileName))
        return nullptr;
    if (sourceCache.Exists(myFileName)) {
        auto cached = sourceCache.Item(myFileName).objectAs<clsSource>();
        if (cached->timeStamp() == clsSource::fileTimeStamp(myFileName))
            return cached;
        // Changed since it was analysed; titles that hold the old analysis keep it.
        sourceCache.Remove(myFileName);
    }
    frmStatus::setStatus(QStringLiteral("Loading ") + QFileInfo(myFileName).fileName());
    mainLog->Add(QStringLiteral("Loading source ") + myFileName, 0);
    auto source = std::make_shared<clsSource>();
    if (!source->openFile(myFileName))
        return nullptr;
    sourceCache.Add(myFileName, source);
    return source;
}

std::shared_ptr<clsTitle> clsProject::addTitle()
{
    if (Titles.Count() >= maxTitles) {
        frmDialog::Display(QStringLiteral("Maximum number of titles reached."), 33);
        return nullptr;
    }
    auto title = std::make_shared<clsTitle>();
    Titles.Add(title);
    return title;
}

void clsProject::Reset()
{
    using namespace modSettings;
    Titles.Clear();
    sourceCache = Dictionary();
    Title = readText(QStringLiteral("projectTitle"), "Unnamed project");
    targetSize = readLong(QStringLiteral("targetSize"), 4, settingRanges::targetSize);
    customSize = readLong(QStringLiteral("customSize"), 4489, settingRanges::customSize);
    encodePriority = readLong(QStringLiteral("encodePriority"), 2, settingRanges::encodePriority);
    threadCount = readLong(QStringLiteral("threadCount"), defaultThreadCount);
    keepFiles = readByte(QStringLiteral("keepFiles"), 0);
    AudioEncodeOnly = readByte(QStringLiteral("AudioEncodeOnly"), 0);
    WideMenu = readByte(QStringLiteral("WideMenu"), 0);
    targetFormat = readLong(QStringLiteral("targetFormat"), defaultTargetFormat, settingRanges::targetFormat);
    encodeProfile = readLong(QStringLiteral("encodingProfile"), 2, settingRanges::encodeProfile);
    targetBitrate = readLong(QStringLiteral("targetBitRate"), 0, settingRanges::targetBitrate);
    customBitrate = readLong(QStringLiteral("customBitRate"), 0);
    Pulldown = readByte(QStringLiteral("allowPulldown"), 0);
    volumeMod = readLong(QStringLiteral("volumeMod"), 100);
    channelCount = readLong(QStringLiteral("channelCount"), 0, settingRanges::channelCount);
    audioBitRate = readLong(QStringLiteral("audioBitRate"), 0, settingRanges::audioBitRate);
    loopPlayback = readByte(QStringLiteral("loopPlayback"), 1);
    whenPlayed = readLong(QStringLiteral("whenPlayed"), 0, settingRanges::whenPlayed);
    enableFirstSub = readByte(QStringLiteral("enableFirstSub"), 0);
    PSNR = readByte(QStringLiteral("PSNR"), 0);
    halfRes = readByte(QStringLiteral("halfRes"), 0);
    overscanBorders = readByte(QStringLiteral("overscanBorders"), 0);
    overscanSize = readSingle(QStringLiteral("overscanSize"), 3.0f);
    Deinterlace = readByte(QStringLiteral("Deinterlace"), 0);
    MPEG2Copy = readByte(QStringLiteral("MPEG2Copy"), 0);
    dcPrecision = readByte(QStringLiteral("dcPrecision"), 8, settingRanges::dcPrecision);
    createISO = readByte(QStringLiteral("createISO"), 0);
    discLabel = readText(QStringLiteral("discLabel"), "DVD Video");
    burnerName = readText(QStringLiteral("burnerName"), defaultBurnerName);
    deleteISO = readByte(QStringLiteral("deleteISO"), 0);
    eraseRW = readByte(QStringLiteral("eraseRW"), 1);
    enableBurning = readByte(QStringLiteral("enableBurning"), 0);
    burnSpeed = readText(QStringLiteral("burnSpeed"), "4x");
    verifyDisc = readByte(QStringLiteral("verifyDisc"), 0);
    ejectTray = readByte(QStringLiteral("ejectTray"), 0);
    menuTemplateName = readText(QStringLiteral("menuTemplateName"), "None");
    menuAutoPlay = readByte(QStringLiteral("menuAutoPlay"), 1);
    menuShowSubtitleFirst = readByte(QStringLiteral("menuShowSubtitleFirst"), 0);
    menuShowAudioFirst = readByte(QStringLiteral("menuShowAudioFirst"), 0);
    destinationDir = readText(QStringLiteral("lastOutputDir"), defaultOutputDir);
    Modified = false;
    fileName.clear();
}

int32_t clsProject::menuHeight() const { return targetFormat == 0 || targetFormat == 3 ? 576 : 480; }

std::shared_ptr<clsSource> clsProject::getSourceIndex(int32_t Index) const
{
    if (Index < 0 || Index >= sourceCache.Count())
        throw runTimeError(vbErrors::subscriptOutOfRange);
    return sourceCache.entries()[Index].second.objectAs<clsSource>();
}
