/*
 * Analyses a media file by running command-line tools and reading their logs, and keeps the result
 * as a list of stream records with the file's duration and start time. openFile drives the work:
 * it runs the analyser, measures the duration if the listing gives none, refines MPEG files with a
 * second tool, completes the aspect ratios and writes a report. Afterwards streamInfo, the
 * thumbnail methods and setDelay reach a stream by its position in that list. Serialize and
 * unSerialize carry the records through a project file, so that a loaded project needs no new
 * analysis for them. The tools write to fixed temporary file names, so analyses must not overlap.
 */
#include "model/clsSource.h"
#include "core/clsCPUDetect.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/clsTextFile.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modPipes.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include "model/modAnalysis.h"
#include <QDateTime>
#include <QFileInfo>

namespace {

// Shared by all sources and not owned: nothing here deletes it, so it must outlive its use or be
// replaced by null first.
iFrameGrabber* installedGrabber = nullptr;

// The temporary files of one analysis; one analysis runs at a time.
QString analysisOutput() { return tempPath + QStringLiteral("analyse.txt"); }
QString durationOutput() { return tempPath + QStringLiteral("duration.txt"); }
QString mpegInfoOutput() { return tempPath + QStringLiteral("mpgtx.txt"); }

// The lines of a tool log; false when it is empty or cannot be read, and then it stays in place.
bool readToolLog(const QString& logPath, QStringList& lines)
{
    // Qt reports size 0 for a missing file too, so a tool that never started ends here as well.
    if (QFileInfo(logPath).size() == 0)
        return false;
    clsTextFile log;
    if (!log.fileOpen(logPath, 0))
        return false;
    // Lines are appended to what the list already holds, so a caller that wants one log alone
    // passes an empty list. Reading before the end test is fine because the file is known not to
    // be empty.
    do
        lines << log.readLine();
    while (!log.fileEndReached());
    // Closed before returning because the callers delete the log next.
    log.fileClose();
    return true;
}

// The path handed to the tools: absolute, so that it can never read as an option.
QString toolArgument(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

} // namespace

// Passing null switches thumbnails off: createStreamThumb then returns false.
void clsSource::installFrameGrabber(iFrameGrabber* grabber) { installedGrabber = grabber; }

// Both overloads and all methods that take a stream position go through this test, so -1, the
// position in a cleared part, raises an error instead of reading outside the list.
const streamEntry& clsSource::stream(int32_t position) const
{
    if (position < 0 || position >= streams_.size())
        throw runTimeError(vbErrors::subscriptOutOfRange);
    return streams_[position];
}

streamEntry& clsSource::stream(int32_t position)
{
    // as_const selects the const overload; without it this method would call itself without end.
    // Casting the const away is allowed because this overload is called on a source that is not
    // const itself.
    return const_cast<streamEntry&>(std::as_const(*this).stream(position));
}

// When this returns false after the listing was read, streams and duration of the failed file
// remain in the object. The caller must drop it then, as getSource does.
bool clsSource::openFile(const QString& myFile)
{
    modAnalysis::debugLine(QStringLiteral("Analyzing ") + myFile);
    // The analyser would wait for ever on a FIFO, and could not reach a name Qt cannot encode.
    const QString unreadable = modUtil::unreadableFileReason(myFile);
    if (!unreadable.isEmpty()) {
        modAnalysis::debugLine(unreadable);
        frmDialog::Display(unreadable, 33);
        return false;
    }
    const QString path = toolArgument(myFile);
    QStringList lines;
    // The analyser counts this option in microseconds, so 3M stands for 3 seconds, and the 100M of
    // the second run for 100 seconds.
    if (!runAnalyser(path, {QStringLiteral("-analyzeduration"), QStringLiteral("3M")}, lines))
        return false;
    // A stream that the first seconds do not show (a sound track or subtitles that start later, a
    // recording cut between two key frames) is looked for further into the file.
    if (modAnalysis::hasUnprobedStream(lines, path)) {
        // A separate list, because the log reader appends: the second listing must replace the
        // first, not follow it. If the second run leaves no log, the first listing is used.
        QStringList deeper;
        if (runAnalyser(path, {QStringLiteral("-analyzeduration"), QStringLiteral("100M"), QStringLiteral("-probesize"),
                               QStringLiteral("100M")},
                        deeper))
            lines = deeper;
    }

    const modAnalysis::analysisListing listing = modAnalysis::readListing(lines, path);
    streams_ = listing.streams;
    Duration_ = listing.Duration;
    startTime_ = listing.startTime;
    isAVI_ = listing.isAVI;
    isMatroska_ = listing.isMatroska;
    if (listing.failed)
        return false;
    // The stream positions that parts and project files store count what is left after this
    // removal, so it must come before anything refers to a stream by position.
    modAnalysis::removeInvalidStreams(streams_);
    // A file whose listing gives no duration (a raw video stream) is measured, so that no later
    // step divides by a duration that is not positive.
    if (Duration_ <= 0 && !measureDuration(path))
        return false;
    // Set before readMpegInfo and writeReport, which both read it. It keeps the path as requested,
    // not the absolute one given to the tools.
    fileName_ = myFile;

    if (modAnalysis::isMpegFamily(myFile)) {
        readMpegInfo();
        // Needs the positive duration ensured above, since the rate is set from the file's size
        // and length.
        modAnalysis::setMpegBitRate(streams_, QFileInfo(myFile).size(), Duration_);
    }
    for (streamEntry& s : streams_)
        if (s.Type == streamType::video) {
            // The ratio of the stored picture, without regard to the shape of its pixels: 720 x
            // 576 gives 1.25.
            s.sourceAR = static_cast<float>(static_cast<double>(s.Width) / s.Height);
            // A ratio of 0 means that none was found; 1 stands for square pixels.
            if (s.pixelAR == 0)
                s.pixelAR = 1;
        }
    // Written after all corrections, so the report shows the values the program works with.
    writeReport();
    // getSource compares this text with the file's current stamp to decide whether the analysis
    // still holds.
    timeStamp_ = fileTimeStamp(myFile);
    return true;
}

bool clsSource::runAnalyser(const QString& path, const QStringList& probe, QStringList& lines)
{
    // The probe options must stand before -i to apply to this input. No output is named, so ffmpeg
    // lists the streams and stops with a complaint; success is therefore judged by the log and not
    // by how the run ended.
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffmpeg")),
                       probe + QStringList{QStringLiteral("-threads"), QString::number(cpuInfo->getLogicalCPUCount()),
                                           QStringLiteral("-i"), path},
                       analysisOutput(), 0, 1, QString());
    if (!readToolLog(analysisOutput(), lines))
        return false;
    modUtil::deleteFile(analysisOutput());
    return true;
}

bool clsSource::measureDuration(const QString& path)
{
    // Copies every packet to the null output, so the whole file is read without decoding and
    // nothing is written. The time reached shows up in the log. -nostdin keeps ffmpeg from waiting
    // for keyboard input.
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffmpeg")),
                       {QStringLiteral("-nostdin"), QStringLiteral("-i"), path, QStringLiteral("-c"),
                        QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                       durationOutput(), 0, 1, QString());
    QStringList lines;
    if (!readToolLog(durationOutput(), lines))
        return false;
    modUtil::deleteFile(durationOutput());
    // The frame rate of the first video stream, or 0 without one, goes to the log reader. It is
    // the listing's own rate, because readMpegInfo has not run yet.
    float rate = 0;
    for (const streamEntry& s : std::as_const(streams_))
        if (s.Type == streamType::video) {
            rate = s.FPS;
            break;
        }
    Duration_ = modAnalysis::readMeasuredDuration(lines, rate);
    modAnalysis::debugLine(QStringLiteral("Measured duration ") + numberText(Duration_));
    return Duration_ > 0;
}

void clsSource::readMpegInfo()
{
    const QString path = toolArgument(fileName_);
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("mpgtx")), {QStringLiteral("-i"), path}, mpegInfoOutput(), 0,
                       1, QString());
    QStringList lines;
    // Without a readable log the values of the first listing stay. Only the first video stream is
    // corrected.
    if (readToolLog(mpegInfoOutput(), lines)) {
        const modAnalysis::mpegListing found = modAnalysis::readMpegListing(lines, path);
        for (streamEntry& s : streams_)
            if (s.Type == streamType::video) {
                // 0 means that the tool reported no frame rate, so the known one is kept.
                if (found.FPS != 0)
                    s.FPS = found.FPS;
                // The flag is only ever switched on here; a stream already known as interlaced
                // stays so.
                if (found.Interlaced)
                    s.Interlaced = true;
                break;
            }
    }
    // Outside the test above, so an empty log is deleted too.
    modUtil::deleteFile(mpegInfoOutput());
}

void clsSource::writeReport() const
{
    clsLog report;
    report.Start(dataPath + QStringLiteral("report.txt"), true, false);
    report.Add(QStringLiteral("Stream information of ") + fileName_, 0);
    report.Add(QStringLiteral("Duration  : ") + localNumberText(Duration_), 0);
    report.Add(QStringLiteral("Starttime : ") + localNumberText(startTime_), 0);
    // The number printed is the 0-based position that stream() takes.
    for (qsizetype i = 0; i < streams_.size(); ++i) {
        const streamEntry& s = streams_[i];
        if (s.Type == streamType::audio) {
            report.Add(QStringLiteral("Stream %1 (Audio)").arg(i), 0);
            report.Add(QStringLiteral("Channels    : ") + QString::number(s.Channels), 1);
            report.Add(QStringLiteral("Samplerate  : ") + QString::number(s.sampleRate) + QStringLiteral(" Hz"), 1);
            report.Add(QStringLiteral("Compression : ") + s.Compression, 1);
        } else if (s.Type == streamType::video) {
            report.Add(QStringLiteral("Stream %1 (Video)").arg(i), 0);
            report.Add(QStringLiteral("Width       : ") + QString::number(s.Width) + QStringLiteral(" pixels"), 1);
            report.Add(QStringLiteral("Height      : ") + QString::number(s.Height) + QStringLiteral(" pixels"), 1);
            report.Add(QStringLiteral("Framerate   : ") + localNumberText(s.FPS), 1);
            report.Add(QStringLiteral("Compression : ") + s.Compression, 1);
            report.Add(QStringLiteral("Source AR   : ") + modStrings::aspectName(s.sourceAR), 1);
            report.Add(QStringLiteral("Pixel AR    : ") + modStrings::aspectName(s.pixelAR), 1);
            report.Add(QStringLiteral("Interlaced  : ") + QString::fromUtf16(s.Interlaced ? u"True" : u"False"), 1);
        }
        report.Add(QStringLiteral("BitRate     : ") + QString::number(s.bitRate) + QStringLiteral(" Kbit/s"), 1);
    }
}

QString clsSource::fileTimeStamp(const QString& path)
{
    // UTC keeps the stamp the same when the computer's time zone or summer time changes.
    QDateTime modified = QFileInfo(path).lastModified().toUTC();
    // Cuts the milliseconds, so stamps compare by whole seconds: 13:03:07.950 is kept as 13:03:07.
    modified.setTime(QTime(modified.time().hour(), modified.time().minute(), modified.time().second()));
    return modified.toString(Qt::ISODate);
}

bool clsSource::createStreamThumb(int32_t Index, int32_t timeIndex)
{
    streamEntry& s = stream(Index);
    // One factor for both sides keeps the picture's proportions; 340 x 256 is the box it is fitted
    // to.
    const float f = static_cast<float>(modUtil::fitFactor(s.Width, s.Height, 340, 256));
    int32_t w = CLng(static_cast<double>(f) * s.Width);
    int32_t h = CLng(static_cast<double>(f) * s.Height);
    // Makes both sides even by adding a pixel where needed: 341 becomes 342, 340 stays.
    w += w % 2;
    h += h % 2;
    // A negative time means the start. One past the end is replaced by the duration as a whole
    // number: for a file of 90.4 s, 200 becomes 90.
    float t = static_cast<float>(std::max(timeIndex, 0));
    if (Duration_ < t)
        t = static_cast<float>(CLng(Duration_));
    // The old picture is replaced even when no new one can be had, so after a failure the stream
    // has none.
    s.Image = installedGrabber ? installedGrabber->grabFrame(fileName_, w, h, t) : nullptr;
    return s.Image != nullptr;
}

std::shared_ptr<clsGDIImage> clsSource::streamImage(int32_t Stream) const { return stream(Stream).Image; }

// Null is accepted and removes the picture.
void clsSource::setStreamImage(int32_t Stream, std::shared_ptr<clsGDIImage> newImage)
{
    stream(Stream).Image = std::move(newImage);
}

// The cache hands the same source to everyone who asks for the file, so the next streamInfo call
// of any part on this stream gives the new delay.
void clsSource::setDelay(int32_t Stream, int32_t nDelay) { stream(Stream).Delay = nDelay; }

// The keys depend on the stream's type: "Channels" exists only for audio and "Width" only for
// video, while other types get just the common ones. A caller that does not know the type must
// look at "Type" first.
std::shared_ptr<Dictionary> clsSource::streamInfo(int32_t Stream) const
{
    const streamEntry& s = stream(Stream);
    auto info = Dictionary::create();
    if (s.Type == streamType::audio) {
        info->Add(QStringLiteral("Channels"), s.Channels);
        info->Add(QStringLiteral("sampleRate"), s.sampleRate);
        info->Add(QStringLiteral("Delay"), s.Delay);
        info->Add(QStringLiteral("VBR"), s.VBR);
    } else if (s.Type == streamType::video) {
        info->Add(QStringLiteral("FPS"), s.FPS);
        info->Add(QStringLiteral("Width"), s.Width);
        info->Add(QStringLiteral("Height"), s.Height);
        info->Add(QStringLiteral("sourceAR"), s.sourceAR);
        info->Add(QStringLiteral("pixelAR"), s.pixelAR);
        info->Add(QStringLiteral("Interlaced"), s.Interlaced);
    }
    info->Add(QStringLiteral("Type"), s.Type);
    info->Add(QStringLiteral("Index"), s.Index);
    // Duration and start time belong to the file and are the same for all its streams.
    info->Add(QStringLiteral("Duration"), Duration_);
    info->Add(QStringLiteral("startTime"), startTime_);
    info->Add(QStringLiteral("Compression"), s.Compression);
    info->Add(QStringLiteral("bitRate"), s.bitRate);
    return info;
}

std::shared_ptr<Dictionary> clsSource::Serialize() const
{
    auto record = Dictionary::create();
    record->Add(QStringLiteral("fileName"), fileName_);
    record->Add(QStringLiteral("Duration"), Duration_);
    record->Add(QStringLiteral("startTime"), startTime_);
    record->Add(QStringLiteral("timeStamp"), timeStamp_);
    record->Add(QStringLiteral("isAVI"), isAVI_);
    record->Add(QStringLiteral("isMatroska"), isMatroska_);
    // Unlike streamInfo, this writes every field whatever the stream's type, because unSerialize
    // reads them all without looking at the type. Pictures are not saved.
    for (qsizetype i = 0; i < streams_.size(); ++i) {
        const streamEntry& s = streams_[i];
        auto entry = Dictionary::create();
        entry->Add(QStringLiteral("Type"), s.Type);
        entry->Add(QStringLiteral("Index"), s.Index);
        entry->Add(QStringLiteral("Compression"), s.Compression);
        entry->Add(QStringLiteral("bitRate"), s.bitRate);
        entry->Add(QStringLiteral("FPS"), s.FPS);
        entry->Add(QStringLiteral("Width"), s.Width);
        entry->Add(QStringLiteral("Height"), s.Height);
        entry->Add(QStringLiteral("Channels"), s.Channels);
        entry->Add(QStringLiteral("sampleRate"), s.sampleRate);
        entry->Add(QStringLiteral("Delay"), s.Delay);
        entry->Add(QStringLiteral("sourceAR"), s.sourceAR);
        entry->Add(QStringLiteral("pixelAR"), s.pixelAR);
        entry->Add(QStringLiteral("Interlaced"), s.Interlaced);
        entry->Add(QStringLiteral("VBR"), s.VBR);
        record->Add(QStringLiteral("Stream") + QString::number(i), entry);
    }
    return record;
}

void clsSource::unSerialize(const std::shared_ptr<Dictionary>& Dict)
{
    // Needed because the streams below are appended: without it, a source that already has streams
    // would keep them in front of the loaded ones.
    clearSource();
    fileName_ = CStr(Dict->Item(QStringLiteral("fileName")));
    Duration_ = CSng(Dict->Item(QStringLiteral("Duration")));
    timeStamp_ = CStr(Dict->Item(QStringLiteral("timeStamp")));
    isAVI_ = CBool(Dict->Item(QStringLiteral("isAVI")));
    isMatroska_ = CBool(Dict->Item(QStringLiteral("isMatroska")));
    for (const auto& [key, value] : Dict->entries()) {
        // The comparison is case-sensitive, and no key of the file's own values, such as
        // "startTime", begins this way.
        if (!key.startsWith(QStringLiteral("Stream")))
            continue;
        const std::shared_ptr<Dictionary> entry = value.dictionary();
        // A damaged record ends the load with an exception; the streams read up to then stay in
        // the object.
        if (!entry)
            throw runTimeError(vbErrors::typeMismatch);
        const auto item = [&](const char16_t* name) { return entry->Item(QString::fromUtf16(name)); };
        streamEntry s;
        s.Type = CLng(item(u"Type"));
        s.Index = CLng(item(u"Index"));
        s.Compression = CStr(item(u"Compression"));
        s.bitRate = CLng(item(u"bitRate"));
        s.FPS = CSng(item(u"FPS"));
        s.Width = CLng(item(u"Width"));
        s.Height = CLng(item(u"Height"));
        s.Channels = CLng(item(u"Channels"));
        s.sampleRate = CLng(item(u"sampleRate"));
        s.Delay = CLng(item(u"Delay"));
        s.sourceAR = CSng(item(u"sourceAR"));
        s.pixelAR = CSng(item(u"pixelAR"));
        s.Interlaced = CBool(item(u"Interlaced"));
        s.VBR = CBool(item(u"VBR"));
        // A stream's position follows from the order of the entries. It must match the order at
        // saving, because the parts of a track refer to their streams by position.
        streams_ << s;
    }
}

// Leaves refCount, startTime and isMatroska as they are.
void clsSource::clearSource()
{
    // Dropping the records also gives up their hold on the thumbnails.
    streams_.clear();
    Duration_ = 0;
    fileName_.clear();
    timeStamp_.clear();
    isAVI_ = false;
}
