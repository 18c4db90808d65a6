/*
 * Runs the built delaycut program on short AC-3 tones that ffmpeg makes, and compares its output
 * with the input byte for byte. A delay is met in whole frames, so the first test ties each delay
 * to a number of frames added in front or cut from the start. The second checks that refused input
 * gives status 1, a fitting message and no output. The output stands beside the input, with
 * "_fixed" added to its name.
 */
#include "support/mediaTools.h"
#include "support/testSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testSupport;

namespace {

ToolResult delaycut(const QStringList& args) { return runTool(ownTool(QStringLiteral("delaycut")), args); }

// One second of a tone as AC-3: at 48 kHz and 192 kbit/s, 32 ms frames of 768 bytes.
QString tone(const TempFolder& folder, const QString& name, const QString& layout = QStringLiteral("stereo"),
             int rate = 48000, int bitRate = 192)
{
    const QString file = folder.file(name);
    QString errors;
    // The sine source is mono; the filter brings it to the wanted layout before encoding. A
    // failure is recorded, but the file name is still returned.
    EXPECT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=f=440:r=" + QString::number(rate), "-t", "1", "-af",
                        "aformat=channel_layouts=" + layout, "-c:a", "ac3", "-b:a", QString::number(bitRate) + "k",
                        file},
                       &errors))
        << errors.toStdString();
    return file;
}

bool decodesCleanly(const QString& file)
{
    const ToolResult result = runTool(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", file, "-f", "null", "-"});
    // ffmpeg can report damaged frames and still end with status 0, so an empty error output is
    // required too.
    return result.exitCode == 0 && result.errors.isEmpty();
}

TEST(Delaycut, padsWithSilentFramesOrCutsWholeFrames)
{
    TempFolder folder;
    struct Case {
        const char* layout;
        int rate, bitRate, delay;
        qsizetype frameSize;
        int frames; // positive: added, negative: cut
    };
    // An AC-3 frame holds 1536 samples: 32 ms at 48 kHz, 48 ms at 32 kHz. The delay is divided by
    // that and rounded to whole frames: 200 / 32 = 6.25 gives 6, 100 / 48 = 2.08 gives 2, and -48
    // / 32 = -1.5 gives -2.
    const Case cases[] = {
        {"stereo", 48000, 192, 96, 768, 3},
        {"stereo", 48000, 192, -64, 768, -2},
        {"stereo", 48000, 192, 160, 768, 5},
        {"stereo", 48000, 192, 15, 768, 0},   // less than half a frame
        {"stereo", 48000, 192, -48, 768, -2}, // one and a half frames: the even neighbour
        {"5.1(side)", 48000, 448, 200, 1792, 6},
        {"mono", 32000, 128, 100, 768, 2},     // 48 ms frames
        {"5.1(side)", 48000, 448, -100, 1792, -3},
    };
    for (const Case& c : cases) {
        const QString input = tone(folder, QStringLiteral("a.ac3"), QString::fromUtf8(c.layout), c.rate, c.bitRate);
        const QByteArray before = readBytes(input);
        const ToolResult result = delaycut({"-start", QString::number(c.delay), input});
        ASSERT_EQ(result.exitCode, 0) << c.layout << " " << c.delay << result.errors.toStdString();
        const QByteArray after = readBytes(folder.file(QStringLiteral("a_fixed.ac3")));
        EXPECT_EQ(after.size(), before.size() + c.frames * c.frameSize) << c.layout << " " << c.delay;
        // Added frames go in front, so the input must follow them unchanged; for -64 ms the first
        // 2 x 768 = 1536 bytes must be gone. With 0 frames the sizes are equal and whole files are
        // compared.
        if (c.frames >= 0)
            EXPECT_EQ(after.right(before.size()), before) << c.delay;
        else
            EXPECT_EQ(after, before.mid(-c.frames * c.frameSize)) << c.delay;
        EXPECT_TRUE(decodesCleanly(folder.file(QStringLiteral("a_fixed.ac3")))) << c.layout << " " << c.delay;
        EXPECT_EQ(readBytes(input), before);
        const QString layout = ffprobe(folder.file(QStringLiteral("a_fixed.ac3")), {"-show_entries", "stream=channel_layout"});
        EXPECT_TRUE(layout.contains(QString::fromUtf8(c.layout))) << layout.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("delaycut_silence_")))); // no scratch file left
    // The cases reuse the same two names, so just the input and the output may be left.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

TEST(Delaycut, refusesWhatItCannotDoAndLeavesNoOutput)
{
    TempFolder folder;
    const QString tone48 = tone(folder, QStringLiteral("short.ac3"));
    // 48000 samples fill 31.25 frames, hence 32 in the file. The case of -1024 ms below (32 x 32)
    // depends on this exact length.
    ASSERT_EQ(readBytes(tone48).size(), 32 * 768);
    QString errors;
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=f=440:r=48000", "-t", "1", "-c:a", "mp2", folder.file("tone.mp2")}, &errors));
    // E-AC-3 begins with the same sync word as AC-3, so that word alone does not tell them apart.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=f=440:r=48000", "-t", "1", "-c:a", "eac3", folder.file("tone.eac3")}, &errors));
    writeBytes(folder.file(QStringLiteral("empty.ac3")), {});
    struct Case {
        QStringList args;
        const char* message;
        QString output;
    };
    const QList<Case> cases = {
        {{"-start", "100", folder.file("tone.mp2")}, "is not an AC-3 file", folder.file("tone_fixed.ac3")},
        {{"-start", "100", folder.file("tone.eac3")}, "is not an AC-3 file", folder.file("tone_fixed.ac3")},
        {{"-start", "100", folder.file("empty.ac3")}, "is not an AC-3 file", folder.file("empty_fixed.ac3")},
        {{"-start", "-1024", tone48}, "leaves nothing", folder.file("short_fixed.ac3")}, // all 32 frames
        {{"-start", "-5000", tone48}, "leaves nothing", folder.file("short_fixed.ac3")},
        {{"-start", "10", folder.file("none.ac3")}, "cannot open", folder.file("none_fixed.ac3")},
        {{"-start", "1.5", tone48}, "whole number", folder.file("short_fixed.ac3")},
        {{"-start", tone48}, "usage: delaycut -start <ms> <file.ac3>", {}},
        {{"-end", "10", tone48}, "usage: delaycut -start <ms> <file.ac3>", folder.file("short_fixed.ac3")},
        {{}, "usage: delaycut -start <ms> <file.ac3>", {}},
    };
    for (const Case& c : cases) {
        const ToolResult result = delaycut(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.errors.contains(c.message)) << result.errors.toStdString();
        // With an empty output field, only the status and the message are checked.
        if (!c.output.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.output)) << c.args.join(' ').toStdString();
        }
    }
}

} // namespace
