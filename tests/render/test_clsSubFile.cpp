/*
 * Feeds subtitle text in four formats to clsSubFile and checks the format name, the return value
 * and the entries that come out. It then checks the steps that rework those entries: frame rates,
 * times, overlaps, short entries, sorting and cutting to a length. Input comes from fixture files
 * or from bytes that Read writes into a temporary folder and parses in its constructor. A false
 * return does not mean an empty list, so many tests check the result and the number of entries
 * apart. One test swaps the global logs and the default locale for its own, and must put them back
 * before it asserts.
 */
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "render/clsSubFile.h"
#include "support/testSupport.h"
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testSupport::TempFolder;

namespace {

// The path is joined as plain text, so sourceDir has to end with a slash.
QString fixture(const char* name) { return testSupport::sourceDir() + "tests/render/fixtures/" + name; }

// Writes the bytes as a file in the folder and reads it with the code page.
struct Read {
    // Kept as a member, and before sub, so that the file lives as long as the object that read it.
    // Two tests open a file in this folder again after the constructor is done.
    TempFolder folder;
    clsSubFile sub;
    // Holds what openFrom returned. When it is false, sub may still hold entries, and even a
    // format name.
    bool ok = false;

    // A code page of -1 asks for detection. openFrom can throw clsError from here; the exception
    // then leaves the constructor, so the test has to place the declaration itself inside its try
    // block.
    explicit Read(const QByteArray& bytes, int32_t codePage = -1)
    {
        testSupport::writeBytes(folder.file("sub.txt"), bytes);
        ok = sub.openFrom(folder.file("sub.txt"), codePage);
    }
};

// A SubRip file with one entry per (time line, text).
QByteArray subRip(const std::vector<std::pair<const char*, const char*>>& entries)
{
    QByteArray bytes;
    // Numbers run from 1. The pair ("T", "x") becomes the four lines "1", "T", "x" and an empty
    // one, each ended by CR LF. The empty line ends the entry, so a text that holds an empty line
    // would be cut there.
    int number = 1;
    for (const auto& [times, text] : entries)
        bytes += QByteArray::number(number++) + "\r\n" + times + "\r\n" + text + "\r\n\r\n";
    return bytes;
}

// getBlock throws for an index outside the list, so assert blockCount first where a wrong count is
// possible. The times are floats and are compared with the small tolerance of EXPECT_FLOAT_EQ.
void expectBlock(clsSubFile& sub, int index, float start, float end, const QString& text)
{
    // The failure message would otherwise point at this helper without telling which entry was
    // wrong.
    SCOPED_TRACE(index);
    const clsSubBlock& block = sub.getBlock(index);
    EXPECT_FLOAT_EQ(block.startTime, start);
    EXPECT_FLOAT_EQ(block.endTime, end);
    EXPECT_EQ(block.Text, text);
}

} // namespace

TEST(clsSubFile, readsSubRipFixture)
{
    clsSubFile sub;
    ASSERT_TRUE(sub.openFrom(fixture("subrip.srt"), -1));
    EXPECT_EQ(sub.fileFormat(), "SubRip");
    EXPECT_FALSE(sub.frameBased());
    EXPECT_EQ(sub.fileName(), fixture("subrip.srt"));
    // 65001 is the Windows number for UTF-8. It was found by detection, as the call passed -1.
    EXPECT_EQ(sub.codePage(), 65001);
    ASSERT_EQ(sub.blockCount(), 3);
    expectBlock(sub, 0, 1.5f, 4.0f, "Hello there");
    // Lines of one entry are joined with CR LF. The tests of the other formats expect the same for
    // their own break codes.
    expectBlock(sub, 1, 5.05f, 7.0f, "Two lines\r\nof text");
    // A number inside an entry's text is text.
    expectBlock(sub, 2, 62.003f, 63.25f, "42");
}

TEST(clsSubFile, readsSubStationAlphaFixture)
{
    clsSubFile sub;
    ASSERT_TRUE(sub.openFrom(fixture("substation.ssa"), -1));
    EXPECT_EQ(sub.fileFormat(), "SubStation Alpha");
    EXPECT_FALSE(sub.frameBased());
    ASSERT_EQ(sub.blockCount(), 2);
    expectBlock(sub, 0, 1.5f, 4.0f, "Hello, world");
    // The comment after it is no part of its text.
    expectBlock(sub, 1, 5.0f, 6.25f, "First\r\nsecond\r\nthird");
}

TEST(clsSubFile, readsMicroDVDFixture)
{
    clsSubFile sub;
    ASSERT_TRUE(sub.openFrom(fixture("microdvd.sub"), -1));
    EXPECT_EQ(sub.fileFormat(), "MicroDVD");
    EXPECT_TRUE(sub.frameBased());
    // The rate is read from the file too: readsFrameLines shows a {1}{1} line that sets it and
    // adds no entry.
    EXPECT_FLOAT_EQ(sub.FPS(), 23.976f);
    ASSERT_EQ(sub.blockCount(), 3);
    // Entries of a frame-based file are checked by their frame numbers, since times come only with
    // convertFramesToTime.
    const int frames[][2] = {{0, 25}, {50, 100}, {120, 150}};
    const char* texts[] = {"One\r\nTwo", "Third entry", "Last"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sub.getBlock(i).startFrame, frames[i][0]);
        EXPECT_EQ(sub.getBlock(i).endFrame, frames[i][1]);
        EXPECT_EQ(sub.getBlock(i).Text, texts[i]);
    }
}

TEST(clsSubFile, readsSubViewerFixture)
{
    clsSubFile sub;
    ASSERT_TRUE(sub.openFrom(fixture("subviewer.sub"), -1));
    EXPECT_EQ(sub.fileFormat(), "SubViewer");
    EXPECT_FALSE(sub.frameBased());
    ASSERT_EQ(sub.blockCount(), 2);
    expectBlock(sub, 0, 1.5f, 4.0f, "Hello\r\nworld");
    // Only the lower-case break code is a line break.
    expectBlock(sub, 1, 5.0f, 7.1f, "Second[BR]entry");
}

// The two sides of the arrow are parsed apart. A side that cannot be read gets -1 while the other
// keeps its time, the entry stays in the list, and openFrom returns false. Without an arrow, or
// without fractions, both sides are -1.
TEST(clsSubFile, readsTimeLinesOnEitherSideOfTheArrow)
{
    struct Case {
        const char* line;
        bool ok;
        float start, end;
    };
    // Digits after the separator are a decimal fraction, not a count of milliseconds: ",5" is 0.5
    // and ",050" is 0.05. So "01:02:03,004" gives 3600 + 120 + 3 + 0.004 = 3723.004.
    const Case cases[] = {
        {"00:00:01,500 --> 00:00:04,000", true, 1.5f, 4.0f},
        {"00:00:01,050 --> 00:00:02,000", true, 1.05f, 2.0f},
        {"01:02:03,004 --> 01:02:04,5", true, 3723.004f, 3724.5f},
        {"00:00:01.500 --> 00:00:04.000", true, 1.5f, 4.0f},
        {"00:00:01,500-->00:00:04,000", true, 1.5f, 4.0f},
        // Fields of one digit, and coordinates after the end.
        {"0:00:01,500 --> 0:00:04,000", true, 1.5f, 4.0f},
        {"0:0:1,5 --> 0:0:4,25", true, 1.5f, 4.25f},
        {"00:00:01,500 --> 00:00:04,000  X1:100 X2:600 Y1:20 Y2:80", true, 1.5f, 4.0f},
        {"00:00:01,500 --> 00:00:0", false, 1.5f, -1.0f},
        {"00:0x:01,500 --> 00:00:04,000", false, -1.0f, 4.0f},
        {"00:00:01,5x0 --> 00:00:04,000", false, -1.0f, 4.0f},
        {"00:00:01 --> 00:00:04", false, -1.0f, -1.0f},
        {"00:00:01,500 00:00:04,000", false, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Read r(subRip({{c.line, "text"}}));
        EXPECT_EQ(r.ok, c.ok);
        // Asserted even for the rows that fail, because the two checks below read entry 0 and
        // getBlock would throw on an empty list.
        ASSERT_EQ(r.sub.blockCount(), 1); // the failing entry stays
        EXPECT_FLOAT_EQ(r.sub.getBlock(0).startTime, c.start);
        EXPECT_FLOAT_EQ(r.sub.getBlock(0).endTime, c.end);
    }
}

// Careless files: every entry is kept, with its own text, whatever is wrong with its number or the
// lines around it.
TEST(clsSubFile, aTimeLineStartsAnEntryWithOrWithoutItsNumber)
{
    const char* const one = "00:00:01,000 --> 00:00:02,000";
    const char* const two = "00:00:03,000 --> 00:00:04,000";
    // A line with a number belongs to the next entry when a time line follows it: "One", "2" and a
    // time line give the text "One", without the 2. In readsSubRipFixture a number with no time
    // line after it is kept as text. The word "zwei" after an empty line lies outside the first
    // entry, so it is in neither text.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"numbered", QByteArray("1\n") + one + "\nOne\n\n2\n" + two + "\nTwo\n"},
        {"no numbers", QByteArray(one) + "\nOne\n\n" + two + "\nTwo\n"},
        {"second number missing", QByteArray("1\n") + one + "\nOne\n\n" + two + "\nTwo\n"},
        {"second number no number", QByteArray("1\n") + one + "\nOne\n\nzwei\n" + two + "\nTwo\n"},
        {"no empty line between", QByteArray("1\n") + one + "\nOne\n2\n" + two + "\nTwo\n"},
        {"no empty line, no number", QByteArray("1\n") + one + "\nOne\n" + two + "\nTwo\n"},
        {"CR line ends", QByteArray("1\r") + one + "\rOne\r\r2\r" + two + "\rTwo\r"},
        {"mixed line ends", QByteArray("1\n") + one + "\r\nOne\r\n\r\n2\r" + two + "\nTwo\r\n"},
        {"byte-order mark", QByteArray("\xEF\xBB\xBF" "1\r\n") + one + "\r\nOne\r\n\r\n2\r\n" + two + "\r\nTwo\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read r(c.bytes);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.sub.fileFormat(), "SubRip");
        ASSERT_EQ(r.sub.blockCount(), 2);
        expectBlock(r.sub, 0, 1, 2, "One");
        expectBlock(r.sub, 1, 3, 4, "Two");
    }
}

// Finding the format and reading the entries are two steps with two results. "junk" before a frame
// line still gives "MicroDVD", yet the read returns false, so format and ok are separate columns.
TEST(clsSubFile, probesFormatsInOrder)
{
    struct Case {
        const char* name;
        // A QByteArray carries its length, so the binary row can keep its zero bytes; a plain C
        // string would end at the first one.
        QByteArray bytes;
        const char* format; // empty: no format
        bool ok;
    };
    // The line that gives a format away needs another line after it. "{0}{25}x" with two line ends
    // is recognised, but after "junk" and with a single line end it is the last line and is not.
    // The same holds for the script head and for the SubViewer time line.
    const Case cases[] = {
        {"entry number first", "\r\n  1  \r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n", "SubRip", true},
        {"only a number", "\r\n1\r\n", "", false},
        {"number on the last line", "\r\n\r\n7", "", false},
        {"text before the number", "hello\r\n1\r\n00:00:01,000 --> 00:00:02,000\r\n", "", false},
        {"head in capitals", "[SCRIPT INFO]\r\n\r\n", "SubStation Alpha", true},
        {"comment before the head", "\r\n; comment\r\n[script info]\r\n\r\n", "SubStation Alpha", true},
        {"head as the last line", "; comment\r\n[Script Info]", "", false},
        {"head after other text", "Title: x\r\n[Script Info]\r\n\r\n", "", false},
        {"byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF[Script Info]\r\n\r\n", "SubStation Alpha", true},
        {"frame line", "{0}{25}x\r\n\r\n", "MicroDVD", true},
        {"frame line after other text", "junk\r\n{0}{25}x\r\n\r\n", "MicroDVD", false},
        {"empty frame numbers", "{}{}\r\n\r\n", "MicroDVD", false},
        {"frame line last", "junk\r\n{0}{25}x\r\n", "", false},
        {"frame line after blanks", "   {0}{25}x\r\n\r\n", "MicroDVD", true},
        {"time line", "[INFORMATION]\r\n00:00:01.50,00:00:04.00\r\nx\r\n", "SubViewer", true},
        {"time line, any separators", "00:00:01x50,00:00:04;00\r\nx\r\n", "SubViewer", true},
        {"time line last", "00:00:01.50,00:00:04.00\r\n", "", false},
        {"empty file", "", "", false},
        {"binary", QByteArray("\x00\x01\xFF\xFE\x00\r\n\x80", 8), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r(c.bytes);
        EXPECT_EQ(r.sub.fileFormat(), c.format);
        EXPECT_EQ(r.ok, c.ok);
    }
}

TEST(clsSubFile, readsSubRipEntries)
{
    // Entries run to the next empty line; the last may end with the file.
    Read r("1\r\n00:00:01,000 --> 00:00:02,000\r\na\r\n\r\n\r\n2\r\n\r\n00:00:03,000 --> 00:00:04,000\r\nb\r\n"
           "c\r\n\r\nnot a number\r\n3\r\n00:00:05,000 --> 00:00:06,000\r\n");
    // The read succeeds although a line of plain words stands between two entries and an empty
    // line separates the number 2 from its time line. Such lines are skipped while no entry is
    // open.
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.sub.blockCount(), 3);
    expectBlock(r.sub, 0, 1, 2, "a");
    expectBlock(r.sub, 1, 3, 4, "b\r\nc");
    // A time line that ends the file still makes an entry, with empty text.
    expectBlock(r.sub, 2, 5, 6, "");
}

TEST(clsSubFile, readsDialogueLines)
{
    struct Case {
        const char* lines;
        bool ok;
        int blocks;
        float start;
        const char* text;
    };
    // Without a Format line the text is what follows the ninth comma, so the comma in "Hello,
    // world" does not split it. With "Layer, Start, End, Text" it follows the third. A Format line
    // whose last field is not Text is not followed: the row ending in "Text, Style" gives "x" by
    // the default order, where its own order would have given "Default". A line with too few
    // fields fails but still adds an entry. The large hour count gives 999999 x 3600 = 3599996400
    // seconds, above 2147483647.
    const Case cases[] = {
        {"Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,Hello, world", true, 1, 1.5f, "Hello, world"},
        {"DIALOGUE: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,a\\Nb\\nc", true, 1, 1.5f, "a\r\nb\r\nc"},
        {"Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,a\\hb", true, 1, 1.5f, "a\u00A0b"},
        {"Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,", true, 1, 1.5f, ""},
        {"Dialogue:0,0:00:01.50,0:00:04.00,Default,,0,0,0,,x", true, 1, 1.5f, "x"},
        {"Dialogue: 0,00:00:01.50,0:00:04.00,Nonesuch,,0,0,0,,x", true, 1, 1.5f, "x"},
        // Only dialogue lines are text: not the lines after one, nor comments.
        {"Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,\r\nnext", true, 1, 1.5f, ""},
        {"Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,x\r\nComment: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,hidden\r\n"
         "\r\n[Fonts]\r\nfontname: a.ttf",
         true, 1, 1.5f, "x"},
        {"Comment: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,hidden", true, 0, 0, ""},
        // The Format line of the events gives the fields' order; the styles' Format line does not.
        {"Format: Start, End, Layer, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
         "Dialogue: 0:00:01.50,0:00:04.00,0,Default,,0,0,0,,a, b",
         true, 1, 1.5f, "a, b"},
        {"Format: Layer, Start, End, Text\r\nDialogue: 0,0:00:01.50,0:00:04.00,a, b", true, 1, 1.5f, "a, b"},
        {"[V4+ Styles]\r\nFormat: Name, Start, End, Text\r\n[Events]\r\nDialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,x", true,
         1, 1.5f, "x"},
        {"Format: Layer, Start, End, Text, Style\r\nDialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0,,x", true, 1, 1.5f, "x"},
        {"Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0,0,0", false, 1, 0, ""},
        {"Dialogue: 0,0:00:01,0:00:04.00,Default,,0,0,0,,x", false, 1, 0, ""},
        // Hours that overflow a 32-bit count of seconds.
        {"Dialogue: 0,999999:00:00.00,0:00:04.00,Default,,0,0,0,,x", false, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The rows land in the [Events] section. A row that opens the styles section has to open
        // [Events] again before its dialogue line.
        Read r(QByteArray("[Script Info]\r\n[Events]\r\n") + c.lines + "\r\n");
        EXPECT_EQ(r.ok, c.ok);
        ASSERT_EQ(r.sub.blockCount(), c.blocks);
        // A row without entries must not reach getBlock(0), which would throw. For a row that
        // fails, the count is checked but not the contents of the entry.
        if (c.blocks && c.ok) {
            EXPECT_FLOAT_EQ(r.sub.getBlock(0).startTime, c.start);
            EXPECT_EQ(r.sub.getBlock(0).Text, QString::fromUtf8(c.text));
        }
    }
}

TEST(clsSubFile, readsFrameLines)
{
    struct Case {
        const char* line;
        bool ok;
        // Entries added by the line under test. If both pairs of braces are there but a number is
        // bad or too large for an int, the entry is added and the read fails. If a brace is
        // absent, as in "{0}25}a", nothing is added.
        int blocks;
        int start, end;
        const char* text;
        float fps;
    };
    // The frame pair must be written exactly {1}{1} to mean a frame rate. "{01}{1}25" has the same
    // numbers but is an ordinary entry with the text "25". A {1}{1} line without a value is
    // accepted and leaves the rate at 0.
    const Case cases[] = {
        {"{0}{25}One|Two", true, 1, 0, 25, "One\r\nTwo", 0},
        {"{1}{1}23.976", true, 0, 0, 0, "", 23.976f},
        {"{1}{1}25", true, 0, 0, 0, "", 25},
        {"{1}{1}", true, 0, 0, 0, "", 0},
        {"{01}{1}25", true, 1, 1, 1, "25", 0},
        {"{ 7 }{ 9 }x", true, 1, 7, 9, "x", 0},
        // Style codes are left out; other braces are text.
        {"{0}{25}{y:i}Styled", true, 1, 0, 25, "Styled", 0},
        {"{0}{25}{Y:b}One|{c:$0000FF}{f:Arial}Two", true, 1, 0, 25, "One\r\nTwo", 0},
        {"{0}{25}a}b {c}", true, 1, 0, 25, "a}b {c}", 0},
        {"{0}25}a", false, 0, 0, 0, "", 0},
        {"{x}{25}a", false, 1, 0, 0, "", 0},
        {"{0}{99999999999}a", false, 1, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The fixed first line lets the probe recognise MicroDVD whatever the row holds. The entry
        // under test is therefore number 1, and the count is one higher than the row says.
        Read r(QByteArray("{0}{1}first\r\n") + c.line + "\r\n\r\n");
        ASSERT_EQ(r.sub.fileFormat(), "MicroDVD");
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_FLOAT_EQ(r.sub.FPS(), c.fps);
        ASSERT_EQ(r.sub.blockCount(), 1 + c.blocks);
        if (c.blocks && c.ok) {
            EXPECT_EQ(r.sub.getBlock(1).startFrame, c.start);
            EXPECT_EQ(r.sub.getBlock(1).endFrame, c.end);
            EXPECT_EQ(r.sub.getBlock(1).Text, c.text);
        }
    }
}

TEST(clsSubFile, readsSubViewerEntries)
{
    // Text before the first time line is ignored; a time line starts a new entry in any state.
    Read r("[SUBTITLE]\r\nignored\r\n00:00:01,50,00:00:04,00\r\na[br]b\r\n00:00:05.00,00:00:06.00\r\nc\r\n\r\n"
           "d\r\n00:00:07:00,00:00:08.00\r\n\r\n");
    // The read fails as a whole, yet the three time lines have made three entries. The third is
    // counted, but its times are not checked.
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.sub.blockCount(), 3);
    expectBlock(r.sub, 0, 1.5f, 4.0f, "a\r\nb");
    expectBlock(r.sub, 1, 5.0f, 6.0f, "c");
}

// stripHTML removes "<...>" groups and stripRTF removes groups that begin with "{\". Each leaves
// the other kind alone, and a group that is never closed stays as text.
TEST(clsSubBlock, stripsTags)
{
    struct Case {
        const char* text;
        const char* withoutHTML;
        const char* withoutRTF;
    };
    // One pass is made and its result is not scanned again. In "<<a>b>" the first "<" has no
    // letter after it, so "<a>" is the tag, and the "<b>" that is left stays. In the same way
    // "{{\a}\b}" becomes "{\b}".
    const Case cases[] = {
        {"<i>Hello</i> {\\an8}World", "Hello {\\an8}World", "<i>Hello</i> World"},
        {"a > b } c", "a > b } c", "a > b } c"},
        // A "<" that begins no tag is text: one not followed by a letter or "/", or never closed.
        {"Hi <b there", "Hi <b there", "Hi <b there"},
        {"a < b, <3, 1 < 2 and 3 > 2", "a < b, <3, 1 < 2 and 3 > 2", "a < b, <3, 1 < 2 and 3 > 2"},
        {"<font color=\"#ff0000\">Red</FONT> <I>x</I>", "Red x", "<font color=\"#ff0000\">Red</FONT> <I>x</I>"},
        {"Hi {\\b1 there", "Hi {\\b1 there", "Hi {\\b1 there"},
        {"{x}{\\a}{\\b}y", "{x}{\\a}{\\b}y", "{x}y"},
        {"<<a>b>", "<b>", "<<a>b>"},
        {"{{\\a}\\b}", "{{\\a}\\b}", "{\\b}"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both methods change Text in place, so each gets a block of its own with the same start.
        clsSubBlock html, rtf;
        html.Text = rtf.Text = c.text;
        html.stripHTML();
        rtf.stripRTF();
        EXPECT_EQ(html.Text, c.withoutHTML);
        EXPECT_EQ(rtf.Text, c.withoutRTF);
    }
}

TEST(clsSubFile, stripsTagsOfBothKindsWhenReading)
{
    // openFrom strips both kinds itself; no further call is needed before the text is used.
    Read r(subRip({{"00:00:01,000 --> 00:00:02,000", "<i>Hello</i> {\\an8}World"}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.sub.getBlock(0).Text, "Hello World");
}

TEST(clsSubFile, wrapsLongLines)
{
    // Positions count from 1, and the blank at the break gives way to CR LF. After 39 letters the
    // blank is at position 40 and breaks the line; after 38 letters it is at 39 and does not.
    // Counting starts again after a break, so a long text can break several times.
    const QString a39(39, u'a'), a41(41, u'a'), b11(11, u'b');
    struct Case {
        QString text;
        QString wrapped;
    };
    const Case cases[] = {
        // A 50-character line without a blank from position 40 on stays whole.
        {QString(38, u'a') + u' ' + b11, QString(38, u'a') + u' ' + b11},
        // The first blank at or after position 40 is at 42: lines of characters 1-41 and 43-.
        {a41 + u' ' + b11, a41 + "\r\n" + b11},
        {a39 + u' ' + b11, a39 + "\r\n" + b11},
        {a41 + u' ' + a41 + u' ' + b11, a41 + "\r\n" + a41 + "\r\n" + b11},
        {QString(40, u'a') + " b", QString(40, u'a') + "\r\nb"},
        {a41 + u' ' + QString(50, u'c'), a41 + "\r\n" + QString(50, u'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The temporary UTF-8 bytes live until the end of this declaration, and subRip has copied
        // them into its result by then.
        Read r(subRip({{"00:00:01,000 --> 00:00:02,000", c.text.toUtf8().constData()}}));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.sub.getBlock(0).Text, c.wrapped);
    }
    // Each line of an entry is wrapped on its own.
    const QByteArray twoLines = (a41 + u' ' + "x\r\n" + a41 + u' ' + "y").toUtf8();
    Read r(subRip({{"00:00:01,000 --> 00:00:02,000", twoLines.constData()}}));
    EXPECT_EQ(r.sub.getBlock(0).Text, a41 + "\r\nx\r\n" + a41 + "\r\ny");
}

// Checks that conversion scales frame numbers by new rate / old rate, rounds them to whole frames
// and then stores the new rate.
TEST(clsSubFile, convertsFrameRates)
{
    Read r("{1}{1}2\r\n{1}{3}a\r\n{5}{7}b\r\n{-3}{2147483647}c\r\n\r\n");
    ASSERT_TRUE(r.ok);
    EXPECT_FLOAT_EQ(r.sub.FPS(), 2);
    // Going from 2 to 1 halves the frames. 1 gives 0.5 and goes to 0, 3 gives 1.5 and goes to 2, 5
    // gives 2.5 and goes to 2, 7 gives 3.5 and goes to 4. The negative start -3 gives -1.5 and
    // goes to -2. The largest int gives 1073741823.5, which goes to the even 1073741824.
    r.sub.convertToFPS(1);
    EXPECT_FLOAT_EQ(r.sub.FPS(), 1);
    // Halves go to the even frame.
    const int frames[][2] = {{0, 2}, {2, 4}, {-2, 1073741824}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.sub.getBlock(i).startFrame, frames[i][0]);
        EXPECT_EQ(r.sub.getBlock(i).endFrame, frames[i][1]);
    }
    // setFPS changes the rate and leaves the frames as they are. The end frame 4 of the second
    // entry is thus taken as a frame at 25, and 4 x 29.97 / 25 = 4.7952 rounds to 5.
    r.sub.setFPS(25);
    r.sub.convertToFPS(29.97f);
    EXPECT_EQ(r.sub.getBlock(1).endFrame, 5); // 4 x 1.1988
    EXPECT_FLOAT_EQ(r.sub.FPS(), 29.97f);

    // The old rate is the divisor, so a rate of 0 has to be refused. 11 is the number of Visual
    // Basic's division by zero error.
    r.sub.setFPS(0);
    try {
        r.sub.convertToFPS(25);
        FAIL() << "no error";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), 11);
    }
}

TEST(clsSubFile, convertsFramesToTimes)
{
    Read r("{0}{25}a\r\n{12}{2500}b\r\n\r\n");
    ASSERT_TRUE(r.ok);
    // The file has no {1}{1} line, so its rate is 0 and must be set before the conversion. A time
    // is frame / rate: 12 / 25 = 0.48 and 2500 / 25 = 100.
    r.sub.setFPS(25);
    r.sub.convertFramesToTime();
    expectBlock(r.sub, 0, 0.0f, 1.0f, "a");
    expectBlock(r.sub, 1, 0.48f, 100.0f, "b");

    r.sub.setFPS(0);
    EXPECT_THROW(r.sub.convertFramesToTime(), clsError);

    // A file timed in seconds keeps its times, whatever its frame fields hold.
    Read timed(subRip({{"00:00:01,000 --> 00:00:02,000", "x"}}));
    timed.sub.setFPS(25);
    timed.sub.getBlock(0).startFrame = 100;
    timed.sub.convertFramesToTime();
    EXPECT_FLOAT_EQ(timed.sub.getBlock(0).startTime, 1.0f);
    // With times already in seconds no frame is divided, so a rate of 0 is no error here, unlike
    // for the frame-based file above.
    timed.sub.setFPS(0);
    EXPECT_NO_THROW(timed.sub.convertFramesToTime());
}

TEST(clsSubFile, fixesOverlaps)
{
    const QByteArray three = subRip({{"00:00:01,000 --> 00:00:03,000", "a"},
                                     {"00:00:02,000 --> 00:00:04,000", "b"},
                                     {"00:00:05,000 --> 00:00:06,000", "c"}});
    Read r(three);
    ASSERT_TRUE(r.ok);
    // With false the overlaps are counted and nothing is changed, which is why the next call, with
    // true, finds the same one again.
    EXPECT_EQ(r.sub.fixOverlaps(false), 1);
    EXPECT_FLOAT_EQ(r.sub.getBlock(1).startTime, 2.0f);
    EXPECT_EQ(r.sub.fixOverlaps(true), 1);
    // The start of b moves from 2 to the end of a plus 0.01 second, 3 + 0.01 = 3.01. Its end stays
    // at 4.
    EXPECT_FLOAT_EQ(r.sub.getBlock(1).startTime, 3.01f);
    EXPECT_FLOAT_EQ(r.sub.getBlock(1).endTime, 4.0f);
    EXPECT_FLOAT_EQ(r.sub.getBlock(2).startTime, 5.0f);

    // Entries inside an earlier one: each following entry starts after the latest end so far,
    // counting the shortest time an entry is given, so no two show at once.
    Read inside(subRip({{"00:00:01,000 --> 00:00:05,000", "a"},
                        {"00:00:02,000 --> 00:00:03,000", "b"},
                        {"00:00:04,000 --> 00:00:06,000", "c"},
                        {"00:00:05,000 --> 00:00:05,500", "d"}}));
    // Each start is held against the latest end so far. c starts at 4, after b ends at 3, so a
    // look at the entry just before it would not count it; a, however, runs to 5.
    EXPECT_EQ(inside.sub.fixOverlaps(false), 3);
    // b moves to 5.01 and counts as lasting to 5.02, so c moves to 5.03. c ends at 6, so d moves
    // to 6.01.
    EXPECT_EQ(inside.sub.fixOverlaps(true), 3);
    // This has to come after fixOverlaps. Moving the starts has left b and d with ends before
    // their starts (5.01 to 3 and 6.01 to 5.5), and this step sets those ends to start + 0.01.
    EXPECT_EQ(inside.sub.fixShorts(true), 2);
    const float expected[][2] = {{1.0f, 5.0f}, {5.01f, 5.02f}, {5.03f, 6.0f}, {6.01f, 6.02f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(inside.sub.getBlock(i).startTime, expected[i][0]);
        EXPECT_NEAR(inside.sub.getBlock(i).endTime, expected[i][1], 1e-5);
    }
}

TEST(clsSubFile, sortsEntriesAndFitsThemToALength)
{
    Read r(subRip({{"00:00:03,000 --> 00:00:04,000", "c"},
                   {"00:00:01,000 --> 00:00:02,000", "a"},
                   {"99:59:59,000 --> 99:59:59,999", "late"},
                   {"00:00:03,000 --> 00:00:03,500", "d"},
                   {"00:00:09,000 --> 00:00:12,000", "cut"},
                   {"00:00:10,000 --> 00:00:11,000", "at the end"}}));
    ASSERT_TRUE(r.ok);
    // The texts tell the entries apart afterwards. "c" and "d" both start at 3, which shows that
    // the sort is stable.
    r.sub.sortByStart();
    QStringList texts;
    for (int i = 0; i < r.sub.blockCount(); ++i)
        texts << r.sub.getBlock(i).Text;
    // Equal starts keep their order in the file.
    EXPECT_EQ(texts, QStringList({"a", "c", "d", "cut", "at the end", "late"}));
    // The result counts the entries removed. "at the end" starts exactly at 10 and "late" far
    // beyond it, so both go. "cut" starts before 10 and is shortened from 12 to 10 without being
    // counted.
    EXPECT_EQ(r.sub.fitToLength(10), 2);
    ASSERT_EQ(r.sub.blockCount(), 4);
    expectBlock(r.sub, 3, 9, 10, "cut");
    expectBlock(r.sub, 2, 3, 3.5f, "d");
}

// An entry shorter than 0.01 second gets the end start + 0.01. That covers a, which lasts 0.005,
// and c, whose end lies before its start. b lasts 0.02 and is left alone.
TEST(clsSubFile, fixesShortEntries)
{
    Read r(subRip({{"00:00:01,000 --> 00:00:01,005", "a"},
                   {"00:00:02,000 --> 00:00:02,020", "b"},
                   {"00:00:03,000 --> 00:00:02,000", "c"}}));
    ASSERT_TRUE(r.ok);
    // Counts a and c but changes nothing, as the end of a shows on the next line.
    EXPECT_EQ(r.sub.fixShorts(false), 2);
    EXPECT_FLOAT_EQ(r.sub.getBlock(0).endTime, 1.005f);
    EXPECT_EQ(r.sub.fixShorts(true), 2);
    EXPECT_FLOAT_EQ(r.sub.getBlock(0).endTime, 1.01f);
    EXPECT_FLOAT_EQ(r.sub.getBlock(1).endTime, 2.02f);
    EXPECT_FLOAT_EQ(r.sub.getBlock(2).endTime, 3.01f);
}

TEST(clsSubFile, getBlockOutsideTheListRaisesError9)
{
    clsSubFile empty;
    Read r(subRip({{"00:00:01,000 --> 00:00:02,000", "a"}}));
    // The cases are an empty list, an index below 0 and the index just past the last entry. 9 is
    // the number of Visual Basic's subscript out of range error.
    const std::pair<clsSubFile*, int> cases[] = {{&empty, 0}, {&r.sub, -1}, {&r.sub, 1}};
    for (auto [sub, index] : cases) {
        try {
            sub->getBlock(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const clsError& e) {
            EXPECT_EQ(e.Number(), 9);
        }
    }
}

TEST(clsSubFile, decodesInTheGivenCodePage)
{
    const QByteArray head = "1\r\n00:00:01,000 --> 00:00:02,000\r\n";
    // "Привет, мир" in windows-1251.
    const QByteArray cyrillic = head + "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n\r\n";
    // The bytes hold no byte-order mark, so the given code page decides how they are read.
    Read r1251(cyrillic, 1251);
    ASSERT_TRUE(r1251.ok);
    EXPECT_EQ(r1251.sub.getBlock(0).Text, QString::fromUtf8("Привет, мир"));
    EXPECT_EQ(r1251.sub.codePage(), 0); // recorded only when detected

    const QString text = QString::fromUtf8("1\r\n00:00:01,000 --> 00:00:02,000\r\nΚαλημέρα κόσμε\r\n\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    // utf16 gives 16-bit units in the byte order of the machine, two bytes for each. They agree
    // with the FF FE mark on a little-endian machine.
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The byte-order mark outranks the code page passed in: read as 1252 these bytes would not
    // give the Greek text.
    Read rUtf16(utf16, 1252);
    ASSERT_TRUE(rUtf16.ok);
    EXPECT_EQ(rUtf16.sub.getBlock(0).Text, QString::fromUtf8("Καλημέρα κόσμε"));
    EXPECT_EQ(rUtf16.sub.codePage(), 0);
    Read detected(utf16, -1);
    EXPECT_EQ(detected.sub.getBlock(0).Text, QString::fromUtf8("Καλημέρα κόσμε"));
    // UTF-16 is found by its mark, but codePage then reads -1 and not a number for the encoding.
    EXPECT_EQ(detected.sub.codePage(), -1);

    // UTF-8 with and without a byte-order mark; the mark is not part of the entry number.
    for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        // The literal is split before the "e" because a hex escape takes every hex digit that
        // follows; "\x9Fe" would be one escape too large for a char.
        Read utf8(mark + head + "Gr\xC3\xBC\xC3\x9F" "e\r\n\r\n", -1);
        ASSERT_TRUE(utf8.ok);
        EXPECT_EQ(utf8.sub.getBlock(0).Text, QString::fromUtf8("Grüße"));
        EXPECT_EQ(utf8.sub.codePage(), 65001);
    }

    try {
        // An unknown code page raises an error from the constructor instead of falling back to
        // detection.
        Read unknown(cyrillic, 99999);
        FAIL() << "no error";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), vbErrors::objectError);
    }
}

TEST(clsSubFile, refusesWhatItCannotRead)
{
    TempFolder folder;
    clsSubFile sub;
    try {
        // A path that does not exist raises an error, while the FIFO and the large files below
        // give a plain false.
        sub.openFrom(folder.file("missing.srt"), -1);
        FAIL() << "no error";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), vbErrors::fileNotFound);
    }

    // A FIFO is refused before anything opens it: an open would wait for a writer for ever.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.file("fifo.srt")).constData(), 0600), 0);
    // If the FIFO were opened for reading, this call would never return and the test would hang.
    EXPECT_FALSE(sub.openFrom(folder.file("fifo.srt"), -1));
    EXPECT_EQ(sub.fileFormat(), "");

    // Files over 10 MiB are refused by the text reader, so no probe recognises them.
    for (const qint64 size : {qint64(10485761), qint64(50) * 1024 * 1024}) {
        // The first size is one byte over 10 x 1024 x 1024. Each file begins with a valid SubRip
        // entry and is then extended, so the size alone is what stops it from being recognised.
        QFile big(folder.file("big.srt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(subRip({{"00:00:01,000 --> 00:00:02,000", "a"}}));
        ASSERT_TRUE(big.resize(size));
        big.close();
        EXPECT_FALSE(sub.openFrom(folder.file("big.srt"), -1));
        EXPECT_EQ(sub.fileFormat(), "");
    }
}

// A file that does not read whole says where it stopped, for the messages that refuse it.
TEST(clsSubFile, namesTheLineThatStopsTheRead)
{
    const struct {
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"1\r\n00:00:01,000 --> 00:00:02,000\r\na\r\n\r\n2\r\n00:00:03,000 -> 00:00:04,000\r\nb\r\n",
         " Line 6 is no entry of a SubRip file."},
        {"[Script Info]\n\n[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a\nDialogue: 0,0:00:03.00\n",
         " Line 5 is no entry of a SubStation Alpha file."},
        {"{0}{25}a\n{x}{50}b\n\n", " Line 2 is no entry of a MicroDVD file."},
        {"1\r\n00:00:01,000 --> 00:00:02,000\r\na\r\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Read r(c.bytes);
        // No text normally goes with a read that succeeded. The empty file is the exception: it
        // fails because no format is found, so there is no line to name.
        EXPECT_EQ(r.ok, *c.text == 0 && !c.bytes.isEmpty());
        EXPECT_EQ(r.sub.unreadLineText(), c.text);
    }
    // A new read forgets it.
    Read r(cases[0].bytes);
    testSupport::writeBytes(r.folder.file("good.srt"), cases[3].bytes);
    EXPECT_TRUE(r.sub.openFrom(r.folder.file("good.srt"), -1));
    EXPECT_EQ(r.sub.unreadLineText(), "");
}

TEST(clsSubFile, startsOverOnEveryRead)
{
    clsSubFile sub;
    ASSERT_TRUE(sub.openFrom(fixture("microdvd.sub"), 0));
    ASSERT_TRUE(sub.openFrom(fixture("subrip.srt"), -1));
    EXPECT_EQ(sub.blockCount(), 3);
    EXPECT_FALSE(sub.frameBased());
    // The SubRip read set frameBased back to false, but the rate is still the one from the
    // MicroDVD file before it.
    EXPECT_FLOAT_EQ(sub.FPS(), 23.976f);

    // A code page given by the caller is not recorded. The 65001 checked further down therefore
    // still comes from the SubRip read, while frameBased becomes true again here.
    ASSERT_TRUE(sub.openFrom(fixture("microdvd.sub"), 1252));
    // A file of no known format keeps frameBased and codePage from before.
    Read junk("no subtitles here\r\n");
    // sub opens the file that junk wrote. On failure the name and the entries of the file before
    // are gone, not just the format.
    EXPECT_FALSE(sub.openFrom(junk.folder.file("sub.txt"), -1));
    EXPECT_EQ(sub.fileFormat(), "");
    EXPECT_EQ(sub.fileName(), "");
    EXPECT_EQ(sub.blockCount(), 0);
    EXPECT_TRUE(sub.frameBased());
    EXPECT_EQ(sub.codePage(), 65001);

    ASSERT_TRUE(sub.openFrom(fixture("subviewer.sub"), -1));
    // Closing drops the entries and the name but keeps the rate and the code page.
    sub.closeFile();
    EXPECT_EQ(sub.blockCount(), 0);
    EXPECT_EQ(sub.fileName(), "");
    EXPECT_FLOAT_EQ(sub.FPS(), 23.976f);
    EXPECT_EQ(sub.codePage(), 65001);
}

TEST(clsSubFile, handlesMegabyteEntriesInLinearTime)
{
    // Three inputs that punish repeated scanning: one very long line to wrap, and half a million
    // openers of each tag kind that are never closed. Searching to the end again from each opener
    // would take time in the square of the size.
    QByteArray words, braces, brackets;
    for (int i = 0; i < 300000; ++i)
        words += "word ";
    for (int i = 0; i < 500000; ++i)
        braces += "{\\";
    for (int i = 0; i < 500000; ++i)
        brackets += "<a";
    Read r(subRip({{"00:00:01,000 --> 00:00:02,000", words.constData()},
                   {"00:00:03,000 --> 00:00:04,000", braces.constData()},
                   {"00:00:05,000 --> 00:00:06,000", brackets.constData()}}));
    ASSERT_TRUE(r.ok);
    // "word " is 5 characters, so the first blank at or after position 40 is the one behind the
    // eighth word. 300000 / 8 = 37500 lines need 37499 breaks; the blank at the very end makes
    // none.
    EXPECT_EQ(r.sub.getBlock(0).Text.count(u'\n'), 300000 / 8 - 1);
    // Nothing is stripped without a closing brace, and nothing is wrapped without a blank, so the
    // length must stay the same.
    EXPECT_EQ(r.sub.getBlock(1).Text.size(), braces.size());
    EXPECT_EQ(r.sub.getBlock(2).Text.size(), brackets.size());
}

TEST(clsSubFile, writesItsStepsToTheSubtitleLog)
{
    TempFolder folder;
    std::unique_ptr<clsLog> log = std::make_unique<clsLog>();
    log->Start(folder.file("main.log"), false, false);
    std::unique_ptr<clsDebug> debug = std::make_unique<clsDebug>();
    debug->setDebugMode(clsDebug::SUBTITLE);
    // After the two swaps the globals hold the test's objects and the locals hold the former ones,
    // until the second pair of swaps returns them.
    std::swap(mainLog, log);
    std::swap(debugLog, debug);
    const QLocale locale;
    // A German default locale writes a decimal comma, which is where "23,976" in the expected log
    // comes from. The former default is kept in locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    clsSubFile sub;
    // The result is stored and asserted later: a failing ASSERT returns at once and would leave
    // the globals and the locale changed for the tests that follow.
    const bool ok = sub.openFrom(fixture("microdvd.sub"), -1);
    sub.convertToFPS(25);
    sub.convertFramesToTime();
    sub.fixOverlaps(true);
    sub.fixShorts(false);

    QLocale::setDefault(locale);
    std::swap(mainLog, log);
    std::swap(debugLog, debug);
    // After the swap back, log is the test's own object again. It is destroyed here so that it is
    // done with the file before the file is read.
    log.reset();
    ASSERT_TRUE(ok);
    // The first four lines come from openFrom and the rest from the four calls after it, one line
    // each and in that order. The file is compared whole, so an extra line fails the test as well.
    const QString expected = "SUBTITLE: Loading subtitle from " + fixture("microdvd.sub") +
                             "\r\n"
                             "SUBTITLE: Format is MicroDVD\r\n"
                             "SUBTITLE: Stripping tags from subtitle\r\n"
                             "SUBTITLE: Attempting to fix long subtitle line lengths\r\n"
                             "SUBTITLE: Converting subtitle FPS from 23,976 to 25\r\n"
                             "SUBTITLE: Converting frame numbers to timestamps\r\n"
                             "SUBTITLE: Found 0 timestamp overlaps. Fixing enabled: True\r\n"
                             "SUBTITLE: Found 0 short timestamps. Fixing enabled: False\r\n";
    EXPECT_EQ(QString::fromUtf8(testSupport::readBytes(folder.file("main.log"))), expected);
}
