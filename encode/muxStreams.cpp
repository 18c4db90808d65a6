/*
 * Checks the streams of a title before multiplexing, builds the command lines for mplex and for
 * silent audio, and judges mplex's result. It runs no tool itself: the functions take paths and
 * numbers and hand back arguments or verdicts. inputFault belongs before the mplex run and
 * multiplexed after it, while fittedFrameCounts supplies frame counts of the kind that
 * silenceArguments takes.
 */
#include "encode/muxStreams.h"
#include "encode/modElementaryStreams.h"
#include <QFileInfo>
#include <cmath>

namespace modMuxStreams {

namespace {

// The rate code a sequence header carries for the target rate: 23.976 is always flagged for
// pulldown, so it is coded as 29.97.
int rateCode(float fps) { return std::fabs(fps - 25.0f) < 0.01f ? 3 : 4; }

QString aspectText(int targetAspect) { return targetAspect == 1 ? QStringLiteral("16:9") : QStringLiteral("4:3"); }

}

// Turns a rounded rate into the exact one: 23.976 becomes 24000/1001 and 29.97 becomes 30000/1001.
// Over a long title the rounded figure would let computed times drift.
double exactRate(float fps)
{
    if (std::fabs(fps - 25.0f) < 0.01f)
        return 25.0;
    return fps < 25.0f ? 24000.0 / 1001.0 : 30000.0 / 1001.0;
}

// Returns an empty string when everything fits, otherwise a message on the first fault found. The
// video is checked before the tracks, and titles and tracks are numbered from 1 in the text.
QString inputFault(int titleNumber, const QString& video, const QStringList& tracks, const titleTarget& target)
{
    const QString title = QStringLiteral("Title ") + QString::number(titleNumber + 1);
    const auto header = modElementaryStreams::readVideoHeader(video);
    // The aspect codes of an MPEG-2 sequence header: 3 is 16:9 and 2 is 4:3.
    const int aspectCode = target.targetAspect == 1 ? 3 : 2;
    if (!header || !header->mpeg2 || header->width != target.width || header->height != target.height ||
        header->rateCode != rateCode(target.fps) || header->aspectCode != aspectCode)
        return title + QStringLiteral(": the video is not ") + QString::number(target.width) + u'x' +
               QString::number(target.height) + QStringLiteral(" MPEG-2 at ") + QString::number(target.fps) +
               QStringLiteral(" fps, ") + aspectText(target.targetAspect) + u'.';
    for (qsizetype k = 0; k < tracks.size(); ++k) {
        // A track beyond the listed channel counts is expected to have 0 channels, so it is
        // reported as a fault.
        const int channels = k < qsizetype(target.trackChannels.size()) ? target.trackChannels[size_t(k)] : 0;
        const auto frames = modElementaryStreams::readAc3Frames(tracks[k]);
        // A file that cannot be read or has no frames fails, and so does a track in which a single
        // frame differs.
        bool fits = frames && !frames->empty();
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
    return QStringList{QStringLiteral("-f"), QStringLiteral("8"), QStringLiteral("-M"), QStringLiteral("--vbr"),
                       QStringLiteral("-o"), output, video} +
           tracks;
}

bool multiplexed(const QString& output, int exitStatus) { return exitStatus == 0 && QFileInfo(output).isFile(); }

// Gives each part the number of AC-3 frames that brings the audio to the end of its pictures. The
// count is taken from the running total, so rounding does not add up from part to part. At 25 fps
// and 48 kHz a frame lasts 0.032 s: a first part of 25 pictures ends at 31.25 frames and gets 31,
// and a second of 26 ends at 63.75, so it gets 64 - 31 = 33.
std::vector<qint64> fittedFrameCounts(const std::vector<qint64>& videoPictures, double rate, int sampleRate,
                                      const std::vector<qint64>& partFrames)
{
    std::vector<qint64> fitted;
    qint64 pictures = 0;
    qint64 frames = 0;
    // The result is as long as the shorter of the two lists.
    for (size_t s = 0; s < partFrames.size() && s < videoPictures.size(); ++s) {
        pictures += videoPictures[s];
        const double end = pictures / rate;
        const qint64 wanted = static_cast<qint64>(std::nearbyint(end / modElementaryStreams::ac3FrameSeconds(sampleRate)));
        fitted.push_back(qMax<qint64>(0, wanted - frames));
        frames += fitted.back();
    }
    return fitted;
}

// Muting the part itself, rather than generating silence, keeps its sample rate and channels. The
// padding has no end, so the frame limit is what makes ffmpeg stop.
QStringList silenceArguments(const QString& part, qint64 frames, int bitRate, const QString& output)
{
    return {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"), part,
            QStringLiteral("-af"), QStringLiteral("volume=0,apad"), QStringLiteral("-frames:a"), QString::number(frames),
            QStringLiteral("-c:a"), QStringLiteral("ac3"), QStringLiteral("-b:a"), QString::number(bitRate) + u'k',
            output};
}

}
