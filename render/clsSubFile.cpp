#include "render/clsSubFile.h"
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/clsTextFile.h"
#include "core/modConvert.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include "platform/codePage.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Parser states kept between lines. The SubRip parser starts from 0 and rests in 1 between
// entries; the SubStation Alpha parser is in 4 within the [Events] section and in 0 elsewhere; the
// SubViewer parser rests in the state it reaches after its entry's text.
enum ParserState : int32_t {
    subRipBetween = 1,
    subRipNumber = 2,
    subRipText = 3,
    ssaEvents = 4,
    subViewerBetween = 8,
    subViewerText = 10,
};

const QString lineBreak = QStringLiteral("\r\n");

// The run time's reading of a whole number (halves to the even one), when it fits in 32 bits.
std::optional<int32_t> wholeNumber(const QString& text)
{
    if (!IsNumeric(Variant(text)))
        return std::nullopt;
    const double value = nearest(CDbl(Variant(text)));
    // The negated form also turns NaN away, and the test must precede the cast, since casting a
    // double outside the range is undefined.
    if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// A time line of a SubViewer file, "00:00:01.50,00:00:04.00"; the separators may be any character.
const QRegularExpression& subViewerTimeLine()
{
    // Only the character before the hundredths is free; the colons and the comma are fixed. With
    // no end anchor, text after the second time is allowed.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}.[0-9]{2},[0-9]{2}:[0-9]{2}:[0-9]{2}.[0-9]{2}"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// Reads the file's trimmed lines, in the system code page, up to the first one that isWanted
// accepts and answers isFormat of it. A line found only at the end of the file answers no, and so
// does a file the text reader refuses.
template <class Wanted, class Format>
bool probeFile(const QString& fileName, Wanted isWanted, Format isFormat)
{
    clsTextFile file;
    if (!file.fileOpen(fileName, codePage::systemCodePage))
        return false;
    for (;;) {
        const QString line = modStrings::trimBlanks(file.readLine());
        if (file.fileEndReached())
            return false;
        if (isWanted(line))
            return isFormat(line);
    }
}

} // namespace

void clsSubFile::convertToFPS(float newFPS)
{
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Converting subtitle FPS from ") + localNumberText(FPS_) + QStringLiteral(" to ") +
                localNumberText(newFPS));
    if (FPS_ == 0)
        throw runTimeError(vbErrors::divisionByZero);
    const float factor = newFPS / FPS_;
    for (clsSubBlock& block : blocks_) {
        block.startFrame = toLong(static_cast<double>(factor) * block.startFrame);
        block.endFrame = toLong(static_cast<double>(factor) * block.endFrame);
    }
    FPS_ = newFPS;
}

void clsSubFile::convertFramesToTime()
{
    if (!frameBased_)
        return;
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Converting frame numbers to timestamps"));
    if (FPS_ == 0)
        throw runTimeError(vbErrors::divisionByZero);
    for (clsSubBlock& block : blocks_) {
        block.startTime = static_cast<float>(block.startFrame / static_cast<double>(FPS_));
        block.endTime = static_cast<float>(block.endFrame / static_cast<double>(FPS_));
    }
}

int32_t clsSubFile::fixOverlaps(bool fixTimes)
{
    int32_t count = 0;
    float latestEnd = -1.0f;
    for (clsSubBlock& block : blocks_) {
        if (block.startTime < latestEnd) {
            ++count;
            if (fixTimes)
                block.startTime = static_cast<float>(latestEnd + 0.01);
        }
        // An entry wholly inside an earlier one ends with that one, and every entry lasts at least
        // as long as fixShorts makes it; so no entry starts while one before it still shows.
        latestEnd = std::max({latestEnd, block.endTime, static_cast<float>(block.startTime + 0.01)});
    }
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Found %1 timestamp overlaps. Fixing enabled: %2")
                    .arg(count)
                    .arg(Variant(fixTimes).toText()));
    return count;
}

void clsSubFile::sortByStart()
{
    std::stable_sort(blocks_.begin(), blocks_.end(),
                     [](const clsSubBlock& a, const clsSubBlock& b) { return a.startTime < b.startTime; });
}

int32_t clsSubFile::fitToLength(float seconds)
{
    const auto late = std::remove_if(blocks_.begin(), blocks_.end(),
                                     [seconds](const clsSubBlock& block) { return block.startTime >= seconds; });
    const auto count = static_cast<int32_t>(blocks_.end() - late);
    blocks_.erase(late, blocks_.end());
    for (clsSubBlock& block : blocks_)
        block.endTime = std::min(block.endTime, seconds);
    return count;
}

int32_t clsSubFile::fixShorts(bool fixTimes)
{
    int32_t count = 0;
    for (clsSubBlock& block : blocks_) {
        if (block.endTime - block.startTime < 0.01) {
            ++count;
            if (fixTimes)
                block.endTime = static_cast<float>(block.startTime + 0.01);
        }
    }
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Found %1 short timestamps. Fixing enabled: %2")
                    .arg(count)
                    .arg(Variant(fixTimes).toText()));
    return count;
}

// The index counts from 0. The reference points into blocks_, so it must not be used after
// closeFile or another openFrom, which clear the list.
clsSubBlock& clsSubFile::getBlock(int32_t index)
{
    if (index < 0 || index >= blockCount())
        throw runTimeError(vbErrors::subscriptOutOfRange);
    return blocks_[static_cast<size_t>(index)];
}

bool clsSubFile::openFrom(const QString& fileName, int32_t codePage)
{
    struct Format {
        const QString& name;
        bool frameBased;
        bool (*probe)(const QString&);
        bool (clsSubFile::*parseLine)(const QString&);
    };
    const Format formats[] = {
        {subtitleFormatName::SubRip, false, &clsSubFile::isSubRip, &clsSubFile::parseSubRipLine},
        {subtitleFormatName::SubStationAlpha, false, &clsSubFile::isSubStationAlpha, &clsSubFile::parseSSALine},
        {subtitleFormatName::MicroDVD, true, &clsSubFile::isMicroDVD, &clsSubFile::parseMicroDVDLine},
        {subtitleFormatName::SubViewer, false, &clsSubFile::isSubViewer, &clsSubFile::parseSubViewerLine},
    };

    debugLine(clsDebug::SUBTITLE, QStringLiteral("Loading subtitle from ") + fileName);
    closeFile();
    const QString unreadable = modUtil::unreadableFileReason(fileName);
    if (!unreadable.isEmpty()) {
        debugLine(clsDebug::SUBTITLE, unreadable);
        frmDialog::Display(unreadable, 33);
        return false;
    }
    const Format* found = nullptr;
    for (const Format& format : formats) {
        if (format.probe(fileName)) {
            found = &format;
            break;
        }
    }
    if (!found)
        return false;
    fileFormat_ = found->name;
    frameBased_ = found->frameBased;
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Format is ") + fileFormat_);

    clsTextFile file;
    if (!file.fileOpen(fileName, codePage))
        return false;
    int32_t lineNumber = 0;
    do {
        ++lineNumber;
        if (!(this->*found->parseLine)(modStrings::trimBlanks(file.readLine()))) {
            unreadLine_ = lineNumber;
            return false;
        }
    } while (!file.fileEndReached());

    stripTags();
    wrapLongLines(40);
    fileName_ = fileName;
    if (codePage == -1)
        codePage_ = file.codePage();
    return true;
}

QString clsSubFile::unreadLineText() const
{
    if (unreadLine_ == 0)
        return {};
    return QStringLiteral(" Line %1 is no entry of a %2 file.").arg(unreadLine_).arg(fileFormat_);
}

void clsSubFile::closeFile()
{
    fileFormat_.clear();
    fileName_.clear();
    parserState_ = 0;
    unreadLine_ = 0;
    ssaFields_ = {};
    blocks_.clear();
}

void clsSubFile::wrapLongLines(int maxLen)
{
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Attempting to fix long subtitle line lengths"));
    for (clsSubBlock& block : blocks_) {
        QString text = block.Text;
        text.remove(u'\n');
        QStringList wrapped;
        for (const QString& line : text.split(u'\r')) {
            // The break goes at the first blank from position maxLen (1-based) of what is left.
            qsizetype from = 0;
            while (line.size() - from > maxLen) {
                const qsizetype blank = line.indexOf(u' ', from + maxLen - 1);
                if (blank < 0)
                    break;
                wrapped << line.mid(from, blank - from);
                from = blank + 1;
            }
            wrapped << line.mid(from);
        }
        block.Text = wrapped.join(lineBreak);
    }
}

void clsSubFile::stripTags()
{
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Stripping tags from subtitle"));
    for (clsSubBlock& block : blocks_) {
        block.stripHTML();
        block.stripRTF();
    }
}

void clsSubFile::addBlock()
{
    blocks_.emplace_back();
}

bool clsSubFile::addTimedBlock(const QString& start, const QString& end)
{
    addBlock();
    clsSubBlock& block = blocks_.back();
    block.startTime = parseTimestamp(start);
    block.endTime = parseTimestamp(end);
    return block.startTime != -1 && block.endTime != -1;
}

// Needs an entry in blocks_; the parsers call it in their text states, which they enter after
// addBlock. The empty test keeps a break from preceding the first line.
void clsSubFile::appendLine(const QString& line)
{
    QString& text = blocks_.back().Text;
    if (text.isEmpty())
        text = line;
    else
        text += lineBreak + line;
}

bool clsSubFile::parseSubViewerLine(const QString& line)
{
    if (subViewerTimeLine().match(line).hasMatch()) {
        if (!addTimedBlock(line.mid(0, 11), line.mid(12, 11)))
            return false;
        parserState_ = subViewerText;
    } else if (parserState_ == subViewerText) {
        if (line.isEmpty())
            parserState_ = subViewerBetween;
        else
            appendLine(QString(line).replace(QStringLiteral("[br]"), lineBreak));
    }
    return true;
}

bool clsSubFile::parseMicroDVDLine(const QString& line)
{
    if (line.isEmpty())
        return true;
    // "{start}{end}text"; the text may hold braces of its own.
    static const QRegularExpression frameLine(QStringLiteral("^\\{([^}]*)\\}\\{([^}]*)\\}(.*)$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch parts = frameLine.match(line);
    if (!parts.hasMatch())
        return false;
    if (parts.captured(1) == u"1" && parts.captured(2) == u"1") {
        FPS_ = static_cast<float>(Val(parts.captured(3)));
        return true;
    }
    addBlock();
    const std::optional<int32_t> start = wholeNumber(parts.captured(1));
    const std::optional<int32_t> end = wholeNumber(parts.captured(2));
    if (!start || !end)
        return false;
    clsSubBlock& block = blocks_.back();
    block.startFrame = *start;
    block.endFrame = *end;
    // Style codes, such as {y:i} or {c:$0000FF} for the entry or for one of its lines, are left out.
    static const QRegularExpression styleCode(QStringLiteral("\\{[A-Za-z]:[^}]*\\}"));
    block.Text = parts.captured(3).remove(styleCode).replace(u'|', lineBreak);
    return true;
}

bool clsSubFile::parseSSALine(const QString& line)
{
    if (line.startsWith(u'[')) {
        parserState_ = line.compare(QStringLiteral("[events]"), Qt::CaseInsensitive) == 0 ? ssaEvents : 0;
        return true;
    }
    // The events' Format line names their fields; Text is always the last. One that does not name
    // the three read here leaves the usual order.
    if (parserState_ == ssaEvents && line.startsWith(QStringLiteral("format:"), Qt::CaseInsensitive)) {
        QStringList names = line.mid(7).toLower().split(u',');
        for (QString& name : names)
            name = name.trimmed();
        const qsizetype start = names.indexOf(u"start"), end = names.indexOf(u"end"), text = names.indexOf(u"text");
        if (start >= 0 && end >= 0 && text == names.size() - 1)
            ssaFields_ = {int32_t(start), int32_t(end), int32_t(text)};
        return true;
    }
    // Only dialogue lines are shown: comments and every other line are left out.
    static const QString dialogue = QStringLiteral("dialogue:");
    if (!line.startsWith(dialogue, Qt::CaseInsensitive))
        return true;
    const QString fields = line.mid(dialogue.size());
    const QStringList values = fields.split(u',');
    if (values.size() <= ssaFields_.text) {
        // The dialogue's block is begun all the same, as one whose times cannot be read is.
        addBlock();
        return false;
    }
    if (!addTimedBlock(values[ssaFields_.start], values[ssaFields_.end]))
        return false;
    qsizetype textComma = -1;
    for (int32_t i = 0; i < ssaFields_.text; ++i)
        textComma = fields.indexOf(u',', textComma + 1);
    // \N and \n break the line, \h is a blank at which it never breaks.
    blocks_.back().Text = fields.mid(textComma + 1)
                              .replace(QStringLiteral("\\N"), lineBreak, Qt::CaseInsensitive)
                              .replace(QStringLiteral("\\h"), QString(QChar(0x00A0)));
    return true;
}

bool clsSubFile::parseSubRipLine(const QString& line)
{
    // A time line starts an entry in any state, so that an entry whose number is missing, is no
    // number, or follows the text before it without an empty line is not lost.
    const std::pair<QString, QString> times = subRipTimeTexts(line);
    const bool timeLine = parseTimestamp(times.first) != -1 && parseTimestamp(times.second) != -1;
    switch (parserState_) {
    case subRipNumber:
        if (line.isEmpty())
            return true;
        if (!addTimedBlock(times.first, times.second))
            return false;
        parserState_ = subRipText;
        return true;
    case subRipText:
        if (timeLine) {
            // The number just before it, taken for text, was the new entry's.
            QString& text = blocks_.back().Text;
            const qsizetype lastLine = text.lastIndexOf(lineBreak);
            if (IsNumeric(Variant(text.mid(lastLine < 0 ? 0 : lastLine + lineBreak.size()))))
                text.truncate(lastLine < 0 ? 0 : lastLine);
            addTimedBlock(times.first, times.second);
        } else if (line.isEmpty()) {
            parserState_ = subRipBetween;
        } else {
            appendLine(line);
        }
        return true;
    default:
        if (timeLine) {
            addTimedBlock(times.first, times.second);
            parserState_ = subRipText;
        } else if (IsNumeric(Variant(line))) {
            parserState_ = subRipNumber;
        }
        return true;
    }
}

std::pair<QString, QString> clsSubFile::subRipTimeTexts(const QString& line)
{
    static const QString arrow = QStringLiteral("-->");
    const qsizetype at = line.indexOf(arrow);
    if (at < 0)
        return {line, QString()};
    // Coordinates may follow the end time.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return {line.left(at).trimmed(), line.mid(at + arrow.size()).trimmed().section(blanks, 0, 0)};
}

bool clsSubFile::isSubRipTimeLine(const QString& line)
{
    const std::pair<QString, QString> times = subRipTimeTexts(line);
    return parseTimestamp(times.first) != -1 && parseTimestamp(times.second) != -1;
}

float clsSubFile::parseTimestamp(const QString& text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return -1;
    // The whole seconds run up to the separator before the fraction, whatever character it is.
    qsizetype separator = 0;
    while (separator < parts[2].size() && (parts[2][separator].isDigit() || parts[2][separator] == u' '))
        ++separator;
    const std::optional<int32_t> hours = wholeNumber(parts[0]);
    const std::optional<int32_t> minutes = wholeNumber(parts[1]);
    const std::optional<int32_t> seconds = wholeNumber(parts[2].left(separator));
    if (!hours || !minutes || !seconds)
        return -1;
    const int64_t whole = int64_t{*hours} * 3600 + int64_t{*minutes} * 60 + *seconds;
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return -1;
    // The fraction's digits are those of a decimal fraction: "5" is 0.5 s, "050" 0.05 s.
    const QString fraction = modStrings::trimBlanks(parts[2].mid(separator + 1));
    if (fraction.isEmpty())
        return -1;
    for (const QChar c : fraction)
        if (c < u'0' || c > u'9')
            return -1;
    return static_cast<float>(whole + (QStringLiteral("0.") + fraction).toDouble());
}

bool clsSubFile::isSubViewer(const QString& fileName)
{
    return probeFile(
        fileName, [](const QString& line) { return subViewerTimeLine().match(line).hasMatch(); },
        [](const QString&) { return true; });
}

bool clsSubFile::isMicroDVD(const QString& fileName)
{
    static const QRegularExpression frameLine(QStringLiteral("^\\{[0-9]*\\}\\{[0-9]*\\}[\\s]*"));
    return probeFile(
        fileName, [](const QString& line) { return frameLine.match(line).hasMatch(); },
        [](const QString&) { return true; });
}

bool clsSubFile::isSubRip(const QString& fileName)
{
    return probeFile(
        fileName, [](const QString& line) { return !line.isEmpty(); },
        [](const QString& line) { return IsNumeric(Variant(line)) || isSubRipTimeLine(line); });
}

bool clsSubFile::isSubStationAlpha(const QString& fileName)
{
    // A UTF-8 byte-order mark that was decoded as text of the system code page, before the head.
    static const QString markAsText = decodeBytes(QByteArray("\xEF\xBB\xBF"), codePage::systemCodePage).toLower();
    return probeFile(
        fileName, [](const QString& line) { return !line.isEmpty() && !line.startsWith(u';'); },
        [](const QString& line) {
            // The mark was lower-cased as well, so both comparisons ignore case.
            const QString head = line.toLower();
            return head == u"[script info]" || head == markAsText + QStringLiteral("[script info]");
        });
}
