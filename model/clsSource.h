#pragma once
#include "core/Dictionary.h"
#include "core/Variant.h"
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

// The bitmap type lives with the images, above the model: the model only holds thumbnails.
class clsGDIImage;

// Kinds of stream record. A record of kind none comes from an audio line too short to read; it is
// counted and kept, and every user of the records passes it over.
namespace streamType {
constexpr int32_t none = 0;
constexpr int32_t audio = 1;
constexpr int32_t video = 2;
}

// One audio or video stream of an analysed file. Fields that do not apply to the record's type
// hold 0, "", false or no image.
struct streamEntry {
    int32_t Type = streamType::none;
    int32_t Index = 0;                     // the analyser's own stream number; the tools select by it
    int32_t bitRate = 0;                   // kbit/s; 0 when none was found
    QString Compression;
    float FPS = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::shared_ptr<clsGDIImage> Image;    // shared with whoever reads it, never copied
    float sourceAR = 0;                    // Width / Height
    float pixelAR = 0;                     // exactly 1 for square pixels, else the display aspect
    bool Interlaced = false;
    int32_t Channels = 0;                  // 0 when the layout is not recognised
    int32_t sampleRate = 0;                // Hz
    int32_t Delay = 0;                     // ms; the analysis sets -160
    bool VBR = false;
};

// The frame grab that makes stream thumbnails runs ffmpeg into a bitmap, which belongs to the image
// layer above the model. Start-up installs the image layer's grabber (modStreamThumbs::install);
// without one no thumbnail is made.
class iFrameGrabber {
public:
    virtual ~iFrameGrabber() = default;
    // One frame of the file at the given second, scaled to width x height; none when it failed.
    virtual std::shared_ptr<clsGDIImage> grabFrame(const QString& file, int32_t width, int32_t height,
                                                   float seconds) = 0;
};

// One analysed media file: its path, duration, start time, modification time at analysis, the two
// container flags and its stream records. Every member that takes a stream addresses the record by
// its 0-based position, never by the analyser's stream number; a position that does not exist
// raises the subscript-out-of-range error (9).
class clsSource : public clsObject {
public:
    // Uses of this source by the project's titles, counted by the project before it saves.
    int32_t refCount = 0;

    // Analyses the file into this source; true when the source can be used. Called once, on a new
    // source. The runner's errors reach the caller.
    bool openFile(const QString& myFile);
    // Grabs a new thumbnail of the record at Index at timeIndex seconds (limited to the file),
    // fitted into 340 x 256 with even sides; false when no frame could be grabbed.
    bool createStreamThumb(int32_t Index, int32_t timeIndex);
    std::shared_ptr<clsGDIImage> streamImage(int32_t Stream) const;
    void setStreamImage(int32_t Stream, std::shared_ptr<clsGDIImage> newImage);
    // A new dictionary of the record: audio or video keys first, then the common ones.
    std::shared_ptr<Dictionary> streamInfo(int32_t Stream) const;
    std::shared_ptr<Dictionary> Serialize() const;
    // Rebuilds the source from a Serialize record; a "Stream" entry that is not a dictionary raises
    // the type-mismatch error (13) to the caller.
    void unSerialize(const std::shared_ptr<Dictionary>& Dict);

    const QString& fileName() const { return fileName_; }
    int32_t streamCount() const { return static_cast<int32_t>(streams_.size()); }
    // The file's last-modified time at analysis, as fileTimeStamp gives it.
    const QString& timeStamp() const { return timeStamp_; }
    bool isAVI() const { return isAVI_; }
    bool isMatroska() const { return isMatroska_; }
    void setDelay(int32_t Stream, int32_t nDelay);

    // The file's last-modified time to the whole second, as text that reads back (ISO 8601 in UTC);
    // the project compares a source's timeStamp against it to see whether the file changed.
    static QString fileTimeStamp(const QString& path);

    static void installFrameGrabber(iFrameGrabber* grabber);

private:
    const streamEntry& stream(int32_t position) const;
    streamEntry& stream(int32_t position);
    // The analyser's listing of the file, probed as the options say; false when it wrote none
    // that can be read, and then its log stays in place.
    bool runAnalyser(const QString& path, const QStringList& probe, QStringList& lines);
    bool measureDuration(const QString& path);
    void readMpegInfo();
    void writeReport() const;
    void clearSource();

    QString fileName_;
    float Duration_ = 0;
    float startTime_ = 0;
    QString timeStamp_;
    bool isAVI_ = false;
    bool isMatroska_ = false;
    QList<streamEntry> streams_;
};
