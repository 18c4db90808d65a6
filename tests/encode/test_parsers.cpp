/*
 * Replays the text that external encoding tools print through the modEncode parsers and checks
 * what reaches the progress display and the modEncode globals. The recorded logs are first fed
 * line by line to learn the states they legitimately show, then fed again once for each possible
 * cut position, since a pipe read can end in the middle of a figure. The other tests hand single
 * chunks to a parser from a known starting state. The parsers keep their results in globals that
 * outlive a call, so each test sets the ones it depends on before parsing.
 */
#include "encode/modEncode.h"
#include "core/modConvert.h"
#include "core/modPipes.h"
#include "encodeTestSupport.h"
#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace {

using encodeTest::encodeFixture;
using Parser = void (*)(const QString&);

QString fixture(const QString& name)
{
    return QString::fromUtf8(testSupport::readBytes(testSupport::sourceDir() + QStringLiteral("tests/encode/fixtures/") + name));
}

// The chunks of a tool's output as it writes them: one status line at a time, each ending at its
// CR or LF.
QStringList lineChunks(const QString& text)
{
    QStringList chunks;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' || text[i] == u'\n') {
            // The terminator stays with its line, so the chunks joined together give the text back
            // and offsets summed from their sizes are positions in it. A CRLF makes two chunks:
            // "a\r\nb" becomes "a\r", "\n" and "b".
            chunks << text.mid(start, i + 1 - start);
            start = i + 1;
        }
    if (start < text.size())
        chunks << text.mid(start);
    return chunks;
}

// The same chunks with the one that holds position cut split in two there.
QStringList cutAt(const QStringList& chunks, qsizetype position)
{
    QStringList cut;
    qsizetype offset = 0;
    for (const QString& chunk : chunks) {
        // Both comparisons are strict, so a position on a chunk boundary splits nothing and no
        // empty chunk arises. With chunks of 5 and 4 characters, position 7 splits the second into
        // 2 and 2, while position 5 returns the list as it was.
        if (position > offset && position < offset + chunk.size()) {
            cut << chunk.left(position - offset) << chunk.mid(position - offset);
        } else {
            cut << chunk;
        }
        offset += chunk.size();
    }
    return cut;
}

// What the parsers leave behind after a feed. The member order matters: feed() and the table of
// recorded logs fill it by position, and fields left off the end keep their defaults, so a case
// without report figures expects -1 for both. Equality compares the floats exactly, which works
// because equal input goes through the same arithmetic.
struct parsedState {
    float bar = 0;
    QString label, status, subStatus;
    float psnr = 0;
    double vtsMB = 0;
    int16_t abort = 0;
    qint64 reportPictures = -1, reportKB = -1; // the encoder's final report
    bool operator==(const parsedState&) const = default;
};

// Everything a feed showed, to tell a misread from a missed token.
struct shown {
    std::set<float> bars;
    std::set<QString> labelLines, statuses, subStatuses;
    std::set<float> psnrs;
    std::set<std::pair<qint64, qint64>> reports;
};

class toolOutput : public ::testing::Test {
protected:
    // Runs the chunks through the parser from a fresh state and returns the final one; with no
    // chunks it returns the starting state itself. The resets make calls independent of each
    // other, which the repeated replays below rely on. If seen is given, it also collects the
    // state after each chunk, so a wrong value that a later line overwrites is still caught.
    parsedState feed(Parser parser, const QStringList& chunks, float max, shown* seen = nullptr)
    {
        fx.progress = {};
        // Must follow the reset of progress, which would wipe the range again; the ffmpeg parser
        // reads nothing while the range is 0.
        fx.progress.bar.max = max;
        modEncode::lastPSNR = 0;
        modEncode::vtsSizeMB = 0;
        modEncode::abortRequested = 0;
        modEncode::lastReport = {};
        for (const QString& chunk : chunks) {
            parser(chunk);
            if (seen) {
                seen->bars.insert(fx.progress.bar.value);
                // The label can hold a percentage and a speed, as in "83%\r\n25 FPS". They are
                // collected as separate lines because a cut may lose one and keep the other, a
                // pairing the uncut log never showed.
                for (const QString& line : fx.progress.percent.split(QStringLiteral("\r\n")))
                    seen->labelLines.insert(line);
                seen->statuses.insert(fx.progress.status);
                seen->subStatuses.insert(fx.progress.subStatus);
                seen->psnrs.insert(modEncode::lastPSNR);
                seen->reports.insert({modEncode::lastReport.pictures, modEncode::lastReport.sizeKB});
            }
        }
        return {fx.progress.bar.value, fx.progress.percent, fx.progress.status, fx.progress.subStatus,
                modEncode::lastPSNR, modEncode::vtsSizeMB, modEncode::abortRequested,
                modEncode::lastReport.pictures, modEncode::lastReport.sizeKB};
    }

    encodeFixture fx;
};

struct recordedCase {
    const char* file;
    Parser parser;
    float max;
    parsedState expected;
};

TEST_F(toolOutput, recordedLogsEndWithTheirLastReportAndACutTokenIsNeverMisread)
{
    // The title file the authoring tool works on, at the size it had when its log was recorded.
    const qint64 titleSize = fixture(QStringLiteral("dvdauthor_title0_size.txt")).trimmed().toLongLong();
    // Only the file's size matters, so it is set without writing content. The dvdauthor case
    // expects that size in MB as vtsMB.
    QFile title(fx.destination() + QStringLiteral("title0.mpg"));
    ASSERT_TRUE(title.open(QIODevice::WriteOnly) && title.resize(titleSize));
    title.close();
    project->addTitle();
    const double titleMB = static_cast<double>(titleSize) / 1024 / 1024;

    // A time of 2.96 s puts the bar at 29.6 of 30. The label lags by one update: in the fast log,
    // 91% is what a previous bar of 365.2 gives, 365.2 / 400 being 91.3%, although the bar itself
    // ends at 399.6.
    const recordedCase cases[] = {
        // 3 s at 25 fps: the bar counts tenths; the percentage is that of the update before.
        // The final report's picture count and size: "LPSNR=" marks it where PSNR is on, else "Lsize=".
        {"ffmpeg_video_psnr.txt", modEncode::parseFfmpegOutput, 30, {29.6f, "83%\r\n25 FPS", "", "", 46.81f, 0, 0, 75, 1575}},
        {"ffmpeg_video_fast.txt", modEncode::parseFfmpegOutput, 400, {399.6f, "91%\r\n594 FPS", "", "", 0, 0, 0, 1000, 9848}},
        {"ffmpeg_audio.txt", modEncode::parseFfmpegOutput, 30, {30, "0%", "", "", 0, 0, 0}},
        {"ffmpeg_copy.txt", modEncode::parseFfmpegOutput, 30, {30, "1%", "", "", 0, 0, 0, 75, 1575}},
        {"mkvextract.txt", modEncode::parsePercentOutput, 100, {100, "", "", "", 0, 0, 0}},
        {"dvdauthor.txt", modEncode::parseDvdauthorOutput, 100,
         {96, "", "Authoring title 1 of 1...", "Fixing", 0, titleMB, 0}},
        {"mplex_good.txt", modEncode::parseMplexOutput, 100, {0, "", "", "", 0, 0, 0}},
        {"mplex_failing.txt", modEncode::parseMplexOutput, 100, {0, "", "", "", 0, 0, -1}},
    };
    for (const recordedCase& c : cases) {
        SCOPED_TRACE(c.file);
        const QString text = fixture(QLatin1String(c.file));
        const QStringList chunks = lineChunks(text);
        shown legit;
        const parsedState whole = feed(c.parser, chunks, c.max, &legit);
        EXPECT_FLOAT_EQ(whole.bar, c.expected.bar);
        EXPECT_EQ(whole.label, c.expected.label);
        EXPECT_EQ(whole.status, c.expected.status);
        EXPECT_EQ(whole.subStatus, c.expected.subStatus);
        EXPECT_FLOAT_EQ(whole.psnr, c.expected.psnr);
        EXPECT_DOUBLE_EQ(whole.vtsMB, c.expected.vtsMB);
        EXPECT_EQ(whole.abort, c.expected.abort);
        EXPECT_EQ(whole.reportPictures, c.expected.reportPictures);
        EXPECT_EQ(whole.reportKB, c.expected.reportKB);
        // A cut can delay the first figure, so the starting values of 0 are legitimate too. They
        // must be added before the loop below, which turns each legitimate bar into a percentage
        // line, "0%" included. The percentages are derived rather than only collected because a
        // lost update makes the label show a different earlier bar than in the uncut run.
        legit.bars.insert(0);
        legit.psnrs.insert(0);
        for (float bar : legit.bars)
            legit.labelLines.insert(QString::number(static_cast<int>(nearest(double(bar) / c.max * 100))) + u'%');

        // The lines that changed what is shown: a cut inside one may lose its token, a cut anywhere
        // else must change nothing.
        std::vector<std::pair<qsizetype, qsizetype>> changing;
        {
            qsizetype offset = 0;
            // Feeds ever longer prefixes of the log, each from a fresh state, and compares
            // neighbouring results. A line whose addition alters the result is recorded with its
            // start and end offsets. Three lines cost 1 + 2 + 3 parser calls, so long fixtures get
            // slow quickly.
            parsedState before = feed(c.parser, {}, c.max);
            QStringList done;
            for (const QString& chunk : chunks) {
                done << chunk;
                const parsedState after = feed(c.parser, done, c.max);
                if (!(after == before))
                    changing.emplace_back(offset, offset + chunk.size());
                before = after;
                offset += chunk.size();
            }
        }
        const auto insideAToken = [&](qsizetype k) {
            // The ends are excluded because cutAt() leaves the chunks whole there. For a line from
            // 10 to 40, positions 11 to 39 count as inside.
            return std::any_of(changing.begin(), changing.end(),
                               [k](const auto& line) { return k > line.first && k < line.second; });
        };

        // Starts at 1 and stops before the size, so there is text on both sides of the cut. The
        // checks are ASSERTs: one misread ends the test instead of repeating at many neighbouring
        // positions.
        for (qsizetype k = 1; k < text.size(); ++k) {
            shown seen;
            const parsedState cut = feed(c.parser, cutAt(chunks, k), c.max, &seen);
            for (float bar : seen.bars)
                ASSERT_TRUE(legit.bars.count(bar)) << "bar " << bar << " cut at " << k;
            for (const QString& line : seen.labelLines)
                ASSERT_TRUE(line.isEmpty() || legit.labelLines.count(line)) << line.toStdString() << " cut at " << k;
            for (float psnr : seen.psnrs)
                ASSERT_TRUE(legit.psnrs.count(psnr)) << "PSNR " << psnr << " cut at " << k;
            for (const auto& report : seen.reports)
                ASSERT_TRUE(report.first == -1 || legit.reports.count(report))
                    << "report " << report.first << ", " << report.second << " kB cut at " << k;
            for (const QString& status : seen.statuses)
                ASSERT_TRUE(status.isEmpty() || legit.statuses.count(status)) << " cut at " << k;
            // A cut between lines, or inside one that showed nothing new, has no token to lose, so
            // the final state must match the uncut run in each field.
            if (!insideAToken(k)) {
                ASSERT_EQ(cut, whole) << "cut at " << k;
            }
        }
    }
}

struct chunkCase {
    const char* name;
    Parser parser;
    const char* chunk;
    float max, barBefore;
    const char* labelBefore;
    float bar;
    const char* label;
    float psnr;
};

TEST_F(toolOutput, singleChunks)
{
    // Stands for "not written": lastPSNR is set to it before each chunk. 0 would not do, since an
    // infinite PSNR is stored as 0.
    const float noPsnr = -1;
    // The label's percentage comes from the bar before the chunk and the new bar from its time. In
    // the first case 500 of 1000 gives 50%, then 10 s moves the bar to 100 tenths. A time of 10
    // minutes would be 6000 and is held at 1000.
    const chunkCase cases[] = {
        {"speed and time, the previous update's percentage", modEncode::parseFfmpegOutput,
         "frame=  250 fps= 25 q=2.0 size=    1024kB time=00:00:10.00 bitrate=838.9kbits/s", 1000, 500, "", 100,
         "50%\r\n25 FPS", noPsnr},
        {"an older encoder's time in seconds", modEncode::parseFfmpegOutput,
         "frame=  250 fps= 25 q=2.0 size=    1024kB time=12.34 bitrate=838.9kbits/s", 1000, 500, "", 123.4f,
         "50%\r\n25 FPS", noPsnr},
        {"a time cut by the chunk's end: only the speed", modEncode::parseFfmpegOutput,
         "frame=  250 fps= 25 q=2.0 size=    1024kB time=00:00:10.00", 1000, 500, "7%", 500, "7%\r\n25 FPS", noPsnr},
        {"a time beyond the bar's end", modEncode::parseFfmpegOutput, "time=00:10:00.00 ", 1000, 500, "", 1000, "50%",
         noPsnr},
        {"a time of 0 rewrites the percentage only", modEncode::parseFfmpegOutput, "time=00:00:00.00 ", 1000, 250, "x",
         250, "25%", noPsnr},
        {"N/A", modEncode::parseFfmpegOutput, "time=N/A bitrate=N/A", 1000, 250, "", 250, "25%", noPsnr},
        {"before the start", modEncode::parseFfmpegOutput, "time=-00:00:00.04 ", 1000, 250, "", 250, "25%", noPsnr},
        {"a three-digit speed is read whole", modEncode::parseFfmpegOutput, "fps=1234 q=2.0 ", 100, 0, "1%", 0,
         "1%\r\n1234 FPS", noPsnr},
        {"a speed cut by the chunk's end", modEncode::parseFfmpegOutput, "fps=62", 100, 0, "1%", 0, "1%", noPsnr},
        {"a speed of 0.0 is none", modEncode::parseFfmpegOutput, "fps=0.0 q=2.0 ", 100, 0, "1%", 0, "1%", noPsnr},
        {"a speed that is no number ends the chunk before the PSNR", modEncode::parseFfmpegOutput,
         "fps=abc LPSNR=Y:48.11 U:44.69 V:45.32 *:46.81 size=", 100, 0, "", 0, "", noPsnr},
        {"the combined PSNR", modEncode::parseFfmpegOutput, "LPSNR=Y:48.11 U:44.69 V:45.32 *:46.81 size=", 100, 0, "",
         0, "", 46.81f},
        {"a PSNR of 100.00 shifts nothing", modEncode::parseFfmpegOutput,
         "LPSNR=Y:100.00 U:100.00 V:100.00 *:100.00 size=", 100, 0, "", 0, "", 100},
        {"an infinite PSNR reads as 0", modEncode::parseFfmpegOutput, "LPSNR=Y:inf U:inf V:inf *:inf size=", 100, 0,
         "", 0, "", 0},
        {"only the first of two PSNR reports", modEncode::parseFfmpegOutput,
         "LPSNR=Y:1 U:1 V:1 *:41.00 size=\rLPSNR=Y:1 U:1 V:1 *:42.00 size=", 100, 0, "", 0, "", 41},
        {"a PSNR report cut before its combined figure", modEncode::parseFfmpegOutput,
         "LPSNR=Y:48.11 U:44.69 V:4", 100, 0, "", 0, "", noPsnr},
        {"a bar without a range reads nothing", modEncode::parseFfmpegOutput, "time=00:00:01.00 fps= 25 ", 0, 0, "", 0,
         "", noPsnr},
        {"the percent parser", modEncode::parsePercentOutput, "Progress: 45%", 100, 0, "", 45, "", noPsnr},
        {"a percent sign without a colon", modEncode::parsePercentOutput, "45%", 100, 7, "", 7, "", noPsnr},
        {"a figure too large for any percentage", modEncode::parsePercentOutput,
         "Container format: 99999999999999999999%", 100, 7, "", 7, "", noPsnr},
        {"a figure cut by the chunk's end", modEncode::parsePercentOutput, "9%\rProgress: 4", 100, 7, "", 7, "",
         noPsnr},
        {"the multiplexer's percentage", modEncode::parseMplexOutput, "Multiplexing:  57%", 100, 0, "", 57, "",
         noPsnr},
        {"a percentage among the first three characters", modEncode::parseMplexOutput, "7%", 100, 30, "", 0, "",
         noPsnr},
    };
    for (const chunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        fx.progress = {};
        fx.progress.bar.max = c.max;
        fx.progress.bar.value = c.barBefore;
        fx.progress.percent = QString::fromLatin1(c.labelBefore);
        modEncode::lastPSNR = noPsnr;
        c.parser(QString::fromLatin1(c.chunk));
        EXPECT_FLOAT_EQ(fx.progress.bar.value, c.bar);
        EXPECT_EQ(fx.progress.percent, QString::fromLatin1(c.label));
        EXPECT_FLOAT_EQ(modEncode::lastPSNR, c.psnr);
    }
}

// A read from the pipe may hold several lines: the report's figures are taken only from one whole
// report line, never from a line before it or the totals after it.
TEST_F(toolOutput, theFinalReportIsReadOnlyFromItsOwnWholeLine)
{
    const struct {
        const char* name;
        const char* chunk;
        // The two figures stand or fall together: where only the count or only the size can be
        // read whole, both stay at -1.
        qint64 pictures, kB;
    } cases[] = {
        {"a progress line, then the report", "frame=  915 fps=609 q=8.8 size=    8960kB time=00:00:36.52 bitrate=2009.9kbits/s\r"
                                             "frame= 1000 fps=594 q=9.9 Lsize=    9848kB time=00:00:39.96 bitrate=2018.8kbits/s\n",
         1000, 9848},
        {"with PSNR", "frame=   75 fps= 25 q=4.7 LPSNR=Y:48.11 U:44.69 V:45.32 *:46.81 size=    1575kB time=00:00:02.96\n", 75, 1575},
        {"a progress line's size is no report", "frame=  915 fps=609 q=8.8 size=    8960kB time=00:00:36.52", -1, -1},
        {"the report's start cut off: the line before gives no count",
         "frame=  915 fps=609 q=8.8 size=    8960kB time=00:00:36.52\r594 q=9.9 Lsize=    9848kB time=00:00:39.96", -1, -1},
        {"the report cut before its size: the totals give none",
         "frame=   75 fps= 25 q=4.7 LPSNR=Y:48.11 U:44.69 V:45.32 *:46.81\nvideo:1575kB audio:0kB", -1, -1},
        {"a size cut by the chunk's end", "frame= 1000 fps=594 q=9.9 Lsize=    98", -1, -1},
        {"a count cut by the chunk's start", "00 fps=594 q=9.9 Lsize=    9848kB time=00:00:39.96", -1, -1},
        {"no figures", "frame= N/A fps=594 q=9.9 Lsize=N/AkB time=", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modEncode::lastReport = {};
        modEncode::parseFfmpegOutput(QString::fromLatin1(c.chunk));
        EXPECT_EQ(modEncode::lastReport.pictures, c.pictures);
        EXPECT_EQ(modEncode::lastReport.sizeKB, c.kB);
    }
}

TEST_F(toolOutput, mplexSubStatusAndErrors)
{
    modEncode::abortRequested = 0;
    modEncode::parseMplexOutput(QStringLiteral("Scanning video stream"));
    EXPECT_EQ(fx.progress.subStatus, QStringLiteral("Examining video"));
    // With both phrases in one chunk, the audio text is the one shown.
    modEncode::parseMplexOutput(QStringLiteral("Scanning audio stream, Scanning video stream"));
    EXPECT_EQ(fx.progress.subStatus, QStringLiteral("Examining audio"));
    EXPECT_EQ(modEncode::abortRequested, 0);
    modEncode::parseMplexOutput(QStringLiteral("**ERROR: [mplex] Unrecogniseable file(s)... exiting."));
    EXPECT_EQ(modEncode::abortRequested, -1);
    modEncode::abortRequested = 0;
}

TEST_F(toolOutput, pulldownAgainstTheFrameCount)
{
    // The bar is the last complete frame figure as a percentage of the frame count: 450 of 1000
    // gives 45. It stays at 7 when the count is 0, when 450 exceeds a count of 400, when no CR
    // proves the figure complete, and when the figure overflows. Unlike a time past the end in
    // ffmpeg's output, a figure that is too large is ignored, not clamped.
    struct {
        int32_t frames;
        const char* chunk;
        float bar;
    } cases[] = {
        {1000, "Frame = 100\rFrame = 450\r", 45}, {0, "Frame = 450\r", 7}, {400, "Frame = 450\r", 7},
        {1000, "Frame = 450", 7},                  {1000, "Frame = 1e999\r", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        fx.progress.bar.value = 7;
        modEncode::pulldownFrameCount = c.frames;
        modEncode::parsePulldownOutput(QString::fromLatin1(c.chunk));
        EXPECT_EQ(fx.progress.bar.value, c.bar);
    }
}

TEST_F(toolOutput, authoringFollowsThePickedTitleSet)
{
    for (int i = 0; i < 3; ++i)
        project->addTitle();
    // Title sets count from 1 and title files from 0, so VTS 02 belongs to title1.mpg. It is the
    // only title file made here.
    QFile title1(fx.destination() + QStringLiteral("title1.mpg"));
    ASSERT_TRUE(title1.open(QIODevice::WriteOnly) && title1.resize(20 * 1024 * 1024));
    title1.close();

    // Before any title set is picked, a VOBU line tries the fixing branch.
    modEncode::vtsSizeMB = 0;
    // With no size known, the bar takes the printed 16%, not the 17 of 17/100.
    modEncode::parseDvdauthorOutput(QStringLiteral("STAT: VOBU 16 at 5MB, 1 PGCs\rSTAT: fixing VOBU at 2MB (17/100, 16%)"));
    EXPECT_EQ(fx.progress.subStatus, QStringLiteral("Fixing"));
    EXPECT_EQ(fx.progress.bar.value, 16);

    // The size found for the picked set already applies to the VOBU line in the same chunk: 5 MB
    // of 20 MB is 25%. Later, 19 MB gives 95, and 30 MB would be 150%, so the bar stays.
    modEncode::parseDvdauthorOutput(QStringLiteral("STAT: Picking VTS 02\n\nSTAT: VOBU 16 at 5MB, 1 PGCs\r"));
    EXPECT_EQ(fx.progress.status, QStringLiteral("Authoring title 2 of 3..."));
    EXPECT_EQ(fx.progress.subStatus, QStringLiteral("Creating filesystem"));
    EXPECT_DOUBLE_EQ(modEncode::vtsSizeMB, 20);
    EXPECT_EQ(fx.progress.bar.value, 25);

    // The size stays from chunk to chunk; a share beyond 100 leaves the bar.
    modEncode::parseDvdauthorOutput(QStringLiteral("STAT: VOBU 99 at 19MB, 1 PGCs\r"));
    EXPECT_EQ(fx.progress.bar.value, 95);
    modEncode::parseDvdauthorOutput(QStringLiteral("STAT: VOBU 99 at 30MB, 1 PGCs\r"));
    EXPECT_EQ(fx.progress.bar.value, 95);

    // A title set whose file is not there changes nothing.
    modEncode::parseDvdauthorOutput(QStringLiteral("STAT: Picking VTS 07\n"));
    EXPECT_EQ(fx.progress.status, QStringLiteral("Authoring title 2 of 3..."));
    EXPECT_DOUBLE_EQ(modEncode::vtsSizeMB, 20);
    modEncode::vtsSizeMB = 0;
}

TEST_F(toolOutput, startUpGivesTheRunnerItsParsers)
{
    modEncode::installOutputParsers();
    fx.progress.bar.max = 100;
    modPipes::dispatchOutput(QStringLiteral("Progress: 45%"), 6);
    EXPECT_EQ(fx.progress.bar.value, 45);
    modPipes::dispatchOutput(QStringLiteral("time=00:00:05.00 "), 2);
    EXPECT_EQ(fx.progress.bar.value, 50);
    // The registered parsers would otherwise stay in place for tests that run later in the same
    // process.
    for (int mode = 1; mode <= 6; ++mode)
        modPipes::setOutputParser(mode, nullptr);
}

}
