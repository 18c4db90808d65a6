#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modPipes.h"
#include "core/modUtilTools.h"
#include "encode/modEncode.h"
#include "encode/modEncodeMedia.h"
#include "encode/modEncodeStages.h"
#include "encode/modEncodeWindows.h"
#include "model/clsProject.h"
#include "model/modFileNames.h"
#include <QFile>
#include <QFileInfo>

namespace modEncode {

namespace {

const QString stageName = QStringLiteral("EncodeAudio");

// An AC-3 frame at 48 kHz, the rate of every stream this stage leaves.
constexpr double frameMilliseconds = 32;

// The title's first video that comes from this file, or none.
std::shared_ptr<clsVideo> sameFileVideo(const clsTitle& title, const QString& fileName)
{
    for (const auto& video : title.Videos)
        if (video->Source->fileName() == fileName)
            return video;
    return nullptr;
}

QString sourceTag(int32_t t, int32_t k, int32_t s)
{
    return QStringLiteral("_title") + QString::number(t) + QStringLiteral("_track") + QString::number(k) +
           QStringLiteral("_source") + QString::number(s) + QStringLiteral(".txt");
}

// Milliseconds by which the encoded audio must move so that it plays in step with the title's
// video taken from the same file. ffmpeg re-bases a file's time stamps on the streams a command
// uses, which the encoders keep alike; but a copied AC-3 stream loses its own start, and so does
// a video that the video stage took out of a Matroska file. Whole frames, as the delay tool moves
// them.
double sharedClockShift(const clsVideo& video, int32_t audioIndex, bool copied, const QString& probeLog)
{
    const bool extracted = extractsVideo(video);
    if (!copied && !extracted)
        return 0;
    const startTimes times = probeStartTimes(video.Source->fileName(), probeLog);
    double frames = 0;
    if (copied)
        frames += nearest((times.of(audioIndex) - times.file) * 1000 / frameMilliseconds);
    if (extracted) {
        const int32_t videoIndex = CLng(video.streamInfo()->Item(QStringLiteral("Index")));
        frames -= nearest((times.of(videoIndex) - times.file) * 1000 / frameMilliseconds);
    }
    return frames * frameMilliseconds;
}

// Moves the AC-3 file by the delay with our delay tool, which writes <name>_fixed.ac3 beside it;
// that file then takes the source's name.
void fixDelay(const QString& output, int32_t delay, const QString& toolLog)
{
    frmProgress::setSubStatus(QStringLiteral("Fixing delay..."));
    frmProgress::showBar(false);
    frmProgress::setLblPrct(QString());
    encodeLog->Add(QStringLiteral("Fixing delay of ") + QString::number(delay) + QStringLiteral(" ms"), 2);
    const QStringList args{QStringLiteral("-start"), QString::number(delay), output};
    encodeLog->Add(modPipes::commandText(QString(), args).trimmed(), 2);
    int status = -1;
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("delaycut")), args, toolLog, 0, project->encodePriority,
                       QString(), {}, &status);
    const QFileInfo info(output);
    const QString fixed = info.path() + u'/' + info.completeBaseName() + QStringLiteral("_fixed.ac3");
    const QString notCorrected = QStringLiteral("Audio source was not corrected.");
    checkToolOutput(fixed, status, toolLog, stageName, notCorrected, notCorrected);
    modUtil::deleteFile(output);
    if (!QFile::rename(fixed, output))
        throw runTimeError(vbErrors::pathFileAccess);
}

void encodeSource(int32_t t, int32_t k, int32_t s)
{
    const auto& title = *project->Titles.Item(t);
    const auto& track = *title.audioTracks.Item(k);
    const auto& part = *track.Sources.Item(s);
    const auto S = part.streamInfo();
    const QString D = project->destinationDir;
    const int32_t N = track.Sources.Count();
    const QString toolLog = D + QStringLiteral("/ffmpeg_audio") + sourceTag(t, k, s);
    const float duration = S->Item(QStringLiteral("Duration")).toSingle();

    frmProgress::prgBar().setValue(0);
    frmProgress::prgBar().setMax(CLng(10 * duration));
    frmProgress::showBar(true);
    frmProgress::setStatus(QStringLiteral("Title ") + QString::number(t + 1) + QStringLiteral(" of ") +
                           QString::number(project->Titles.Count()) + QStringLiteral(", track ") +
                           QString::number(k + 1) + QStringLiteral(" of ") + QString::number(title.audioTracks.Count()) +
                           QStringLiteral(", source ") + QString::number(s + 1) + QStringLiteral(" of ") +
                           QString::number(N));
    frmProgress::setSubStatus(QStringLiteral("Encoding..."));
    encodeLog->Add(QStringLiteral("Title ") + QString::number(t) + QStringLiteral(", track ") + QString::number(k) +
                       QStringLiteral(", source ") + QString::number(s) + QStringLiteral(" of ") +
                       QString::number(N - 1),
                   1);
    encodeLog->Add(QStringLiteral("Source     : ") + part.Source->fileName(), 2);
    encodeLog->Add(QStringLiteral("Properties : ") + S->Item(QStringLiteral("Channels")).toText() +
                       QStringLiteral(" channels, ") + S->Item(QStringLiteral("sampleRate")).toText() +
                       QStringLiteral(" Hz, ") + S->Item(QStringLiteral("Compression")).toText() +
                       QStringLiteral(", ") + localNumberText(duration) + QStringLiteral(" seconds"),
                   2);

    const QString O = modStrings::audioFileName(t, k, s);
    audioLine line;
    line.source = QFileInfo(part.Source->fileName()).absoluteFilePath();
    line.streamIndex = CLng(S->Item(QStringLiteral("Index")));
    line.bitRate = track.targetBitrate();
    line.channels = track.targetChannels();
    line.copy = track.copies(*S);
    const int32_t sourceRate = CLng(S->Item(QStringLiteral("bitRate")));
    if (S->Item(QStringLiteral("Compression")).toText() == u"ac3" && sourceRate > clsAudioTrack::maxBitrate)
        encodeLog->Add(QStringLiteral("The source's AC-3 at ") + QString::number(sourceRate) +
                           QStringLiteral(" Kbit/s is over DVD-Video's limit of ") +
                           QString::number(clsAudioTrack::maxBitrate) + QStringLiteral(" Kbit/s"),
                       2);
    if (!line.copy)
        encodeLog->Add(QStringLiteral("Recompressing to ") + QString::number(line.bitRate) + QStringLiteral(" Kbit/s with ") +
                           QString::number(line.channels) + QStringLiteral(" channel(s)"),
                       2);
    if (project->AudioEncodeOnly == 0)
        line.videoFile = modStrings::videoFileName(t, 0);
    // Where the title's video comes from this file too, both share its clock: reading the video
    // keeps ffmpeg's time base where the video encode had it.
    const auto video = sameFileVideo(title, part.Source->fileName());
    if (video)
        line.videoIndex = CLng(video->streamInfo()->Item(QStringLiteral("Index")));
    line.volumeMod = project->volumeMod;
    line.threadCount = project->threadCount;
    line.output = O;
    const QStringList args = audioArguments(line);

    encodeLog->Add(modPipes::commandText(QString(), args).trimmed(), 2);
    int status = -1;
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffmpeg")), args, toolLog, 2, project->encodePriority,
                       QString(), {}, &status);
    checkToolOutput(O, status, toolLog, stageName, QStringLiteral("Audio was not encoded."),
                    QStringLiteral("Audio encoding failed."));
    if (abortRequested)
        return;

    // The analysis gives every stream a delay of -160 ms, which this chain does not need: only
    // what the user set beyond that is corrected.
    const int32_t delay = S->Item(QStringLiteral("Delay")).toLong();
    double correction = track.ignoreDelay == 0 ? delay + 160 : 0;
    if (video)
        correction += sharedClockShift(*video, line.streamIndex, line.copy, D + QStringLiteral("/ffprobe") + sourceTag(t, k, s));
    if (correction != 0)
        fixDelay(O, CLng(correction), D + QStringLiteral("/delaycut") + sourceTag(t, k, s));
}

} // namespace

void EncodeAudio()
{
    for (int32_t t = 0; t < project->Titles.Count(); ++t) {
        const auto& title = *project->Titles.Item(t);
        for (int32_t k = 0; k < title.audioTracks.Count(); ++k)
            for (int32_t s = 0; s < title.audioTracks.Item(k)->Sources.Count(); ++s) {
                encodeSource(t, k, s);
                if (abortRequested)
                    return;
            }
    }
    frmProgress::resetStatus();
}

}
