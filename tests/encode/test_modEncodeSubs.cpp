#include "core/modShellEx.h"
#include "core/modShellScript.h"
#include "encode/modEncodeSubs.h"
#include "encode/muxTestMedia.h"
#include "encode/stageTestSupport.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include "support/testSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

using namespace modMuxSubs;
using namespace modSpumux;
using namespace muxTestMedia;

namespace {

// A subtitle picture of the size with the given number of colours (index 0 the background).
void picture(const QString& path, int colours, int width = 120, int height = 40)
{
    // An indexed image fixes the number of colours exactly, which is what the spumux cases below
    // depend on.
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    // The colours differ from each other because the red part rises with each index. With 4
    // colours index 1 gives red 63, green 192 and blue 97.
    for (int c = 0; c < colours; ++c)
        table << qRgb(c * 255 / colours, 255 - c * 255 / colours, (c * 97) % 256);
    image.setColorTable(table);
    image.fill(0);
    // The rows near the top and bottom stay background: at height 40 only rows 5 to 35 are drawn.
    // There the index runs through all colours in turn.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (y > 4 && y < height - 4)
                image.setPixel(x, y, (x + y * width) % colours);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// One pass of the stage over title t with the pictures of subtitle s as named: XML, script, spumux
// through the shell runner. The summary of its messages.
spumuxSummary addSubtitle(const QString& folder, int t, int s, int entries)
{
    QString xml = xmlHead() + xmlStreamOpen();
    // Entries start 0.5 s apart and last 0.4 s, so they never overlap: entry 1 is shown from 0.7
    // to 1.1 s.
    for (int i = 0; i < entries; ++i)
        xml += xmlEntry(t, s, i, 0.2f + i * 0.5f, 0.6f + i * 0.5f, 100, 400);
    xml += xmlTail();
    testSupport::writeBytes(folder + "/spumux_title" + QString::number(t) + "_sub" + QString::number(s) + ".xml", xml.toUtf8());
    const QString script = folder + "/spumux.sh";
    EXPECT_TRUE(modShellScript::writeScript(script, spumuxScript(folder, "spumux", t, s, "PAL")));
    QString file = script;
    // This is expected to be true even for passes in which spumux aborts, so it tells nothing
    // about the subtitles. Their fate is read from the messages below.
    EXPECT_TRUE(modShellEx::shellExecute(file, {}, 0, true, true));
    // The script sends the error output of spumux to this file; the name must match the one in
    // spumuxScript.
    const QString log = folder + "/spumux_title" + QString::number(t) + "_sub" + QString::number(s) + ".txt";
    return readSpumuxSummary(QString::fromUtf8(testSupport::readBytes(log)));
}

QString spu(const QString& folder, int t, int s, int i)
{
    // Title, subtitle and entry, the same name that xmlEntry writes into the image attribute;
    // otherwise spumux would not find the picture.
    return folder + QStringLiteral("/spu%1_%2_%3.png").arg(t).arg(s).arg(i);
}

}

TEST(SubtitleXml, linesAsSpumuxReadsThem)
{
    EXPECT_EQ(xmlHead(), "<?xml version=\"1.0\" ?>\r\n<subpictures>\r\n");
    EXPECT_EQ(xmlEntry(0, 1, 2, 61.5f, 63.0f, 52, 430),
              "<spu start=\"00:01:01.500\" end=\"00:01:03.000\" image=\"spu0_1_2.png\" xoffset=\"52\" yoffset=\"430\" />\r\n");
    EXPECT_EQ(xmlEntry(3, 0, 10, 3661.25f, 3662.0f, 0, 0).left(48), "<spu start=\"01:01:01.250\" end=\"01:01:02.000\" ima");
    // Times before zero are zero.
    EXPECT_EQ(xmlEntry(0, 0, 0, -0.99f, -0.25f, 1, 2).left(48), "<spu start=\"00:00:00.000\" end=\"00:00:00.000\" ima");
    EXPECT_EQ(xmlEntry(0, 0, 1, -2.5f, 1.25f, 1, 2).left(48), "<spu start=\"00:00:00.000\" end=\"00:00:01.250\" ima");
    EXPECT_EQ(xmlStreamOpen() + xmlTail(), "<stream>\r\n</stream>\r\n</subpictures>\r\n");
}

TEST(SubtitleScript, quotesEveryWordAndRedirectsInTheFolder)
{
    // The apostrophe in the folder cannot stand inside single quotes, so the quoting closes, adds
    // an escaped apostrophe and opens again.
    const QStringList lines = spumuxScript("/d/it's", "/usr/bin/spumux", 2, 1, "NTSC");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "cd '/d/it'\\''s'");
    // The title files are named without a folder, which works only because the first line has
    // changed into it. The picture names in the XML are relative as well.
    EXPECT_EQ(lines[1], "VIDEO_FORMAT='NTSC' '/usr/bin/spumux' '-s' '1' '-m' 'dvd' '/d/it'\\''s/spumux_title2_sub1.xml' "
                        "< 'title2.mpg' 1> 'title2.temp' 2> 'spumux_title2_sub1.txt'");
}

// The real spumux on pictures it takes, skips or aborts on; only good passes are judged added.
TEST(SubtitleSpumux, judgesEveryPassByItsOutputAndItsSummary)
{
    testSupport::TempFolder dir;
    // Drops the closing slash of the temporary path, since the names below are appended with their
    // own.
    const QString d = dir.path().chopped(1);
    titleFile(d + "/title0.mpg");
    // The size of the input is the measure for the output: a pass that was broken off leaves less
    // than it read.
    const qint64 input = QFileInfo(d + "/title0.mpg").size();
    struct Case {
        const char* name;
        // 0 stands for no second picture at all, although the XML still names it.
        int colours;
        int width;
        bool added;
    } cases[] = {
        {"four colours", 4, 120, true},
        {"eight colours, skipped", 8, 120, false},
        {"two hundred colours, aborted", 200, 120, false},
        {"larger than the frame", 4, 800, false},
        {"missing", 0, 0, false},
    };
    for (const Case& c : cases) {
        // The leftovers of the case before must go: an old output could be taken for the new one,
        // and an old picture would spoil the "missing" case.
        QFile::remove(d + "/title0.temp");
        QFile::remove(spu(d, 0, 0, 1));
        // The first picture is always acceptable, so the second alone decides. Two subtitles are
        // demanded, and one added with one skipped is not enough.
        picture(spu(d, 0, 0, 0), 3);
        if (c.colours)
            picture(spu(d, 0, 0, 1), c.colours, c.width);
        const spumuxSummary summary = addSubtitle(d, 0, 0, 2);
        EXPECT_EQ(subtitlesAdded(d + "/title0.temp", input, summary, 2), c.added) << c.name;
        // The aborted pass leaves a file smaller than its input, and no summary.
        if (c.colours > 16) {
            EXPECT_LT(QFileInfo(d + "/title0.temp").size(), input);
            EXPECT_FALSE(summary.found);
        }
    }
    // No entries: nothing is added, whatever spumux says.
    EXPECT_FALSE(subtitlesAdded(d + "/title0.mpg", 0, {true, 0, 0, {}}, 0));
}

// Two subtitles in a folder whose name holds "&" and a quote: streams 0x20 and 0x21.
TEST(SubtitleSpumux, twoPassesAddTwoSubpictureStreams)
{
    testSupport::TempFolder dir;
    const QString d = dir.path() + "Tom & Jerry's";
    ASSERT_TRUE(QDir().mkpath(d));
    titleFile(d + "/title1.mpg");
    for (int s = 0; s < 2; ++s) {
        // Three colours for the first subtitle and four for the second, both within what spumux
        // took in the test above.
        for (int i = 0; i < 3; ++i)
            picture(spu(d, 1, s, i), 3 + s);
        // Measured anew for each pass, as the title has grown by the first subtitle.
        const qint64 input = QFileInfo(d + "/title1.mpg").size();
        const spumuxSummary summary = addSubtitle(d, 1, s, 3);
        ASSERT_TRUE(subtitlesAdded(d + "/title1.temp", input, summary, 3)) << summary.line.toStdString();
        // QFile::rename does not overwrite, so the old title has to be removed first.
        ASSERT_TRUE(QFile::remove(d + "/title1.mpg"));
        ASSERT_TRUE(QFile::rename(d + "/title1.temp", d + "/title1.mpg"));
    }
    EXPECT_EQ(probe(d + "/title1.mpg", "s", "codec_name"), "dvd_subtitle\ndvd_subtitle");
    QStringList ids = probe(d + "/title1.mpg", "s", "id").split(u'\n');
    // Sorted because the order in which the streams are listed is not part of what is tested.
    ids.sort();
    EXPECT_EQ(ids, QStringList({"0x20", "0x21"}));
}

namespace {

// The subtitle stage on a title made from a clip, with a multiplexed title file in place.
class SubsStage : public stageTest::StageTest {
protected:
    // The title file must be in place beforehand, since MuxSubs adds to a finished title and does
    // not make one.
    void SetUp() override
    {
        StageTest::SetUp();
        title = addTitle(media("clip.mkv", stageTest::picture("320x240", "25") + stageTest::tone() +
                                               QStringList{"-c:v", "mpeg2video", "-c:a", "ac3"}));
        ASSERT_TRUE(title);
        titleFile(destination("title0.mpg"));
    }
    // A subtitle of the entries ("start --> end" times and text), in SubRip.
    void addSubtitle(const QString& name, const QStringList& entries)
    {
        QString text;
        // SubRip numbers its entries from 1 and separates them by a blank line.
        for (qsizetype i = 0; i < entries.size(); ++i)
            text += QString::number(i + 1) + "\n" + entries[i] + "\n\n";
        const QString file = media_.file(name);
        testSupport::writeBytes(file, text.toUtf8());
        clsSubFile subFile;
        // 65001 is the code page of UTF-8, in which the file was just written. The title's entry
        // gets the same value below, so that the stage reads it alike.
        subFile.openFrom(file, 65001);
        title->addSub(modSubFacts::of(subFile));
        // The subtitle just added is the last in the list.
        title->Subtitles.Item(title->Subtitles.Count() - 1)->codePage = 65001;
    }
    QStringList files(const QString& pattern) const { return QDir(run.destination()).entryList({pattern}, QDir::Files); }

    std::shared_ptr<clsTitle> title;
    const QStringList threeEntries{"00:00:00,200 --> 00:00:00,600\nEins", "00:00:00,800 --> 00:00:01,200\nZwei",
                                   "00:00:01,300 --> 00:00:01,800\nDrei"};
};

}

TEST_F(SubsStage, twoSubtitlesBecomeStreams0x20And0x21AndLeaveTheirXmlAndMessages)
{
    // Three entries and two, so that the two summary lines in the log can be told apart.
    addSubtitle("de.srt", threeEntries);
    addSubtitle("en.srt", threeEntries.mid(0, 2));
    modEncode::MuxSubs();
    QStringList ids = probe(destination("title0.mpg"), "s", "id").split(u'\n');
    ids.sort();
    EXPECT_EQ(ids, QStringList({"0x20", "0x21"}));
    EXPECT_EQ(probe(destination("title0.mpg"), "s", "codec_name"), "dvd_subtitle\ndvd_subtitle");
    // Pictures, temp file and script are only means and go after the run; the XML and the messages
    // stay for each subtitle.
    EXPECT_TRUE(files("*.png").isEmpty());
    EXPECT_TRUE(files("*.temp").isEmpty());
    EXPECT_FALSE(QFile::exists(destination("spumux.sh")));
    EXPECT_EQ(files("spumux_title0_sub*"), QStringList({"spumux_title0_sub0.txt", "spumux_title0_sub0.xml",
                                                        "spumux_title0_sub1.txt", "spumux_title0_sub1.xml"}));
    const QString log = encodeLogText();
    EXPECT_TRUE(log.contains("        INFO: 3 subtitles added, 0 subtitles skipped")) << log.toStdString();
    EXPECT_TRUE(log.contains("        INFO: 2 subtitles added, 0 subtitles skipped")) << log.toStdString();
    EXPECT_TRUE(log.contains("    Title 0, subtitle 1\r\n")) << log.toStdString();
}

TEST_F(SubsStage, keptPicturesStayAndAnOldOutputNeverPasses)
{
    project->keepFiles = 1;
    addSubtitle("de.srt", threeEntries);
    // A large leftover under the name of the output would pass a check by size alone. The stream
    // found in the title shows that the new output was used.
    testSupport::writeBytes(destination("title0.temp"), QByteArray(5000000, 'x'));
    modEncode::MuxSubs();
    EXPECT_EQ(files("*.png"), QStringList({"spu0_0_0.png", "spu0_0_1.png", "spu0_0_2.png"}));
    EXPECT_EQ(probe(destination("title0.mpg"), "s", "codec_name"), "dvd_subtitle");
}

TEST_F(SubsStage, aSubtitleFileWithoutEntriesFailsTheRun)
{
    addSubtitle("empty.srt", {});
    title->Subtitles.Item(0)->fileName = media_.file("empty.srt");
    const QString before = QString::fromLatin1(testSupport::readBytes(destination("title0.mpg")).toHex().left(64));
    EXPECT_EQ(failure([] { modEncode::MuxSubs(); }),
              "-1 from MuxSubs: Subtitles were not added. The subtitle file " + media_.file("empty.srt") +
                  " could not be read whole.");
    EXPECT_EQ(QString::fromLatin1(testSupport::readBytes(destination("title0.mpg")).toHex().left(64)), before);
    // A file that stops reading at a line names it.
    testSupport::writeBytes(media_.file("empty.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:0x,000 --> 00:00:04,000\nB\n");
    EXPECT_EQ(failure([] { modEncode::MuxSubs(); }),
              "-1 from MuxSubs: Subtitles were not added. The subtitle file " + media_.file("empty.srt") +
                  " could not be read whole. Line 6 is no entry of a SubRip file.");
    // So does one in a code page that cannot be decoded (a damaged or foreign project's).
    title->Subtitles.Item(0)->codePage = 77777;
    EXPECT_EQ(failure([] { modEncode::MuxSubs(); }),
              "-1 from MuxSubs: Subtitles were not added. The subtitle file " + media_.file("empty.srt") +
                  " could not be read whole. Could not convert byte data... 0... 87");
    title->Subtitles.Item(0)->codePage = 65001;
    // A file that has gone since it was added fails the same way.
    title->Subtitles.Item(0)->fileName = media_.file("gone.srt");
    EXPECT_EQ(failure([] { modEncode::MuxSubs(); }),
              "-1 from MuxSubs: Subtitles were not added. The subtitle file " + media_.file("gone.srt") +
                  " could not be read whole.");
}

// An input the stage cannot write (here a folder stands at its name) fails the run naming it.
TEST_F(SubsStage, anInputThatCannotBeWrittenFailsNamingIt)
{
    addSubtitle("de.srt", threeEntries);
    QDir().mkpath(destination("spumux_title0_sub0.xml"));
    EXPECT_EQ(failure([] { modEncode::MuxSubs(); }), "-1 from MuxSubs: Subtitles were not added. The file " +
                                                         destination("spumux_title0_sub0.xml") + " could not be written.");
}

// An abort while the pictures are made: the XML keeps its first two lines, the title is untouched,
// no error.
TEST_F(SubsStage, anAbortDuringTheImagesLeavesATwoLineXml)
{
    addSubtitle("de.srt", threeEntries);
    // The second subtitle shows that the abort ends the whole run and not just the current
    // subtitle: no XML is written for it.
    addSubtitle("en.srt", threeEntries);
    const QByteArray before = testSupport::readBytes(destination("title0.mpg"));
    // The timer fires only when events are handled, so the request arrives in the middle of
    // MuxSubs, while it makes the pictures, and not before the call.
    QTimer::singleShot(0, [] { modEncode::abortRequested = -1; });
    EXPECT_EQ(failure([] { modEncode::MuxSubs(); }), "");
    EXPECT_EQ(testSupport::readBytes(destination("spumux_title0_sub0.xml")), "<?xml version=\"1.0\" ?>\r\n<subpictures>\r\n");
    EXPECT_FALSE(QFile::exists(destination("spumux_title0_sub1.xml")));
    EXPECT_EQ(testSupport::readBytes(destination("title0.mpg")), before);
    // No messages means that spumux was not run at all.
    EXPECT_FALSE(QFile::exists(destination("spumux_title0_sub0.txt")));
}

// An abort while the picture converter runs is an abort, not a picture that was not made: the
// stage returns without an error and adds nothing.
TEST_F(SubsStage, anAbortWhileThePicturesAreConvertedIsNoFailure)
{
    addSubtitle("de.srt", threeEntries);
    const QByteArray before = testSupport::readBytes(destination("title0.mpg"));
    // A converter that shows it runs, then works until it is ended.
    testSupport::TempFolder program;
    const QString started = program.file("started");
    QDir().mkpath(program.file("bin"));
    testSupport::writeBytes(program.file("bin/bmp2png"), "#!/bin/sh\n: > '" + QFile::encodeName(started) + "'\nexec sleep 60\n");
    QFile::setPermissions(program.file("bin/bmp2png"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString savedAppPath = appPath;
    appPath = program.path();
    QTimer abort;
    QObject::connect(&abort, &QTimer::timeout, [&] {
        if (QFileInfo::exists(started)) {
            modEncode::abortRequested = -1;
            childKillRequested = true;
        }
    });
    abort.start(5);
    const QString error = failure([] { modEncode::MuxSubs(); });
    appPath = savedAppPath;
    EXPECT_EQ(error, "");
    EXPECT_EQ(modEncode::abortRequested, -1);
    EXPECT_EQ(testSupport::readBytes(destination("title0.mpg")), before);
    EXPECT_FALSE(QFile::exists(destination("spumux_title0_sub0.txt")));
}

// Careless files through the whole stage and the real spumux: each gives a stream of the entries a
// person expects, in time order, or fails naming the file.
TEST_F(SubsStage, carelessFilesGiveTheEntriesAPersonExpects)
{
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        QList<double> starts; // of the subpictures on the disc, in seconds from the title's start
    } cases[] = {
        {"an entry inside another", "inside.srt",
         "1\n00:00:00,200 --> 00:00:01,800\nOne\n\n2\n00:00:01,000 --> 00:00:01,500\nTwo\n\n"
         "3\n00:00:01,600 --> 00:00:01,700\nThree\n\n4\n00:00:01,900 --> 00:00:01,950\nFour\n",
         {0.2, 1.81, 1.83, 1.9}},
        {"out of time order", "order.srt",
         "1\n00:00:01,000 --> 00:00:01,500\nTwo\n\n2\n00:00:00,200 --> 00:00:00,900\nOne\n\n3\n00:00:00,900 --> 00:00:01,000\nEnd to end\n",
         {0.2, 0.9, 1.0}},
        {"after the title's end", "late.srt",
         "1\n00:00:00,200 --> 00:00:00,900\nOne\n\n2\n00:00:01,500 --> 99:59:59,999\nLong\n\n3\n99:59:59,000 --> 99:59:59,999\nLate\n",
         {0.2, 1.5}},
        {"no numbers nor empty lines, mixed line ends", "careless.srt",
         "00:00:00,200 --> 00:00:00,900\r\nOne\n00:00:01,000 --> 00:00:01,500\rTwo\r\n", {0.2, 1.0}},
        {"comments and style codes", "styled.ass",
         "[Script Info]\n[Events]\nFormat: Start, End, Layer, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
         "Dialogue: 0:00:00.20,0:00:00.90,0,Default,,0,0,0,,{\\an8}One\nComment: 0:00:01.00,0:00:01.50,0,Default,,0,0,0,,no\n\n",
         {0.2}},
        {"MicroDVD style codes", "styled.sub", "{1}{1}25\n{5}{22}{y:i}One\n{25}{37}Two|{c:$0000FF}lines\n", {0.2, 1.0}},
    };
    const QByteArray before = testSupport::readBytes(destination("title0.mpg"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testSupport::writeBytes(destination("title0.mpg"), before);
        const QString file = media_.file(c.file);
        testSupport::writeBytes(file, c.bytes);
        clsSubFile subFile;
        ASSERT_TRUE(subFile.openFrom(file, -1));
        title->Subtitles.Clear();
        title->addSub(modSubFacts::of(subFile));
        ASSERT_EQ(failure([] { modEncode::MuxSubs(); }), "");
        // The subpictures' times, less the multiplexer's offset of the first one.
        const QStringList times =
            muxTestMedia::run("ffprobe", {"-v", "error", "-select_streams", "s", "-show_entries", "packet=pts_time", "-of", "csv=p=0",
                                          destination("title0.mpg")})
                .trimmed()
                .split(u'\n');
        ASSERT_EQ(times.size(), c.starts.size()) << times.join(u' ').toStdString();
        for (qsizetype i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i].toDouble() - times[0].toDouble(), c.starts[i] - c.starts[0], 0.002) << i;
    }
    EXPECT_TRUE(encodeLogText().contains("Left out 1 blocks that start after the end of the title"));

    // A file none of whose entries starts within the title fails, naming it.
    testSupport::writeBytes(destination("title0.mpg"), before);
    const QString late = media_.file("late.srt");
    testSupport::writeBytes(late, "1\n00:00:05,000 --> 00:00:06,000\nAfter\n");
    title->Subtitles.Item(0)->fileName = late;
    EXPECT_EQ(failure([] { modEncode::MuxSubs(); }),
              "-1 from MuxSubs: Subtitles were not added. No entry of the subtitle file " + late + " starts within the title.");
    EXPECT_EQ(testSupport::readBytes(destination("title0.mpg")), before);
}
