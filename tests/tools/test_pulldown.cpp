/*
 * Runs the pulldown tool on streams made by ffmpeg and checks the flags it writes, its progress
 * output and its exit codes. filmStream makes the input, pulldown runs the tool, and pulldownFlags
 * reads the result back as one pair per picture, to be held against a cadence of four. One test
 * carries the output on through mplex, dvdauthor and lsdvd; the last feeds in what must be
 * refused, where an output file left behind counts as failure.
 */
#include "support/mediaTools.h"
#include "support/testSupport.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace testSupport;

namespace {

ToolResult pulldown(const QStringList& args) { return runTool(ownTool(QStringLiteral("pulldown")), args); }

// A film stream as the video stage makes it, with B-pictures so that coded and display order differ.
QString filmStream(const TempFolder& folder, const QString& size, int pictures, const QString& name = "film.m2v")
{
    const QString file = folder.file(name);
    QString errors;
    EXPECT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=24000/1001", "-frames:v", QString::number(pictures),
                        "-c:v", "mpeg2video", "-bf", "2", "-g", "14", "-b:v", "1500k", "-aspect", "4:3", "-f",
                        "mpeg2video", file},
                       &errors))
        << errors.toStdString();
    return file;
}

TEST(Pulldown, flagsEveryPictureInDisplayOrderAndKeepsTheSize)
{
    TempFolder folder;
    const QString input = filmStream(folder, QStringLiteral("176x144"), 120);
    // Zero stuffing before the tenth picture's coding extension puts it across the tool's first
    // 1 MiB block boundary, where a reader that looked at one block alone would miss its flags.
    QByteArray stream = readBytes(input);
    qsizetype codingExtension = -1;
    for (int n = 0; n < 10;) {
        codingExtension = stream.indexOf(QByteArray("\x00\x00\x01\xB5", 4), codingExtension + 1);
        if (codingExtension < 0)
            break;
        // B5 starts every kind of extension; the high four bits of the next byte tell them apart,
        // 8 being the picture coding extension and 1 the sequence extension. With fewer than ten
        // pictures the search ends at -1 and the assertion below stops the test.
        if (uchar(stream[codingExtension + 4]) >> 4 == 8)
            ++n;
    }
    ASSERT_GT(codingExtension, 0);
    // Moves the start code to 1048570, so the extension's first six bytes end the first block, and
    // the byte at offset 7, which holds top field first and repeat first field, lies in the
    // second. This needs the extension to have been before that place.
    stream.insert(codingExtension, QByteArray((1 << 20) - 6 - codingExtension, '\0'));
    writeBytes(input, stream);
    const QString output = folder.file(QStringLiteral("pulldown.m2v"));
    const ToolResult result = pulldown({input, output});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();

    const QByteArray before = readBytes(input);
    const QByteArray after = readBytes(output);
    EXPECT_EQ(after.size(), before.size());
    const qsizetype sequence = after.indexOf(QByteArray("\x00\x00\x01\xB3", 4));
    ASSERT_GE(sequence, 0);
    // Byte 7 of the sequence header has the aspect ratio in its high four bits and the frame rate
    // code in its low four.
    EXPECT_EQ(after[sequence + 7] & 0x0F, 4); // 29.97
    const qsizetype extension = after.indexOf(QByteArray("\x00\x00\x01\xB5", 4), sequence);
    ASSERT_EQ(uchar(after[extension + 4]) >> 4, 1); // the sequence extension
    // In a progressive sequence the repeat flag would repeat whole frames instead of single
    // fields.
    EXPECT_EQ(after[extension + 5] & 0x08, 0); // not a progressive sequence

    const QList<std::pair<int, int>> flags = pulldownFlags(output);
    ASSERT_EQ(flags.size(), 120);
    // Pairs of top field first and repeat first field. The pictures show 3, 2, 3 and 2 fields, so
    // four film pictures fill ten fields or five frames, and each begins with the field opposite
    // to the one shown last.
    const std::pair<int, int> cadence[4] = {{1, 1}, {0, 0}, {0, 1}, {1, 0}};
    for (qsizetype i = 0; i < flags.size(); ++i)
        EXPECT_EQ(flags[i], cadence[i % 4]) << "picture " << i;

    // Progress every 100 pictures and at the end, as the progress parser reads it.
    EXPECT_EQ(result.output, QByteArray("Frame = 100\rFrame = 120\r"));
}

// A stream that plays after 121 pictures of its title goes on with the cadence where they end,
// so the two joined keep their field order; a place that is no number is refused.
TEST(Pulldown, aStreamAfterOthersGoesOnWithTheirCadence)
{
    TempFolder folder;
    const QString input = filmStream(folder, QStringLiteral("176x144"), 48);
    const QString output = folder.file(QStringLiteral("pulldown.m2v"));
    const std::pair<int, int> cadence[4] = {{1, 1}, {0, 0}, {0, 1}, {1, 0}};
    // The remainders by 4 are 0, 1, 2, 3 and 3, so the stream starts at each place of the cadence,
    // once from a large number.
    for (const int first : {0, 121, 122, 123, 1000003}) {
        const ToolResult result = pulldown({input, output, QString::number(first)});
        ASSERT_EQ(result.exitCode, 0) << first << result.errors.toStdString();
        const QList<std::pair<int, int>> flags = pulldownFlags(output);
        ASSERT_EQ(flags.size(), 48);
        for (qsizetype i = 0; i < flags.size(); ++i)
            EXPECT_EQ(flags[i], cadence[(first + i) % 4]) << first << " picture " << i;
    }

    // The first 121 pictures flagged from 0, then the stream flagged from 121: one unbroken run.
    const QString head = folder.file(QStringLiteral("head.m2v"));
    ASSERT_EQ(pulldown({filmStream(folder, QStringLiteral("176x144"), 121, "head.raw.m2v"), head}).exitCode, 0);
    ASSERT_EQ(pulldown({input, output, "121"}).exitCode, 0);
    writeBytes(folder.file("joined.m2v"), readBytes(head) + readBytes(output));
    const QList<std::pair<int, int>> joined = pulldownFlags(folder.file("joined.m2v"));
    EXPECT_EQ(joined.size(), 169);
    // Picture 120 has remainder 0 and shows top, bottom, top; picture 121 therefore has to begin
    // with a bottom field, as {0, 0} does.
    EXPECT_EQ(fieldOrderBreaks(joined), QList<qsizetype>());
    // Flagged afresh, the joined stream breaks at the join.
    ASSERT_EQ(pulldown({input, output}).exitCode, 0);
    writeBytes(folder.file("joined.m2v"), readBytes(head) + readBytes(output));
    // Started from 0, the second stream begins with a top field right after the top field that
    // ended the first.
    EXPECT_EQ(fieldOrderBreaks(pulldownFlags(folder.file("joined.m2v"))), QList<qsizetype>{121});

    for (const char* bad : {"-1", "x", "", "12a", "99999999999999999999999"}) {
        // The runs above left an output here, which would hide whether the refused run wrote one.
        QFile::remove(output);
        const ToolResult result = pulldown({input, output, QString::fromLatin1(bad)});
        EXPECT_EQ(result.exitCode, 1) << bad;
        EXPECT_TRUE(result.errors.contains("usage: pulldown <input.m2v> <output.m2v> [<first picture>]")) << bad;
        EXPECT_FALSE(QFile::exists(output)) << bad;
    }
}

TEST(Pulldown, theFlaggedStreamIsDvdVideoAt2997)
{
    TempFolder folder;
    const QString output = folder.file(QStringLiteral("pulldown.m2v"));
    ASSERT_EQ(pulldown({filmStream(folder, QStringLiteral("352x240"), 48), output}).exitCode, 0);
    QFile stream(output);
    ASSERT_TRUE(stream.open(QIODevice::Append));
    stream.write(QByteArray("\x00\x00\x01\xB7", 4));
    stream.close();

    // Format 8 is DVD with the navigation sectors that dvdauthor fills in.
    const ToolResult mplex = runTool(QStringLiteral("mplex"), {"-f", "8", "-o", folder.file("title.mpg"), output});
    ASSERT_EQ(mplex.exitCode, 0) << mplex.errors.toStdString();
    EXPECT_TRUE(mplex.errors.contains("Picture rate    : 29.970")) << mplex.errors.toStdString();
    EXPECT_TRUE(mplex.errors.contains("No. Pictures    :       48")) << mplex.errors.toStdString();

    const QStringList ntsc{QStringLiteral("VIDEO_FORMAT=NTSC")};
    const QString dvd = folder.file(QStringLiteral("dvd"));
    const ToolResult title = runTool(QStringLiteral("dvdauthor"), {"-o", dvd, "-t", folder.file("title.mpg")}, {}, ntsc);
    ASSERT_EQ(title.exitCode, 0) << title.errors.toStdString();
    EXPECT_FALSE(title.errors.contains("WARN")) << title.errors.toStdString();
    // -T writes the disc's table of contents from the titles already there, so it has to come
    // after the -t run and before lsdvd.
    ASSERT_EQ(runTool(QStringLiteral("dvdauthor"), {"-o", dvd, "-T"}, {}, ntsc).exitCode, 0);

    const QByteArray listing = runTool(QStringLiteral("lsdvd"), {"-v", dvd}).output;
    EXPECT_TRUE(listing.contains("FPS: 29.97")) << listing.toStdString();
    // 48 pictures of 2.5 fields on average are 120 fields or 60 frames, which is two seconds in a
    // time code of 30 frames a second.
    EXPECT_TRUE(listing.contains("Length: 00:00:02.000")) << listing.toStdString();
}

TEST(Pulldown, refusesWhatIsNotFilmAndLeavesNoOutput)
{
    TempFolder folder;
    struct Case {
        const char* name;
        QStringList encode; // empty: the bytes below
        QByteArray bytes;
    };
    const QStringList film{"-f", "lavfi", "-i", "testsrc=size=176x144:rate=24000/1001", "-t", "1"};
    // pal has the wrong rate, while interlaced and mpeg1 have the film rate, so there the coding
    // alone is the reason to refuse. MPEG-1 has no picture coding extension to hold the flags.
    const QList<Case> cases = {
        {"pal", {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-t", "1", "-c:v", "mpeg2video", "-f", "mpeg2video"}, {}},
        {"interlaced", film + QStringList{"-c:v", "mpeg2video", "-flags", "+ilme+ildct", "-f", "mpeg2video"}, {}},
        {"mpeg1", film + QStringList{"-c:v", "mpeg1video", "-f", "mpeg1video"}, {}},
        {"text", {}, "just some words, no video at all\n"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        const QString input = folder.file(QString::fromUtf8(c.name) + ".m2v");
        if (c.encode.isEmpty())
            writeBytes(input, c.bytes);
        else
            ASSERT_TRUE(ffmpeg(c.encode + QStringList{input})) << c.name;
        const QString output = folder.file(QStringLiteral("out.m2v"));
        const ToolResult result = pulldown({input, output});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(result.errors.contains("pulldown: ")) << c.name;
        EXPECT_FALSE(QFile::exists(output)) << c.name;
    }
    for (const QStringList& args : {QStringList{}, QStringList{folder.file("pal.m2v")}}) {
        const ToolResult result = pulldown(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.errors.contains("usage: pulldown <input.m2v> <output.m2v>"));
    }
    const ToolResult missing = pulldown({folder.file("none.m2v"), folder.file("out.m2v")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFile::exists(folder.file("out.m2v")));
}

} // namespace
