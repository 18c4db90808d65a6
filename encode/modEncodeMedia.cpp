/*
 * Builds the ffmpeg argument lists for a title's video and audio, and checks or reads back what
 * the tools leave behind. The sizes and borders from fitFrame travel in the video line's geometry
 * to frameFilter, whose text videoArguments passes on as the filter chain. Both argument builders
 * only assemble text, and their order matters: ffmpeg applies an option to the next file named
 * after it. The remaining functions work on a finished run: its output file, its reported figures,
 * the end of its stream, or the start times ffprobe lists. No results are kept here between calls.
 */
#include "encode/modEncodeMedia.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include "core/modPipes.h"
#include "core/modUtilTools.h"
#include "encode/modEncode.h"
#include "model/clsProject.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>

namespace modEncode {

namespace {

QString n(int32_t value) { return QString::number(value); }

// The two borders of one axis: padded when the picture is smaller than the frame, cropped when it
// is larger.
void fitAxis(int32_t picture, int32_t frame, int32_t& padFirst, int32_t& padSecond, int32_t& cropFirst,
             int32_t& cropSecond)
{
    // An exact fit leaves all four values as they came in. Both borders of an axis get the same
    // size: a picture 360 high in a frame of 480 is padded by 60 above and 60 below.
    if (picture < frame)
        padFirst = padSecond = CLng((frame - picture) / 2.0);
    else if (picture > frame)
        cropFirst = cropSecond = CLng((picture - frame) / 2.0);
}

// Indexed by encodeProfile. Each option and its value are separate entries, because each entry
// reaches the tool as one argument.
const QStringList profileElements[4] = {
    {"-mbd", "1", "-sws_flags", "fast_bilinear"},
    {"-cmp", "1", "-mbcmp", "8", "-sws_flags", "bilinear+accurate_rnd"},
    {"-mbcmp", "8", "-cmp", "1", "-sws_flags", "lanczos+accurate_rnd", "-mbd", "2"},
    {"-mbcmp", "8", "-cmp", "1", "-sws_flags", "spline+accurate_rnd", "-trellis", "1", "-mbd", "2"},
};

// The encoder's -top: 1 top field first, 0 bottom field first, -1 as each frame says.
QString topField(int32_t order)
{
    if (order == fieldOrder::topFirst)
        return QStringLiteral("1");
    if (order == fieldOrder::bottomFirst)
        return QStringLiteral("0");
    return QStringLiteral("-1");
}

} // namespace

// Works in square pixels first, where one factor K scales both sides and keeps the picture's
// shape, and only then stretches the width to the frame's own pixels. The borders come last, from
// the final rounded size.
frameGeometry fitFrame(int32_t targetWidth, int32_t targetHeight, int32_t targetAspect, int32_t sourceWidth,
                       int32_t sourceHeight, float PAR, bool overscan, float overscanSize)
{
    const double f = modUtil::aspectFactor(targetAspect);
    // C is the frame's width in square pixels, and X turns such a width into stored pixels. With f
    // at 4/3 and a 720x480 frame, C is 640 and X is 1.125, so a square-pixel width of 640 is
    // stored as 720.
    const int32_t C = CLng(f * targetHeight);
    const double X = static_cast<double>(targetWidth) / C;
    int32_t sW = sourceWidth;
    // PAR multiplies the height here, so it acts as the shape of the whole picture: 1.5 with a
    // height of 480 gives a width of 720. The value 1 keeps the source width.
    if (PAR != 1)
        sW = CLng(static_cast<double>(PAR) * sourceHeight);
    const double K = modUtil::fitFactor(sW, sourceHeight, C, targetHeight);
    const int32_t Ew = CLng(sW * K);
    frameGeometry g;
    g.Height = CLng(sourceHeight * K);
    g.Width = CLng(Ew * X);
    // The width must be reduced first, since it uses the height before its own cut. With 5
    // percent, f at 4/3 and a 720x480 picture, the width loses 32 and the height 24, giving
    // 688x456 and borders of 16 and 12.
    if (overscan) {
        const double p = static_cast<double>(overscanSize) / 100;
        g.Width = CLng(g.Width - p * g.Height * f);
        g.Height = CLng(g.Height - p * g.Height);
    }
    // Rounds down to a multiple of 8, so 724 becomes 720. This has to precede fitAxis, or the
    // borders would not match the size that is scaled to.
    g.Width -= g.Width % 8;
    g.Height -= g.Height % 8;
    fitAxis(g.Width, targetWidth, g.padLeft, g.padRight, g.cropLeft, g.cropRight);
    fitAxis(g.Height, targetHeight, g.padTop, g.padBottom, g.cropTop, g.cropBottom);
    return g;
}

QString frameFilter(const frameGeometry& g, int32_t targetWidth, int32_t targetHeight, bool deinterlace,
                    bool interlacedCoding)
{
    QStringList chain;
    if (deinterlace)
        chain << QStringLiteral("yadif");
    // An interlaced picture is scaled field by field, so the fields stay apart.
    chain << QStringLiteral("scale=") + n(g.Width) + u':' + n(g.Height) +
                 (interlacedCoding ? QStringLiteral(":interl=-1") : QString());
    // Cropping comes before padding because one axis may be too large while the other is too
    // small, and the pad filter refuses a frame smaller than its input.
    if (g.cropLeft || g.cropRight || g.cropTop || g.cropBottom)
        chain << QStringLiteral("crop=") + n(g.Width - g.cropLeft - g.cropRight) + u':' +
                     n(g.Height - g.cropTop - g.cropBottom) + u':' + n(g.cropLeft) + u':' + n(g.cropTop);
    if (g.padLeft || g.padRight || g.padTop || g.padBottom)
        chain << QStringLiteral("pad=") + n(targetWidth) + u':' + n(targetHeight) + u':' + n(g.padLeft) + u':' +
                     n(g.padTop);
    return chain.join(u',');
}

QStringList videoArguments(const videoLine& line)
{
    // Nobody answers prompts during the run: -y overwrites an existing output without asking, and
    // -nostdin keeps ffmpeg off the standard input.
    QStringList args{"-nostdin", "-y"};
    // Placed before -i, -r sets the rate at which the input is read; the later -r sets the
    // output's rate.
    if (line.extracted)
        args << "-r" << numberText(line.sourceFPS);
    args << "-i" << line.input;
    // Field coding and yadif exclude each other: an interlaced source keeps its fields at
    // Deinterlace 0 and is deinterlaced at 1.
    const bool interlacedCoding = line.interlaced && line.Deinterlace == 0;
    // A copied stream is never decoded, so it cannot take a filter chain.
    if (line.copy) {
        args << "-vcodec" << "copy";
    } else {
        args << "-vcodec" << "mpeg2video" << "-vf"
             << frameFilter(line.geometry, line.targetWidth, line.targetHeight,
                            line.interlaced && line.Deinterlace == 1, interlacedCoding);
    }
    // The same figure serves as minimum, maximum and average, which asks for a constant rate: a
    // bitRate of 6000 gives 5950k for all three.
    const QString rate = n(line.bitRate - 50) + u'k';
    // No motion-estimation pre-pass (-mepre, with its -precmp): in it the encoder's slice threads
    // read the vectors of the neighbouring slice while its thread writes them, so the same source
    // gave a different stream from run to run.
    args << "-r" << numberText(line.targetFPS) << "-g" << n(line.GOP) << "-bufsize" << "1835008" << "-packetsize"
         << "2048" << "-muxrate" << "10080000" << "-aspect" << (line.targetAspect == 1 ? "16:9" : "4:3") << "-minrate"
         << rate << "-maxrate" << rate << "-b:v" << rate << "-subcmp" << "8";
    // The check guards the array index; a profile outside 0 to 3 simply adds no options.
    if (line.encodeProfile >= 0 && line.encodeProfile <= 3)
        args << profileElements[line.encodeProfile];
    args << "-sc_threshold" << "-3000" << "-dc" << n(line.dcPrecision);
    // The frames' own flag is followed only where the source does not say which field shows
    // first: a decoder may leave that flag unset on a stream that says top first.
    if (interlacedCoding)
        args << "-top" << topField(line.fieldOrder) << "-flags" << "+ilme+ildct";
    if (line.PSNR)
        args << "-psnr";
    args << "-an" << "-threads" << n(line.threadCount) << "-fflags" << "+genpts" << "-f" << "mpeg2video" << "-shortest";
    if (line.copyTS)
        args << "-copyts";
    if (!line.extracted)
        args << "-map" << "0:" + n(line.streamIndex);
    // A copied stream keeps its own aspect flag whatever -aspect says, and may hold end codes
    // inside, where the multiplexer would stop: the bit-stream filters set the one and drop the others.
    if (line.copy)
        args << "-bsf:v"
             << QStringLiteral("filter_units=remove_types=183,mpeg2_metadata=display_aspect_ratio=") +
                    (line.targetAspect == 1 ? "16/9" : "4/3");
    // Closes the options of the first output. Whatever is appended after this belongs to a second
    // output, which the null format discards.
    args << line.output;
    // Reading the audio of the same file keeps ffmpeg's clock where the title's audio encode has it.
    if (line.audioIndex >= 0)
        args << "-map" << "0:" + n(line.audioIndex) << "-c" << "copy" << "-f" << "null" << "-";
    return args;
}

QStringList audioArguments(const audioLine& line)
{
    QStringList args{"-nostdin", "-y", "-i", line.source};
    // Without a video file, one stream of the source is mapped and video is shut out. With one, it
    // becomes input 1, and the part after the comma names its first stream as the sync reference,
    // not as a further stream to write.
    if (line.videoFile.isEmpty())
        args << "-vn" << "-map" << "0:" + n(line.streamIndex);
    else
        args << "-i" << line.videoFile << "-map" << "0:" + n(line.streamIndex) + ",1:0";
    if (line.copy)
        args << "-acodec" << "copy";
    else
        args << "-acodec" << "ac3" << "-b:a" << n(line.bitRate) + u'k' << "-ac" << n(line.channels) << "-ar"
             << "48000";
    // The percentage becomes a fraction of 256: 150 gives volume=384/256. At 100 no filter is
    // added.
    if (line.volumeMod != 100)
        args << "-af" << QStringLiteral("volume=") + n(CLng(line.volumeMod / 100.0 * 256)) + QStringLiteral("/256");
    args << "-threads" << n(line.threadCount) << "-async" << "1" << "-shortest" << line.output;
    // The counterpart of the extra null output in videoArguments: the video packets are read along
    // with the audio and thrown away.
    if (line.videoIndex >= 0)
        args << "-map" << "0:" + n(line.videoIndex) << "-c" << "copy" << "-f" << "null" << "-";
    return args;
}

// The checks run from the plainest failure to the subtlest, so a file that was never made gets its
// own message. After an abort a non-zero exit status is accepted, but a missing or empty output
// still raises.
void checkToolOutput(const QString& output, int exitStatus, const QString& toolLog, const QString& source,
                     const QString& missing, const QString& failed)
{
    const QFileInfo file(output);
    if (!file.exists())
        throw clsError(-1, source, missing);
    if (file.size() == 0)
        throw clsError(-1, source, failed);
    if (exitStatus != 0 && !abortRequested)
        throw clsError(-1, source,
                       failed + QStringLiteral(" The tool ended with exit status ") + n(exitStatus) +
                           QStringLiteral("; see ") + QFileInfo(toolLog).fileName() + u'.');
}

qint64 reportedPictures(const encoderReport& report, qint64 streamBytes)
{
    // The count is taken only if the reported size matches the stream to the nearest KB. A report
    // of 1000 KB fits streams up to 512 bytes either side of 1024000; one byte further gives -1,
    // as does a count of zero or less.
    if (report.pictures <= 0 || report.sizeKB < 0 || std::llabs(report.sizeKB * 1024 - streamBytes) > 512)
        return -1;
    return report.pictures;
}

// Can be repeated without harm, since a stream that already ends in the code is left as it is.
void endVideoStream(const QString& fileName)
{
    // The explicit length is needed because the code begins with zero bytes, at which a plain C
    // string would end.
    static const QByteArray endCode("\x00\x00\x01\xB7", 4);
    QFile stream(fileName);
    // A file under four bytes makes the seek position negative; the seek then fails and raises the
    // access error.
    if (!stream.open(QIODevice::ReadWrite) || !stream.seek(stream.size() - 4))
        throw runTimeError(vbErrors::pathFileAccess);
    if (stream.read(4) == endCode)
        return;
    if (!stream.seek(stream.size()) || stream.write(endCode) != 4)
        throw runTimeError(vbErrors::pathFileAccess);
}

// The first entry with the index wins; a stream that is not listed gets the start time of the
// whole file.
double startTimes::of(int32_t streamIndex) const
{
    for (const auto& [index, start] : streams)
        if (index == streamIndex)
            return start;
    return file;
}

startTimes readStartTimes(const QString& listing)
{
    startTimes times;
    // A start time given as N/A does not match, so that stream is left out of the list and of()
    // falls back to the file's time.
    static const QRegularExpression stream(QStringLiteral("^stream\\|index=(\\d+)\\|start_time=([-0-9.]+)"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression format(QStringLiteral("^format\\|start_time=([-0-9.]+)"),
                                           QRegularExpression::MultilineOption);
    for (auto match = stream.globalMatch(listing); match.hasNext();) {
        const auto m = match.next();
        times.streams.append({m.captured(1).toInt(), Val(m.captured(2))});
    }
    const auto m = format.match(listing);
    if (m.hasMatch())
        times.file = Val(m.captured(1));
    return times;
}

// The tool's log doubles as the data: ffprobe's listing is read back from it. The exit status is
// not looked at, so a failed probe shows only as times that keep their defaults.
startTimes probeStartTimes(const QString& fileName, const QString& toolLog)
{
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffprobe")),
                       {"-v", "error", "-show_entries", "format=start_time:stream=index,start_time", "-of", "compact",
                        QFileInfo(fileName).absoluteFilePath()},
                       toolLog, 0, project->encodePriority, QString());
    QFile log(toolLog);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return readStartTimes(QString::fromUtf8(log.readAll()));
}

}
