/*
 * Ties each project setting to its key in the program's configuration, its key in the project
 * file, the field it fills, its default and its bounds. Code that saves, loads or looks up
 * settings walks this one table, so a setting needs a single row here. One rule spans two fields
 * and cannot be put in a row; it is applied separately, once both fields are filled.
 */
#include "core/modDefinitions.h"
#include "core/modMain.h"
#include "model/clsProject.h"
#include "model/modSettings.h"

QList<projectSetting> projectSettings()
{
    using P = clsProject;
    using namespace settingRanges;
    // The first key is the configuration's, the second the project file's, and they can differ, as
    // lastOutputDir and destinationDir do. Changing a file key makes projects already saved lose
    // that value, since a missing key reads as the default. The casts give each default its
    // field's own type. Bounds apply to whole numbers only, so overscanSize has none. The closing
    // true on targetSize makes a project file without that key keep the value the field already
    // holds, instead of taking the 4.
    return {
        {u"projectTitle", u"Title", &P::Title, "Unnamed project"},
        {u"targetSize", u"targetSize", &P::targetSize, int32_t(4), targetSize, true},
        {u"customSize", u"customSize", &P::customSize, int32_t(4489), customSize},
        {u"encodePriority", u"encodePriority", &P::encodePriority, int32_t(2), encodePriority},
        {u"threadCount", u"threadCount", &P::threadCount, defaultThreadCount, threadCount},
        {u"keepFiles", u"keepFiles", &P::keepFiles, uint8_t(0)},
        {u"AudioEncodeOnly", u"AudioEncodeOnly", &P::AudioEncodeOnly, uint8_t(0)},
        {u"WideMenu", u"WideMenu", &P::WideMenu, uint8_t(0)},
        {u"targetFormat", u"targetFormat", &P::targetFormat, defaultTargetFormat, targetFormat},
        {u"encodingProfile", u"encodeProfile", &P::encodeProfile, int32_t(2), encodeProfile},
        {u"targetBitRate", u"targetBitrate", &P::targetBitrate, int32_t(0), targetBitrate},
        {u"customBitRate", u"customBitrate", &P::customBitrate, int32_t(0), customBitrate},
        {u"allowPulldown", u"allowPulldown", &P::Pulldown, uint8_t(0)},
        {u"volumeMod", u"volumeMod", &P::volumeMod, int32_t(100), volumeMod},
        {u"channelCount", u"channelCount", &P::channelCount, int32_t(0), channelCount},
        {u"audioBitRate", u"audioBitrate", &P::audioBitRate, int32_t(0), audioBitRate},
        {u"loopPlayback", u"loopPlayback", &P::loopPlayback, uint8_t(1)},
        {u"whenPlayed", u"whenPlayed", &P::whenPlayed, int32_t(0), whenPlayed},
        {u"enableFirstSub", u"enableFirstSub", &P::enableFirstSub, uint8_t(0)},
        {u"PSNR", u"PSNR", &P::PSNR, uint8_t(0)},
        {u"halfRes", u"halfRes", &P::halfRes, uint8_t(0)},
        {u"overscanBorders", u"overscanBorders", &P::overscanBorders, uint8_t(0)},
        {u"overscanSize", u"overscanSize", &P::overscanSize, 3.0f},
        {u"Deinterlace", u"Deinterlace", &P::Deinterlace, uint8_t(0)},
        {u"MPEG2Copy", u"MPEG2Copy", &P::MPEG2Copy, uint8_t(0)},
        {u"dcPrecision", u"dcPrecision", &P::dcPrecision, uint8_t(8), dcPrecision},
        {u"createISO", u"createISO", &P::createISO, uint8_t(0)},
        {u"discLabel", u"discLabel", &P::discLabel, "DVD Video"},
        {u"burnerName", u"burnerName", &P::burnerName, defaultBurnerName},
        {u"deleteISO", u"deleteISO", &P::deleteISO, uint8_t(0)},
        {u"eraseRW", u"eraseRW", &P::eraseRW, uint8_t(1)},
        {u"enableBurning", u"enableBurning", &P::enableBurning, uint8_t(0)},
        {u"burnSpeed", u"burnSpeed", &P::burnSpeed, "4x"},
        {u"verifyDisc", u"verifyDisc", &P::verifyDisc, uint8_t(0)},
        {u"ejectTray", u"ejectTray", &P::ejectTray, uint8_t(0)},
        {u"menuTemplateName", u"menuTemplateName", &P::menuTemplateName, "None"},
        {u"menuAutoPlay", u"menuAutoPlay", &P::menuAutoPlay, uint8_t(1)},
        {u"menuShowSubtitleFirst", u"menuShowSubtitleFirst", &P::menuShowSubtitleFirst, uint8_t(0)},
        {u"menuShowAudioFirst", u"menuShowAudioFirst", &P::menuShowAudioFirst, uint8_t(0)},
        {u"lastOutputDir", u"destinationDir", &P::destinationDir, defaultOutputDir},
    };
}

QString projectSettingKey(const modModel::fieldOf<clsProject>& field)
{
    // Two fields are equal only when both their type and their member pointer match, so at most
    // the row of that very field answers.
    for (const projectSetting& s : projectSettings())
        if (s.field == field)
            return QString::fromUtf16(s.settingKey);
    // A field without a row gives a null string.
    return {};
}

// Call this after both bit rate fields are read: targetBitrate comes before customBitrate in the
// table, so a test during the walk would see an old custom rate. The caller passes the key because
// its spelling depends on where the value was stored.
void settleBitrateChoice(clsProject& p, const QString& key)
{
    // A choice of 0 needs no custom rate; any other does. With targetBitrate 1 and customBitrate 0
    // the choice goes back to 0 and is logged, while with customBitrate 5000 it stays.
    if (p.targetBitrate == 0 || p.customBitrate > 0)
        return;
    modSettings::logInvalid(key);
    p.targetBitrate = 0;
}
