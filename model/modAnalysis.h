#pragma once
#include "model/clsSource.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// Reading the listings of the analyser (ffmpeg -i) and of the MPEG tool (mpgtx -i). Both readers
// take the lines of the tool log, whose line 1 is the runner's command line; they read only the
// tools' own lines, and never the file's path within them, so a path or a tag of the file cannot
// change what they find.
namespace modAnalysis {

// A line of the analysis in the debug category SOURCE.
void debugLine(const QString& text);

// What the analyser's listing says of a file.
struct analysisListing {
    QList<streamEntry> streams;
    float Duration = 0;   // -1 when the listing reads N/A, 0 when it names none
    float startTime = 0;
    bool isAVI = false;
    bool isMatroska = false;
    bool failed = false;  // the file cannot be used
};

// Reads the analyser's listing of myFile. An audio stream of a codec that cannot be used is
// refused with a message and left out; reading stops at the first line that fails the analysis.
analysisListing readListing(const QStringList& lines, const QString& myFile);

// Whether the analyser warned that it could not find the values (size, sample rate) of a stream
// in the part of the file it probed.
bool hasUnprobedStream(const QStringList& lines, const QString& myFile);

// What the MPEG tool's listing says of the first video stream.
struct mpegListing {
    float FPS = 0;        // 0 when it names none
    bool Interlaced = false;
};
mpegListing readMpegListing(const QStringList& lines, const QString& myFile);

// The duration that a stream-copy run of the analyser reached (its last "time=", plus one frame of
// frameRate when that is known); 0 when the run reached no time.
float readMeasuredDuration(const QStringList& lines, float frameRate);

// Drops video records that make no sense: a frame rate above 250 or no size.
void removeInvalidStreams(QList<streamEntry>& streams);

// MPEG files: the first video record's bit rate is the whole file's (from its size and a positive
// duration) less the audio records' rates, and 0 when that leaves nothing. Without a positive
// duration nothing changes.
void setMpegBitRate(QList<streamEntry>& streams, qint64 fileSize, float duration);

// Whether the file's extension, in lower case, is one of the MPEG family's.
bool isMpegFamily(const QString& myFile);

} // namespace modAnalysis
