#include "encode/modEncodeJoin.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modPipes.h"
#include "core/modUtilTools.h"
#include "encode/modElementaryStreams.h"
#include "encode/modEncode.h"
#include "encode/modEncodeStages.h"
#include "encode/modEncodeWindows.h"
#include "encode/modStageFiles.h"
#include "model/clsProject.h"
#include "model/modFileNames.h"
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <map>

namespace modMuxStreams {

namespace {

// The rate code a sequence header carries for the target rate: 23.976 is always flagged for
// pulldown, so it is coded as 29.97.
int rateCode(float fps) { return std::fabs(fps - 25.0f) < 0.01f ? 3 : 4; }

QString aspectText(int targetAspect) { return targetAspect == 1 ? QStringLiteral("16:9") : QStringLiteral("4:3"); }

}

double exactRate(float fps)
{
    // The tolerance absorbs the rounding of a float. What lies below 25 beyond it is taken as
    // 24000/1001, and what lies above as 30000/1001, so 29.97 becomes 29.97003 and long titles are
    // not timed with the shortened figure.
    if (std::fabs(fps - 25.0f) < 0.01f)
        return 25.0;
    return fps < 25.0f ? 24000.0 / 1001.0 : 30000.0 / 1001.0;
}

QString inputFault(int titleNumber, const QString& video, const QStringList& tracks, const titleTarget& target)
{
    const QString title = QStringLiteral("Title ") + QString::number(titleNumber + 1);
    const auto header = modElementaryStreams::readVideoHeader(video);
    // These are the MPEG-2 sequence header's codes: 2 stands for 4:3 and 3 for 16:9.
    const int aspectCode = target.targetAspect == 1 ? 3 : 2;
    // An unreadable header gives the same message as a wrong one, and the test for it must come
    // first because the others dereference it.
    if (!header || !header->mpeg2 || header->width != target.width || header->height != target.height ||
        header->rateCode != rateCode(target.fps) || header->aspectCode != aspectCode)
        return title + QStringLiteral(": the video is not ") + QString::number(target.width) + u'x' +
               QString::number(target.height) + QStringLiteral(" MPEG-2 at ") + QString::number(target.fps) +
               QStringLiteral(" fps, ") + aspectText(target.targetAspect) + u'.';
    for (qsizetype k = 0; k < tracks.size(); ++k) {
        // The channel counts pair with the tracks by index; a track without an entry is checked
        // against 0 channels.
        const int channels = k < qsizetype(target.trackChannels.size()) ? target.trackChannels[size_t(k)] : 0;
        const auto frames = modElementaryStreams::readAc3Frames(tracks[k]);
        bool fits = frames && !frames->empty();
        // Looks at each frame and not just the first, since a joined track can change its format
        // where one part ends and the next begins. Once false, fits stays false.
        if (fits)
            for (const auto& frame : *frames)
                fits = fits && frame.sampleRate == 48000 && frame.channels == channels;
        if (!fits)
            return title + QStringLiteral(", audio track ") + QString::number(k + 1) +
                   QStringLiteral(": not 48 kHz AC-3 with ") + QString::number(channels) + QStringLiteral(" channels.");
    }
    return {};
}

QStringList mplexArguments(const QString& output, const QString& video, const QStringList& tracks)
{
    // -M: an end code inside a copied source does not split the output into several files.
    // -R 8: eight picture times of run-in fill the decoder's whole video buffer before the first
    // picture is due. mplex's own run-in is too short for the large first picture of a grainy or
    // detailed source, which then arrives late (an under-run, and mplex fails).
    return QStringList{QStringLiteral("-f"), QStringLiteral("8"), QStringLiteral("-M"), QStringLiteral("--vbr"),
                       QStringLiteral("-R"), QStringLiteral("8"), QStringLiteral("-o"), output, video} +
           tracks;
}

bool multiplexed(const QString& output, int exitStatus) { return exitStatus == 0 && QFileInfo(output).isFile(); }

std::vector<qint64> fittedFrameCounts(const std::vector<qint64>& videoPictures, double rate, int sampleRate,
                                      const std::vector<qint64>& partFrames)
{
    std::vector<qint64> fitted;
    qint64 pictures = 0;
    qint64 frames = 0;
    // Stops at the shorter list. Of partFrames only the number of entries matters here; the caller
    // compares the frame counts themselves.
    for (size_t s = 0; s < partFrames.size() && s < videoPictures.size(); ++s) {
        pictures += videoPictures[s];
        const double end = pictures / rate;
        // Each end is measured from the start of the track. Three parts of 100 pictures at
        // 30000/1001 with 48 kHz sound end at 104.27, 208.54 and 312.81 frames, rounded to 104,
        // 209 and 313, so the parts get 104, 105 and 104. Rounded one by one they would get 104
        // each and end a frame short.
        const qint64 wanted = static_cast<qint64>(std::nearbyint(end / modElementaryStreams::ac3FrameSeconds(sampleRate)));
        // The difference to the frames already given out is this part's share. The clamp keeps the
        // share from going below zero, and the running total then adds what was really given.
        fitted.push_back(qMax<qint64>(0, wanted - frames));
        frames += fitted.back();
    }
    return fitted;
}

QStringList silenceArguments(const QString& part, qint64 frames, int bitRate, const QString& output)
{
    // Muting the part itself gives the silence its sample rate and channels without naming them.
    // apad continues the sound without end, so -frames:a alone sets the length, even when more
    // frames are wanted than the part holds.
    return {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"), part,
            QStringLiteral("-af"), QStringLiteral("volume=0,apad"), QStringLiteral("-frames:a"), QString::number(frames),
            QStringLiteral("-c:a"), QStringLiteral("ac3"), QStringLiteral("-b:a"), QString::number(bitRate) + u'k',
            output};
}

}

namespace modEncode {

namespace {

// These three names go into the errors as their source, so a message tells which stage raised it.
const QString joinVideoSource = QStringLiteral("joinVideoSources");
const QString joinAudioSource = QStringLiteral("joinAudioSources");
const QString muxSource = QStringLiteral("muxStreamsMPLEX");

QString num(qint64 n) { return QString::number(n); }

void logLine(const QString& text, int indent) { encodeLog->Add(text, indent); }

// The picture count of each video part of each title, recorded by the video join for the audio
// join, which fits the tracks to them. Empty in an audio-only run; the audio join clears it.
std::map<int, std::vector<qint64>> videoPartPictures;

// The picture counts of the title's video parts; none in an audio-only run.
const std::vector<qint64>* partPictures(int t)
{
    const auto pictures = videoPartPictures.find(t);
    return project->AudioEncodeOnly || pictures == videoPartPictures.end() ? nullptr : &pictures->second;
}

// Why the track's parts are joined as written; empty when they are fitted to the video parts.
QString unfittedReason(int t, const clsTitle& title, const clsAudioTrack& track)
{
    const std::vector<qint64>* pictures = partPictures(t);
    if (!pictures)
        return QStringLiteral("no video parts were joined");
    if (track.Sources.Count() != title.Videos.Count())
        return QStringLiteral("its parts do not pair with the title's videos");
    for (int s = 0; s < track.Sources.Count(); ++s) {
        if (track.Sources.Item(s)->Source->fileName() != title.Videos.Item(s)->Source->fileName())
            return QStringLiteral("its part ") + num(s) + QStringLiteral(" does not come from video ") + num(s);
        if ((*pictures)[size_t(s)] < 0)
            return QStringLiteral("video ") + num(s) + QStringLiteral(" is not readable");
    }
    return {};
}

// Makes frames silent frames in the format of part, at D/<t>.<k>.<s>_pad.ac3. Empty after an abort.
QString makeSilence(int t, int k, int s, const QString& part, qint64 frames, int bitRate)
{
    const QString tag = num(t) + u'.' + num(k) + u'.' + num(s);
    const QString silence = project->destinationDir + u'/' + tag + QStringLiteral("_pad.ac3");
    const QString log = project->destinationDir + QStringLiteral("/ffmpeg_pad_title") + num(t) + QStringLiteral("_track") +
                        num(k) + QStringLiteral("_source") + num(s) + QStringLiteral(".txt");
    // Without this, a file left by an earlier run could be counted below as the new silence.
    modStageFiles::removeStale(silence, joinAudioSource);
    int status = -1;
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffmpeg")), modMuxStreams::silenceArguments(part, frames, bitRate, silence),
                       log, 0, project->encodePriority, project->destinationDir, {}, &status);
    // Comes before the result is judged, so an abort does not show up as an error. The empty name
    // tells joinTrack to stop.
    if (abortRequested)
        return {};
    // The file is read back and its frames counted, because a single frame more or less would
    // shift the parts that follow.
    const auto made = modElementaryStreams::readAc3Frames(silence);
    if (status != 0 || !made || qint64(made->size()) != frames)
        throw clsError(-1, joinAudioSource,
                       QStringLiteral("Title ") + num(t + 1) + QStringLiteral(", audio track ") + num(k + 1) +
                           QStringLiteral(": the silence for source ") + num(s + 1) + QStringLiteral(" was not made. See ") +
                           log + u'.');
    return silence;
}

// A length of -1 appends the whole part; otherwise only that many bytes from its start are taken.
void appendOrRaise(const QString& part, const QString& first, qint64 length, const QString& source)
{
    if (!modElementaryStreams::appendFile(part, first, length))
        throw clsError(-1, source, QStringLiteral("Could not append ") + part + QStringLiteral(" to ") + first + u'.');
}

// Cuts or pads what file holds from byte start on, the frames, to wanted frames: cut at a frame
// boundary, or followed by silence made in the format of formatSource. Logs the change under the
// label. False after an abort.
bool fitFrames(int t, int k, int s, const QString& file, qint64 start, const std::vector<modElementaryStreams::ac3Frame>& frames,
               qint64 wanted, const QString& formatSource, const QString& label)
{
    const qint64 change = wanted - qint64(frames.size());
    const qint64 ms = qRound64(change * modElementaryStreams::ac3FrameSeconds(frames.front().sampleRate) * 1000);
    logLine(label + QStringLiteral(": ") + (ms >= 0 ? QStringLiteral("+") : QString()) + num(ms) + QStringLiteral(" ms"), 4);
    if (change < 0) {
        qint64 length = start;
        for (qint64 i = 0; i < wanted; ++i)
            length += frames[size_t(i)].size;
        if (!QFile(file).resize(length))
            throw clsError(-1, joinAudioSource, QStringLiteral("Could not cut ") + file + u'.');
    } else if (change > 0) {
        const QString silence = makeSilence(t, k, s, formatSource, change, frames.front().bitRate);
        if (silence.isEmpty())
            return false;
        appendOrRaise(silence, file, -1, joinAudioSource);
        modUtil::deleteFile(silence);
    }
    return true;
}

// Joins the track's parts into its first file, each fitted to its video part when the plan has a
// frame count for it. False after an abort.
bool joinTrack(int t, int k, const clsAudioTrack& track, const std::vector<qint64>& fitted,
               const std::vector<std::vector<modElementaryStreams::ac3Frame>>& frames)
{
    const QString first = modStrings::audioFileName(t, k, 0);
    for (int s = 0; s < track.Sources.Count(); ++s) {
        const QString part = modStrings::audioFileName(t, k, s);
        const qint64 start = s == 0 ? 0 : QFileInfo(first).size();
        if (s > 0)
            appendOrRaise(part, first, -1, joinAudioSource);
        if (!fitted.empty() &&
            !fitFrames(t, k, s, first, start, frames[size_t(s)], fitted[size_t(s)], part, QStringLiteral("Fitted source ") + num(s)))
            return false;
        if (s > 0 && !project->keepFiles)
            modUtil::deleteFile(part);
    }
    return true;
}

// A track joined as written still ends with the title's video: its file is cut or padded at the
// end. It comes from another file than the picture, so ffmpeg's -shortest did not stop it there.
// False after an abort.
bool fitTrack(int t, int k, const std::vector<qint64>& partPictures, double rate)
{
    const QString file = modStrings::audioFileName(t, k, 0);
    qint64 pictures = 0;
    for (const qint64 part : partPictures) {
        if (part < 0) {
            logLine(QStringLiteral("Not fitted: a video part is not readable"), 4);
            return true;
        }
        pictures += part;
    }
    const auto frames = modElementaryStreams::readAc3Frames(file);
    if (!frames || frames->empty()) {
        logLine(QStringLiteral("Not fitted: the track is not readable AC-3"), 4);
        return true;
    }
    const qint64 wanted =
        modMuxStreams::fittedFrameCounts({pictures}, rate, frames->front().sampleRate, {qint64(frames->size())}).front();
    return fitFrames(t, k, 0, file, 0, *frames, wanted, file, QStringLiteral("Fitted to the title's video"));
}

}

void joinVideoSources()
{
    videoPartPictures.clear();
    logLine(QStringLiteral("Concatenating video..."), 2);
    frmProgress::setStatus(QStringLiteral("Joining video"));
    const int titles = project->Titles.Count();
    for (int t = 0; t < titles; ++t) {
        const auto& title = project->Titles.Item(t);
        const int videos = title->Videos.Count();
        std::vector<qint64>& pictures = videoPartPictures[t];
        for (int v = 0; v < videos; ++v)
            pictures.push_back(modElementaryStreams::picturesOf(modStrings::videoFileName(t, v)));
        const QString first = modStrings::videoFileName(t, 0);
        for (int v = 1; v < videos; ++v) {
            logLine(QStringLiteral("Title ") + num(t) + QStringLiteral(", video ") + num(v), 3);
            frmProgress::setSubStatus(QStringLiteral("Title ") + num(t + 1) + QStringLiteral(" of ") + num(titles) +
                                      QStringLiteral(", video ") + num(v) + QStringLiteral(" of ") + num(videos) +
                                      QStringLiteral("..."));
            // An end code inside the joined video makes mplex stop there; the part brings its own.
            if (!modElementaryStreams::cutSequenceEnd(first))
                throw clsError(-1, joinVideoSource, QStringLiteral("Could not cut the end code of ") + first + u'.');
            const QString part = modStrings::videoFileName(t, v);
            appendOrRaise(part, first, -1, joinVideoSource);
            if (!project->keepFiles)
                modUtil::deleteFile(part);
        }
    }
    frmProgress::resetStatus();
}

void joinAudioSources()
{
    logLine(QStringLiteral("Concatenating audio..."), 2);
    frmProgress::setStatus(QStringLiteral("Joining audio"));
    const int titles = project->Titles.Count();
    for (int t = 0; t < titles; ++t) {
        const auto& title = project->Titles.Item(t);
        const int tracks = title->audioTracks.Count();
        for (int k = 0; k < tracks; ++k) {
            const auto& track = title->audioTracks.Item(k);
            logLine(QStringLiteral("Title ") + num(t) + QStringLiteral(", track ") + num(k), 3);
            frmProgress::setSubStatus(QStringLiteral("Title ") + num(t + 1) + QStringLiteral(" of ") + num(titles) +
                                      QStringLiteral(", track ") + num(k) + QStringLiteral(" of ") + num(tracks) +
                                      QStringLiteral("..."));
            // The byte join drifts where a part's sound is shorter or longer than its picture, so a
            // track whose parts pair with the videos is fitted to them part by part.
            QString reason = unfittedReason(t, *title, *track);
            std::vector<std::vector<modElementaryStreams::ac3Frame>> frames;
            std::vector<qint64> counts;
            for (int s = 0; reason.isEmpty() && s < track->Sources.Count(); ++s) {
                auto partFrames = modElementaryStreams::readAc3Frames(modStrings::audioFileName(t, k, s));
                if (!partFrames || partFrames->empty() ||
                    (!frames.empty() && partFrames->front().sampleRate != frames.front().front().sampleRate))
                    reason = QStringLiteral("its part ") + num(s) + QStringLiteral(" is not readable AC-3");
                else {
                    counts.push_back(qint64(partFrames->size()));
                    frames.push_back(std::move(*partFrames));
                }
            }
            const double rate = modMuxStreams::exactRate(title->encodeInfo()->Item(QStringLiteral("FPS")).toSingle());
            std::vector<qint64> fitted;
            if (reason.isEmpty())
                fitted = modMuxStreams::fittedFrameCounts(*partPictures(t), rate, frames.front().front().sampleRate, counts);
            else
                logLine(QStringLiteral("Joined as written: ") + reason, 4);
            if (!joinTrack(t, k, *track, fitted, frames))
                return;
            if (!reason.isEmpty() && partPictures(t) && !fitTrack(t, k, *partPictures(t), rate))
                return;
            modStageFiles::moveOver(modStrings::audioFileName(t, k, 0), modStrings::audioFileName(t, k, -1), joinAudioSource);
        }
    }
    videoPartPictures.clear();
}

void muxStreamsMPLEX()
{
    logLine(QStringLiteral("Multiplexing audio and video"), 2);
    frmProgress::showBar(false);
    const int titles = project->Titles.Count();
    for (int t = 0; t < titles; ++t) {
        const auto& title = project->Titles.Item(t);
        logLine(QStringLiteral("Title ") + num(t), 3);
        frmProgress::setStatus(QStringLiteral("Combining title ") + num(t + 1) + QStringLiteral(" of ") + num(titles) +
                               QStringLiteral("..."));
        // File 0 holds the title's complete video once the video join has run.
        const QString video = modStrings::videoFileName(t, 0);
        const QString output = project->destinationDir + QStringLiteral("/title") + num(t) + QStringLiteral(".mpg");
        QStringList tracks;
        modMuxStreams::titleTarget target;
        const auto info = title->encodeInfo();
        target.width = info->Item(QStringLiteral("Width")).toLong();
        target.height = info->Item(QStringLiteral("Height")).toLong();
        target.fps = info->Item(QStringLiteral("FPS")).toSingle();
        target.targetAspect = title->targetAspect;
        // Names and channel counts are added in the same pass, so inputFault can pair them by
        // index.
        for (int k = 0; k < title->audioTracks.Count(); ++k) {
            tracks << modStrings::audioFileName(t, k, -1);
            target.trackChannels.push_back(title->audioTracks.Item(k)->targetChannels());
        }
        // Checked before the video is changed or the tool is started, so a fault leaves the
        // title's files as the joins made them.
        const QString fault = modMuxStreams::inputFault(t, video, tracks, target);
        if (!fault.isEmpty())
            throw clsError(-1, muxSource, fault);
        // Without an end code mplex drops the last picture.
        if (!modElementaryStreams::appendSequenceEnd(video))
            throw clsError(-1, muxSource, QStringLiteral("Could not end the video ") + video + u'.');
        // multiplexed accepts a run partly because the output exists, so an old file must not be
        // there.
        modStageFiles::removeStale(output, muxSource);
        const QString mplex = modPipes::toolPath(QStringLiteral("mplex"));
        const QStringList args = modMuxStreams::mplexArguments(output, video, tracks);
        logLine(modPipes::commandText(mplex, args), 3);
        const QString log = project->destinationDir + QStringLiteral("/mplex_title") + num(t) + QStringLiteral(".txt");
        int status = -1;
        modPipes::runPiped(mplex, args, log, 0, project->encodePriority, tempPath, {}, &status);
        // Leaves the loop before the result is judged and before the cleanup, so the title's
        // streams stay on disk and the status is still reset below.
        if (abortRequested)
            break;
        if (!modMuxStreams::multiplexed(output, status))
            throw clsError(-1, muxSource, QStringLiteral("File was not multiplexed. See ") + log + u'.');
        // Reached only after the output was accepted, so a failed run does not cost the encoded
        // streams.
        if (project->keepFiles) {
            logLine(QStringLiteral("Keeping encoded files"), 2);
        } else {
            logLine(QStringLiteral("Cleaning up..."), 2);
            modUtil::deleteFile(video);
            for (const QString& track : tracks)
                modUtil::deleteFile(track);
        }
    }
    frmProgress::resetStatus();
}

}
