#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// The joining and multiplexing stages of the encoding run (joinVideoSources, joinAudioSources,
// muxStreamsMPLEX): each title's video parts become one video file, each track's parts one AC-3
// file fitted to the video parts they play under, and the title's video and tracks one program
// stream, title<t>.mpg.
// The pieces of those stages that touch the streams and the tools, each in one place.
namespace modMuxStreams {

// What the title's streams must be: the encode target and each track's channel count.
struct titleTarget {
    int width = 0;
    int height = 0;
    float fps = 0;          // 25, 29.97 or 23.976
    int targetAspect = 0;   // 0 4:3, 1 16:9
    std::vector<int> trackChannels;
};
// The exact rate of a target frame rate: 25, 30000/1001 or 24000/1001.
double exactRate(float fps);
// Empty when the video and tracks fit the target; else the message naming the first that does not
// (titleNumber 0-based, shown from 1). The authoring tool accepts ill-fitting streams without a
// word and writes a disc that declares them wrongly, so the run stops here instead.
QString inputFault(int titleNumber, const QString& video, const QStringList& tracks, const titleTarget& target);

// mplex's arguments for the video and tracks into the output.
QStringList mplexArguments(const QString& output, const QString& video, const QStringList& tracks);
// The multiplexer's verdict: a zero exit status and the output file there.
bool multiplexed(const QString& output, int exitStatus);

// For parts that play under video parts of the given picture counts at the rate: the number of
// frames each part must have so that, after part s, the track ends on the frame boundary nearest
// the end of video part s. Running totals, so rounding never adds up.
std::vector<qint64> fittedFrameCounts(const std::vector<qint64>& videoPictures, double rate, int sampleRate,
                                      const std::vector<qint64>& partFrames);
// ffmpeg's arguments for frames silent AC-3 frames in the format of part, at its bit rate.
QStringList silenceArguments(const QString& part, qint64 frames, int bitRate, const QString& output);

}
