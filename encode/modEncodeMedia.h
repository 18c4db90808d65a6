#pragma once
#include "encode/modEncode.h"
#include "model/clsSource.h"
#include "model/clsVideo.h"
#include <QString>
#include <QStringList>
#include <cstdint>

// What the video and audio stages share: the encoder command lines they build (kept apart from
// running, so each line can be checked as a whole), the judgement of a finished tool run and the
// start times of a source's streams.
namespace modEncode {

// A video's picture fitted into the title's frame: its size in target pixels and the borders that
// bring it to the frame, equal on both sides of an axis.
struct frameGeometry {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
    int32_t cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
};

// Fits a sourceWidth x sourceHeight picture (PAR not 1: its display aspect) into the target frame
// of the target aspect code, less the overscan border (percent) when overscan is set; the picture
// size is a multiple of 8.
frameGeometry fitFrame(int32_t targetWidth, int32_t targetHeight, int32_t targetAspect, int32_t sourceWidth,
                       int32_t sourceHeight, float PAR, bool overscan, float overscanSize);

// The encoder's filter chain that scales the picture, crops and pads it to the full frame, so the
// encoder always sees targetWidth x targetHeight. Empty for a copied stream.
QString frameFilter(const frameGeometry& geometry, int32_t targetWidth, int32_t targetHeight, bool deinterlace,
                    bool interlacedCoding);

// Everything the encoder line of one video source is made of.
struct videoLine {
    QString input;              // the source file, or the stream extracted from a Matroska file
    bool extracted = false;     // a raw stream: its rate goes before the input and nothing is mapped
    float sourceFPS = 0;        // as the analyser gives it
    bool copy = false;          // an MPEG-2 stream of the frame size, copied
    frameGeometry geometry;
    int32_t targetWidth = 0, targetHeight = 0;
    double targetFPS = 0;
    int32_t GOP = 0;
    int32_t targetAspect = 0;   // 1 16:9, else 4:3
    int32_t bitRate = 0;        // kbit/s of the title's video
    int32_t encodeProfile = 0;
    int32_t dcPrecision = 0;
    bool interlaced = false;
    int32_t fieldOrder = fieldOrder::unknown;   // the field the source shows first
    int32_t Deinterlace = 0;    // 0 interlaced coding, 1 deinterlaced
    bool PSNR = false;
    int32_t threadCount = 0;
    bool copyTS = false;
    int32_t streamIndex = 0;    // the analyser's stream number
    int32_t audioIndex = -1;    // the title's audio stream in the same file, kept in use; -1 none
    QString output;
};
QStringList videoArguments(const videoLine& line);

// True when the video stage takes the video out of its Matroska file with mkvextract first; the
// audio stage then corrects for the start the extracted stream loses. Only codecs that mkvextract
// writes out as a stream the encoder reads are extracted (it refuses MPEG-4 Part 2, Motion JPEG
// and ProRes, for one); the encoder reads every other video straight from the file.
bool extractsVideo(const clsVideo& video);

// Takes a stream of a Matroska file out into outPath with mkvextract, whose track ids equal the
// analyser's stream numbers. True when outPath exists afterwards and the tool did not fail (or the
// run was aborted: the stage then returns).
bool extractMatroskaTrack(const QString& fileName, int32_t streamIndex, const QString& outPath);

// Everything the encoder line of one audio source is made of.
struct audioLine {
    QString source;
    int32_t streamIndex = 0;    // the analyser's stream number
    QString videoFile;          // the title's video for the sync map; empty in an audio-only run
    int32_t videoIndex = -1;    // the title's video stream in the same file, kept in use; -1 none
    bool copy = false;
    int32_t bitRate = 0;        // kbit/s
    int32_t channels = 0;
    int32_t volumeMod = 100;    // percent
    int32_t threadCount = 0;
    QString output;
};
QStringList audioArguments(const audioLine& line);

// Judges a finished tool run by its output and exit status, raising -1 from source with the given
// descriptions: missing for no output file, failed for an empty one or, unless the run was
// aborted, for an exit status other than 0 (then with the status and the tool log's name).
void checkToolOutput(const QString& output, int exitStatus, const QString& toolLog, const QString& source,
                     const QString& missing, const QString& failed);

// The picture count of the encoder's final report when the size it reports is the stream's (which
// it gives rounded to the kB), so the report is that of the whole stream; else -1.
qint64 reportedPictures(const encoderReport& report, qint64 streamBytes);

// Makes the MPEG-2 elementary stream end in one sequence end code, unless its last four bytes
// already are one; the multiplexer drops the last picture of a stream without it.
void endVideoStream(const QString& fileName);

// Start times in seconds of a file and of its streams by the analyser's stream number, read by
// ffprobe into toolLog.
struct startTimes {
    double file = 0;
    QList<std::pair<int32_t, double>> streams;
    double of(int32_t streamIndex) const;
};
startTimes probeStartTimes(const QString& fileName, const QString& toolLog);
// The ffprobe listing read (format=start_time and stream=index,start_time, compact form).
startTimes readStartTimes(const QString& listing);

}
