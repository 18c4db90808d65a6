#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// What the joining and multiplexing stages read of the elementary streams the encoders wrote: the
// MPEG-2 sequence header, the picture count and the sequence end code of a video file, and the
// frame headers of an AC-3 file. The files are read in 1 MiB blocks with the event loop between
// them, so the windows stay responsive over a long title.
namespace modElementaryStreams {

// The first sequence header of a video file. mpeg2 when a sequence extension follows it.
struct videoHeader {
    int width = 0;
    int height = 0;
    int aspectCode = 0;    // 2 4:3, 3 16:9
    int rateCode = 0;      // 3 25, 4 29.97 (also 23.976 with pulldown flags), 1 23.976
    bool mpeg2 = false;
};
// None when the file does not begin with a sequence header (after any zero stuffing).
std::optional<videoHeader> readVideoHeader(const QString& path);

// The number of frames: each frame picture is one, and two field pictures are one (a stream
// copied from a broadcast or a disc may hold field pictures); -1 when the file cannot be read.
qint64 countPictures(const QString& path);
// Keeps the picture count that the encoder reported for the stream it has just written, with the
// file's size and modification time, so the stream need not be read to count them.
void notePictures(const QString& path, qint64 pictures);
// The stream's picture count: the noted one while the file's size and time are still those it was
// noted with, else counted (countPictures).
qint64 picturesOf(const QString& path);

// True when the file's last four bytes are the sequence end code 00 00 01 B7.
bool endsWithSequenceEnd(const QString& path);
// Cuts a sequence end code that ends the file; appends one when it has none. False when the file
// cannot be changed.
bool cutSequenceEnd(const QString& path);
bool appendSequenceEnd(const QString& path);

// One AC-3 frame as its header declares it.
struct ac3Frame {
    int size = 0;          // bytes
    int sampleRate = 0;    // Hz
    int channels = 0;      // full-range channels and the LFE channel
    int bitRate = 0;       // kbit/s
};
// Every frame of an AC-3 file, in order; none when the file cannot be read, holds a byte that is
// no frame (E-AC-3 included) or ends inside a frame. An empty file has no frames.
std::optional<std::vector<ac3Frame>> readAc3Frames(const QString& path);
// The playing time of one AC-3 frame: 1536 samples.
constexpr double ac3FrameSeconds(int sampleRate) { return 1536.0 / sampleRate; }

// Appends the first length bytes of part (all of it when length is -1) to the end of first.
// False, with first as it was, when part cannot be read or first cannot be written.
bool appendFile(const QString& part, const QString& first, qint64 length = -1);

}
