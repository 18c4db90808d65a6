#pragma once
#include "render/clsSubBlock.h"
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// The names of the text subtitle formats, as fileFormat reports them.
namespace subtitleFormatName {
inline const QString SubRip = QStringLiteral("SubRip");
inline const QString SubStationAlpha = QStringLiteral("SubStation Alpha");
inline const QString MicroDVD = QStringLiteral("MicroDVD");
inline const QString SubViewer = QStringLiteral("SubViewer");
}

// A text subtitle file (SubRip, SubStation Alpha, MicroDVD or SubViewer) read into its entries, with
// the conversions and repairs the encoding run applies before the entries are rendered.
class clsSubFile {
public:
    // The code page the file was decoded with; recorded only by a read with -1 (detection).
    int32_t codePage() const { return codePage_; }
    const QString& fileName() const { return fileName_; }
    const QString& fileFormat() const { return fileFormat_; }
    bool frameBased() const { return frameBased_; }
    int32_t blockCount() const { return static_cast<int32_t>(blocks_.size()); }
    float FPS() const { return FPS_; }
    void setFPS(float value) { FPS_ = value; }

    // Scales every frame number by newFPS / FPS. An FPS of 0 raises division by zero (11), a frame
    // that no longer fits in 32 bits overflow (6).
    void convertToFPS(float newFPS);
    // For a frame-based file, every entry's times from its frames. An FPS of 0 raises error 11.
    void convertFramesToTime();
    // The number of entries that start before an earlier entry ends (an entry lasting at least
    // 0.01 s); with fixTimes each such start moves to the latest of those ends + 0.01 s, so that
    // after fixShorts no entry starts while an earlier one shows. Needs the entries in time order.
    int32_t fixOverlaps(bool fixTimes);
    // Puts the entries in the order of their start times; those that start together stay in file order.
    void sortByStart();
    // Leaves out the entries that start at or after seconds and ends the others by then; the
    // number left out.
    int32_t fitToLength(float seconds);
    // The number of entries shorter than 0.01 s; with fixTimes each is lengthened to 0.01 s.
    int32_t fixShorts(bool fixTimes);
    // The entry at the 0-based index; outside the list raises subscript out of range (9).
    clsSubBlock& getBlock(int32_t index);

    // Finds the format and reads every entry, decoding with codePage (-1: the text reader detects
    // it). False when no format is found, the file does not open, or a line does not parse; the
    // entries read up to then stay. Errors of the text reader (a missing file, a code page that
    // cannot decode) come out unchanged.
    bool openFrom(const QString& fileName, int32_t codePage);
    // For the messages of a file that did not read whole: " Line <n> is no entry of a <format>
    // file." when line n (from 1) stopped the last openFrom, else empty.
    QString unreadLineText() const;
    // Drops the entries and the format; FPS, frameBased and codePage stay.
    void closeFile();

private:
    void wrapLongLines(int maxLen);
    void stripTags();
    void addBlock();
    // A new block from the texts of its two times; false when either is no time.
    bool addTimedBlock(const QString& start, const QString& end);
    // Each parser takes one trimmed line and answers false when it makes the file unreadable.
    bool parseSubViewerLine(const QString& line);
    bool parseMicroDVDLine(const QString& line);
    bool parseSSALine(const QString& line);
    bool parseSubRipLine(const QString& line);
    // The start and end texts of a SubRip time line, "00:00:01,500 --> 00:00:04,000"; a line
    // without the arrow gives itself and an empty end.
    static std::pair<QString, QString> subRipTimeTexts(const QString& line);
    static bool isSubRipTimeLine(const QString& line);
    // "h:m:s,fff" (any separator before the fraction) in seconds, or -1.
    static float parseTimestamp(const QString& text);
    static bool isSubViewer(const QString& fileName);
    static bool isMicroDVD(const QString& fileName);
    static bool isSubRip(const QString& fileName);
    static bool isSubStationAlpha(const QString& fileName);

    void appendLine(const QString& line);

    QString fileName_;
    QString fileFormat_;
    float FPS_ = 0;
    bool frameBased_ = false;
    int32_t codePage_ = 0;
    int32_t parserState_ = 0;
    int32_t unreadLine_ = 0; // the line that stopped the last openFrom, from 1; 0 when none did
    // The 0-based places of a SubStation Alpha dialogue's start, end and text among its fields.
    struct {
        int32_t start = 1;
        int32_t end = 2;
        int32_t text = 9;
    } ssaFields_;
    std::vector<clsSubBlock> blocks_; // in file order until sortByStart; the last one is the block being filled
};
