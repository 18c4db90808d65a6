#include "model/modAnalysis.h"
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace modAnalysis {

void debugLine(const QString& text)
{
    ::debugLine(clsDebug::SOURCE, text);
}

namespace {

// A tool's line without the file's path, which the tools print and which may hold anything.
QString ownText(const QString& line, const QString& myFile)
{
    if (myFile.isEmpty())
        return line;
    QString text = line;
    return text.remove(myFile);
}

// The analyser's texts for a file it cannot read, in the old listing and in ffmpeg 5.1's.
bool isFailureLine(const QString& line)
{
    // The analyser's own messages start in column 1; the indented lines describe the file, and
    // its tags may hold any text.
    if (line.startsWith(u' '))
        return false;
    static const char16_t* const failures[] = {u"Unknown format", u"Invalid data found", u"No such file or directory",
                                               u"Input/output error"};
    for (const char16_t* failure : failures)
        if (line.contains(QString::fromUtf16(failure), Qt::CaseInsensitive))
            return true;
    // "<file>: could not find codec parameters" is the analyser giving up on the file. The warning
    // "Could not find codec parameters for stream 2 (...)" only says that one stream (a subtitle or
    // an audio stream that starts late) could not be probed, and the rest of the file is read.
    return line.contains(QStringLiteral("could not find codec parameters"));
}

// The fields of a stream line, split at ", " outside parentheses and brackets, so that
// "yuv420p(tv, progressive)" stays one field.
QStringList splitFields(const QString& text)
{
    QStringList fields;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[') {
            ++depth;
        } else if ((c == u')' || c == u']') && depth > 0) {
            --depth;
        } else if (depth == 0 && c == u',' && i + 1 < text.size() && text[i + 1] == u' ') {
            fields << text.mid(start, i - start);
            start = i + 2;
            ++i;
        }
    }
    fields << text.mid(start);
    return fields;
}

// The codec is the first word of its field: "aac (LC) (mp4a / 0x6134706D)" is aac.
QString firstWord(const QString& field) { return field.section(u' ', 0, 0); }

// The number a listing text begins with; 0 when there is none or it is beyond any range (the
// listing is outside input, and no figure in it may end the analysis).
double listingNumber(const QString& text)
{
    try {
        return Val(text);
    } catch (const clsError&) {
        return 0;
    }
}

// A figure as a single-precision value; 0 when it does not fit (only a damaged listing holds one).
float single(double value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : 0;
}

// The whole number that a field begins with ("48000 Hz", "448 kb/s"); 0 when there is none or it
// does not fit.
int32_t wholeNumber(const QString& field)
{
    const double value = listingNumber(firstWord(field));
    if (!(std::fabs(value) <= std::numeric_limits<int32_t>::max()))
        return 0;
    return CLng(value);
}

// A rate as the tools print it ("25 fps", "23.98 tbr", "90k tbr", "25.00 fps"). The NTSC rates
// come rounded to two decimals; they are stored as the values the title model tests for.
float frameRate(const QString& text)
{
    const QString word = firstWord(text.trimmed());
    const float rate = single(listingNumber(word) * (word.endsWith(u'k') ? 1000 : 1));
    if (rate == 23.98f)
        return 23.976f;
    return rate;
}

// Channel counts of the layout names that the analyser prints, old and current.
int32_t layoutChannels(const QString& layout)
{
    static const struct {
        const char16_t* name;
        int32_t channels;
    } layouts[] = {
        {u"mono", 1},         {u"stereo", 2},       {u"downmix", 2},     {u"2.1", 3},         {u"3.0", 3},
        {u"3.0(back)", 3},    {u"surround", 3},     {u"4.0", 4},         {u"quad", 4},        {u"quad(side)", 4},
        {u"3.1", 4},          {u"5.0", 5},          {u"5.0(side)", 5},   {u"4.1", 5},         {u"5.1", 6},
        {u"5.1(side)", 6},    {u"6.0", 6},          {u"6.0(front)", 6},  {u"hexagonal", 6},   {u"6.1", 7},
        {u"6.1(back)", 7},    {u"6.1(front)", 7},   {u"7.0", 7},         {u"7.0(front)", 7},  {u"7.1", 8},
        {u"7.1(wide)", 8},    {u"7.1(wide-side)", 8}, {u"7.1(top)", 8},  {u"octagonal", 8},   {u"cube", 8},
        {u"5.1+downmix", 8},  {u"7.1+downmix", 10}, {u"hexadecagonal", 16}, {u"22.2", 24},
    };
    for (const auto& entry : layouts)
        if (layout == QString::fromUtf16(entry.name))
            return entry.channels;
    return 0;
}

// ffmpeg's word for a codec it has no decoder for.
bool cannotDecode(const QString& codec) { return codec == u"none"; }

void readAudioLine(const QStringList& fields, streamEntry& s, analysisListing& listing, const QString& myFile)
{
    debugLine(QStringLiteral("Encountered audio stream"));
    // A stream the analyser could not probe has no sample rate ("ac3 (...), 0 channels, fltp"); like
    // a line too short to read, it is kept and passed over.
    if (fields.size() < 3 || !fields[1].endsWith(QStringLiteral(" Hz"))) {
        listing.streams << s;
        return;
    }
    const QString codec = firstWord(fields[0]);
    s.Type = streamType::audio;
    s.Compression = modUtil::mapAudioCodec(codec);
    s.sampleRate = wholeNumber(fields[1]);
    s.Delay = -160;
    s.Channels = fields[2].contains(u"channels") ? wholeNumber(fields[2]) : layoutChannels(fields[2]);
    const QString& last = fields.last();
    if (last.contains(u"kb/s") && last.contains(u' '))
        s.bitRate = wholeNumber(last);
    if (cannotDecode(codec) || modUtil::isUnsupportedAudio(s.Compression)) {
        frmDialog::Display(QStringLiteral("The audio format ") + s.Compression + QStringLiteral(" in file ") + myFile +
                               QStringLiteral(" is currently unsupported. It will not be added to the project."),
                           33);
        return;
    }
    listing.streams << s;
}

// The pixel aspect from a ratio word a:b: exactly 1 for square pixels, else the display aspect.
void readAspect(const QString& ratio, streamEntry& s)
{
    float value = modStrings::parseRatio(ratio);
    if (value == 0)
        value = 1;
    if (value != 1)
        value = s.Height > 0 ? static_cast<float>(nearest(static_cast<double>(value) * s.Width) / s.Height) : 0;
    s.pixelAR = value;
    debugLine(QStringLiteral("Found aspect ratio ") + numberText(s.pixelAR) + QStringLiteral(", ") +
              numberText(s.sourceAR));
}

// The ratio a:b that follows "SAR" (ffmpeg 5.1) or "PAR" (older listings) among blank-separated
// words; none when the word is not two whole numbers, which the analyser always prints.
QString aspectWord(const QString& text)
{
    static const QRegularExpression ratio(QStringLiteral("^\\d{1,9}:\\d{1,9}$"));
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i] == u"SAR" || words[i] == u"PAR")
            return ratio.match(words[i + 1]).hasMatch() ? words[i + 1] : QString();
    return QString();
}

// "720x576" or "720x576 [SAR 64:45 DAR 16:9]": the size and the aspect in its bracket.
bool readSize(const QString& field, streamEntry& s)
{
    static const QRegularExpression size(QStringLiteral("^(\\d{1,9})x(\\d{1,9})$"));
    const QRegularExpressionMatch m = size.match(firstWord(field));
    if (!m.hasMatch())
        return false;
    s.Width = m.captured(1).toInt();
    s.Height = m.captured(2).toInt();
    const qsizetype open = field.indexOf(u'[');
    if (open >= 0) {
        const QString ratio = aspectWord(field.mid(open + 1).section(u']', 0, 0));
        if (!ratio.isEmpty())
            readAspect(ratio, s);
    }
    return true;
}

// The field shown first, from the order ffmpeg names: the field coded first, unless the order is
// "swapped", where the other field shows first.
int32_t shownFieldOrder(const QString& detail)
{
    if (detail.contains(u"top first") || detail.contains(u"bottom coded first"))
        return fieldOrder::topFirst;
    if (detail.contains(u"bottom first") || detail.contains(u"top coded first"))
        return fieldOrder::bottomFirst;
    return fieldOrder::unknown;
}

void readVideoLine(const QString& line, const QStringList& fields, streamEntry& s, analysisListing& listing)
{
    // A cover picture is no video of the source.
    if (line.contains(u"(attached pic)"))
        return;
    debugLine(QStringLiteral("Encountered video stream"));
    const QString codec = firstWord(fields[0]);
    if (cannotDecode(codec))
        return;
    s.Type = streamType::video;
    s.Compression = modUtil::mapVideoCodec(codec);

    // The pixel-format field, "yuv420p(tv, top first)", carries ffmpeg's field order.
    qsizetype k = 1;
    if (k < fields.size()) {
        const QString word = fields[k].section(u'(', 0, 0);
        if (colorSpaces->Exists(word)) {
            const QString detail = fields[k].section(u'(', 1);
            s.Interlaced = detail.contains(u" first");
            s.FieldOrder = shownFieldOrder(detail);
            ++k;
        }
    }
    if (k < fields.size() && readSize(fields[k], s))
        ++k;

    // The fields after the size, by what they hold: a separate aspect (a container's, which
    // overrides the one in the size's bracket), the bit rate, the frame rate, else the tbr rate.
    float tbr = 0;
    for (; k < fields.size(); ++k) {
        const QString& field = fields[k];
        if (field.startsWith(u"SAR ") || field.startsWith(u"PAR ")) {
            if (const QString ratio = aspectWord(field); !ratio.isEmpty())
                readAspect(ratio, s);
        } else if (field.contains(u" kb/s") && s.bitRate == 0) {
            s.bitRate = wholeNumber(field);
            debugLine(QStringLiteral("Found bitrate ") + QString::number(s.bitRate));
        } else if (field.contains(u" fps") && s.FPS == 0) {
            s.FPS = frameRate(field);
        } else if (field.contains(u" tbr") && tbr == 0) {
            tbr = frameRate(field);
        }
    }
    if (s.FPS == 0)
        s.FPS = tbr;
    if (s.FPS != 0)
        debugLine(QStringLiteral("Found framerate ") + numberText(s.FPS));
    listing.streams << s;
}

// "Stream #0:1[0x1c0](und): Audio: mp2, ..." (ffmpeg 5.1) or "Stream #0.1: Audio: ..." (older).
void readStreamLine(const QString& text, analysisListing& listing, const QString& myFile)
{
    static const QRegularExpression form(QStringLiteral("^Stream #\\d+[:.](\\d*)[^:]*: (Audio|Video): (.*)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return;
    streamEntry s;
    bool ok = false;
    s.Index = m.captured(1).toInt(&ok);
    if (!ok)
        s.Index = 0;
    const QStringList fields = splitFields(m.captured(3));
    if (m.captured(2) == u"Audio")
        readAudioLine(fields, s, listing, myFile);
    else
        readVideoLine(text, fields, s, listing);
}

// "displaymatrix: rotation of -90.00 degrees" in a stream's side data (a phone's upright video):
// the analyser turns such a picture when it decodes it, so a quarter turn swaps the stream's size.
void readRotation(const QString& text, streamEntry& s)
{
    static const QRegularExpression rotation(QStringLiteral("^displaymatrix: rotation of (-?\\d{1,3}(\\.\\d+)?) degrees$"));
    const QRegularExpressionMatch m = rotation.match(text);
    // Only a quarter turn, either way, changes the frame's shape; the analyser turns other angles
    // within the frame.
    if (!m.hasMatch() || std::fabs(std::fmod(std::fabs(m.captured(1).toDouble()), 180) - 90) > 1)
        return;
    std::swap(s.Width, s.Height);
    if (s.pixelAR != 0 && s.pixelAR != 1)
        s.pixelAR = 1 / s.pixelAR;
}

// "Input #0, matroska,webm, from '...':": the container's names.
void readInputLine(const QString& line, analysisListing& listing)
{
    const QString names = line.section(QStringLiteral(", "), 1, 1);
    const QStringList formats = names.split(u',');
    listing.isMatroska = listing.isMatroska || formats.contains(u"matroska");
    listing.isAVI = listing.isAVI || formats.contains(u"avi");
}

// A time code that reads as -1 when it is N/A or has no time code's shape.
float timeCode(const QString& text)
{
    try {
        return modStrings::parseTimeCode(text);
    } catch (const clsError&) {
        return -1;
    }
}

// "  Duration: 00:01:23.45, start: 0.500000, bitrate: 2000 kb/s"
void readDurationLine(const QString& line, analysisListing& listing)
{
    const qsizetype comma = line.indexOf(u',', 12);
    listing.Duration = timeCode(line.mid(12, comma < 0 ? -1 : comma - 12));
    if (listing.Duration == 0) {
        listing.failed = true;
        return;
    }
    debugLine(QStringLiteral("Found duration ") + numberText(listing.Duration));
    const qsizetype start = line.indexOf(QStringLiteral("start: "));
    if (start >= 0) {
        const qsizetype end = line.indexOf(u',', start + 7);
        listing.startTime = single(listingNumber(line.mid(start + 7, end < 0 ? -1 : end - start - 7)));
    }
}

} // namespace

analysisListing readListing(const QStringList& lines, const QString& myFile)
{
    analysisListing listing;
    bool hasInput = false;
    qsizetype latestVideo = -1;  // the record of the latest stream line, when it is a video's
    // Line 1 is the runner's command line.
    for (qsizetype i = 1; i < lines.size() && !listing.failed; ++i) {
        const QString line = ownText(lines[i], myFile);
        if (isFailureLine(line)) {
            listing.failed = true;
        } else if (line.startsWith(QStringLiteral("Input #"))) {
            hasInput = true;
            readInputLine(line, listing);
        } else if (line.startsWith(QStringLiteral("  Duration: "))) {
            readDurationLine(line, listing);
        } else if (line.trimmed().startsWith(QStringLiteral("Stream #"))) {
            const qsizetype before = listing.streams.size();
            readStreamLine(line.trimmed(), listing, myFile);
            latestVideo = listing.streams.size() > before && listing.streams.last().Type == streamType::video
                              ? listing.streams.size() - 1
                              : -1;
        } else if (latestVideo >= 0) {
            readRotation(line.trimmed(), listing.streams[latestVideo]);
        }
    }
    if (!hasInput)
        listing.failed = true;
    return listing;
}

bool hasUnprobedStream(const QStringList& lines, const QString& myFile)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = ownText(lines[i], myFile);
        if (!line.startsWith(u' ') && line.contains(QStringLiteral("Could not find codec parameters for stream")))
            return true;
    }
    return false;
}

mpegListing readMpegListing(const QStringList& lines, const QString& myFile)
{
    mpegListing found;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = ownText(lines[i], myFile);
        const qsizetype p = line.indexOf(QStringLiteral(" fps"));
        if (p >= 0) {
            const qsizetype from = line.lastIndexOf(u' ', p - 1) + 1;
            found.FPS = frameRate(line.mid(from, p - from));
        }
        if (line.contains(QStringLiteral("interlaced"), Qt::CaseInsensitive) && !line.contains(QStringLiteral("Not ")))
            found.Interlaced = true;
    }
    return found;
}

float readMeasuredDuration(const QStringList& lines, float rate)
{
    for (qsizetype i = lines.size() - 1; i >= 1; --i) {
        const qsizetype p = lines[i].lastIndexOf(QStringLiteral("time="));
        if (p < 0)
            continue;
        const float reached = timeCode(lines[i].mid(p + 5).section(u' ', 0, 0));
        if (reached < 0)
            return 0;
        return rate > 0 ? reached + 1 / rate : reached;
    }
    return 0;
}

void removeInvalidStreams(QList<streamEntry>& streams)
{
    for (qsizetype i = 0; i < streams.size();) {
        const streamEntry& s = streams[i];
        if (s.Type == streamType::video && (s.FPS > 250 || s.Width == 0 || s.Height == 0)) {
            debugLine(QStringLiteral("Removing invalid stream ") + QString::number(i));
            streams.removeAt(i);
        } else {
            ++i;
        }
    }
}

void setMpegBitRate(QList<streamEntry>& streams, qint64 fileSize, float duration)
{
    if (!(duration > 0))
        return;
    const double bytesPerSecond = nearest(static_cast<double>(fileSize) / duration);
    double rate = nearest(bytesPerSecond / 1000 * 8);
    for (const streamEntry& s : std::as_const(streams))
        if (s.Type == streamType::audio)
            rate -= s.bitRate;
    for (streamEntry& s : streams)
        if (s.Type == streamType::video) {
            // A duration the analyser misread (a time stamp jump makes it hours long) can leave less
            // than the audio's rates: the video's rate is then unknown, never negative.
            s.bitRate = static_cast<int32_t>(std::clamp<double>(rate, 0, std::numeric_limits<int32_t>::max()));
            return;
        }
}

bool isMpegFamily(const QString& myFile)
{
    static const QStringList family = {QStringLiteral("mpg"), QStringLiteral("vob"), QStringLiteral("mpeg"),
                                       QStringLiteral("m2p"), QStringLiteral("mpv"), QStringLiteral("m1v"),
                                       QStringLiteral("m2v"), QStringLiteral("m2ts")};
    return family.contains(QFileInfo(myFile).suffix().toLower());
}

} // namespace modAnalysis
