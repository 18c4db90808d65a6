/*
 * Runs modEncode::encodeVideo on short generated clips and judges the MPEG-2 stream it leaves,
 * mostly with outside tools such as ffprobe, mplex and dvdauthor. A test sets the project's
 * options, adds its titles and calls the stage through failure(), whose empty string means that no
 * error came out. The output is named by title and source, so the first source of the first title
 * is 0.0.m2v; loops clear the titles to get that name again. Further tests cover the joining of
 * sources, the picture count kept from the encoder's report, and a stage that fails or is aborted.
 */
#include "stageTestSupport.h"
#include "encode/modElementaryStreams.h"
#include "encode/modEncodeMedia.h"
#include <QDateTime>
#include <QRegularExpression>

using namespace stageTest;
using testSupport::ffprobe;
using testSupport::readBytes;
using testSupport::runTool;
using testSupport::sequenceEndCodes;

namespace {

// Measurements shared by the tests below. Where a number cannot be found they give -1, which
// matches no expected value.
class VideoStage : public StageTest {
protected:
    // The answer starts with "stream|" and then has name=value pairs, which is why callers compare
    // its beginning.
    QString probeStream(const QString& file, const QString& entries)
    {
        return ffprobe(file, {"-select_streams", "v:0", "-show_entries", "stream=" + entries}).trimmed();
    }
    // The picture types in display order.
    QString pictureTypes(const QString& file)
    {
        // ffprobe lists the frames as they are decoded, one pict_type each, so the length of the
        // result also serves as the stream's picture count.
        const QString frames = ffprobe(file, {"-show_entries", "frame=pict_type"});
        QString types;
        static const QRegularExpression type(QStringLiteral("pict_type=([IPB])"));
        for (auto m = type.globalMatch(frames); m.hasNext();)
            types += m.next().captured(1);
        return types;
    }
    // The longest run of pictures from one I-picture to the next.
    static qsizetype longestGop(const QString& types)
    {
        qsizetype longest = 0;
        for (const QString& gop : QString(types).replace(u'I', QStringLiteral("|I")).split(u'|', Qt::SkipEmptyParts))
            longest = std::max(longest, gop.size());
        return longest;
    }
    // vbv_buffer_size_value of the first sequence header.
    static int vbvBufferSize(const QByteArray& stream)
    {
        // The length is given because the code starts with zero bytes, which would otherwise end
        // the literal at once.
        const qsizetype at = stream.indexOf(QByteArray("\x00\x00\x01\xB3", 4));
        // The 10-bit value straddles two bytes: its upper five bits are the low bits of byte 10,
        // its lower five the high bits of byte 11. For 112 these are 3 and 16, and 3 * 32 + 16 =
        // 112.
        return at < 0 ? -1 : ((uchar(stream[at + 10]) & 0x1F) << 5) | (uchar(stream[at + 11]) >> 3);
    }
    // mplex's picture count of the stream.
    int mplexPictures(const QString& stream)
    {
        // mplex reports on its error output, and the multiplexed file itself is not looked at. As
        // mplex stops at an end code, a count that is too low also gives away a code left inside
        // the stream.
        const auto mplex = runTool(QStringLiteral("mplex"), {"-f", "8", "-o", destination("check.mpg"), stream});
        static const QRegularExpression pictures(QStringLiteral("No. Pictures\\s*:\\s*(\\d+)"));
        const auto m = pictures.match(QString::fromUtf8(mplex.errors));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    void expectOneEndCodeLast(const QString& file, const char* name)
    {
        const QByteArray bytes = readBytes(file);
        // Comparing the whole list rules out a missing code, a second one further in, and bytes
        // after the last: the four-byte code must start exactly 4 before the end.
        EXPECT_EQ(sequenceEndCodes(bytes), QList<qsizetype>{bytes.size() - 4}) << name;
    }
};

TEST_F(VideoStage, reEncodedTitlesHaveTheirFrameRateAspectAndGop)
{
    struct Case {
        const char* name;
        int32_t targetFormat;
        QStringList source;
        int32_t targetAspect;
        const char* stream; // width, height, aspect and rate as ffprobe shows them
        int maxGop;
    };
    // The limits keep a GOP to about half a second: 12 pictures at 25 a second last 0.48 s, 15 at
    // 29.97 last 0.5 s.
    const Case cases[] = {
        {"PAL 4:3 from 1080p", 0, picture("1920x1080", "25") + QStringList{"-c:v", "mpeg4"}, 0,
         "stream|width=720|height=576|display_aspect_ratio=4:3|r_frame_rate=25/1", 12},
        {"NTSC 16:9 from 720p", 1, picture("1280x720", "30000/1001") + QStringList{"-c:v", "mpeg4"}, 1,
         "stream|width=720|height=480|display_aspect_ratio=16:9|r_frame_rate=30000/1001", 15},
    };
    for (const Case& c : cases) {
        // Leaves the new title as number 0, so each case writes and checks 0.0.m2v.
        project->Titles.Clear();
        project->targetFormat = c.targetFormat;
        const auto title = addTitle(media(QStringLiteral("source.mp4"), c.source));
        ASSERT_TRUE(title);
        // 0 gives 4:3 and 1 gives 16:9. Both sources are 16:9 in pixels, so the first case shows
        // that the title's choice wins over the source's shape.
        title->targetAspect = c.targetAspect;
        ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString()) << c.name;

        const QString output = destination(QStringLiteral("0.0.m2v"));
        EXPECT_TRUE(probeStream(output, "width,height,display_aspect_ratio,r_frame_rate").startsWith(c.stream))
            << c.name << probeStream(output, "width,height,display_aspect_ratio,r_frame_rate").toStdString();
        const QString types = pictureTypes(output);
        EXPECT_LE(longestGop(types), c.maxGop) << c.name << types.toStdString();
        EXPECT_FALSE(types.contains(u'B')) << c.name; // no GOP refers across its start
        EXPECT_EQ(vbvBufferSize(readBytes(output)), 112) << c.name;
        expectOneEndCodeLast(output, c.name);
        // Two independent readers must agree on the number of pictures; a stream that mplex leaves
        // early would fall short here.
        EXPECT_EQ(mplexPictures(output), types.size()) << c.name;
        EXPECT_TRUE(encodeLogText().contains("Re-encoding")) << c.name;
        EXPECT_TRUE(QFile::exists(destination(QStringLiteral("ffmpeg_video_title0_source0.txt"))));
        // The last call of a stage that went through to its end; the abort test at the end of the
        // file relies on its absence.
        EXPECT_EQ(run.progress.calls.last(), QStringLiteral("resetStatus"));
    }
}

TEST_F(VideoStage, aCopiedMpeg2StreamKeepsOneEndCodeLastAndTakesTheTitlesAspect)
{
    // Two joined recordings: an end code inside, where the multiplexer would stop.
    const QStringList mpeg2{"-c:v", "mpeg2video", "-aspect", "16:9", "-g", "12", "-bf", "0", "-f", "mpeg2video"};
    const QByteArray first = readBytes(media(QStringLiteral("a.m2v"), picture("720x576", "25", 1) + mpeg2));
    const QByteArray second = readBytes(media(QStringLiteral("b.m2v"), picture("720x576", "25", 1) + mpeg2));
    const QString joined = media_.file(QStringLiteral("joined.m2v"));
    // 25 pictures, an end code, and 25 more. The explicit length again keeps the zero bytes of the
    // code.
    testSupport::writeBytes(joined, first + QByteArray("\x00\x00\x01\xB7", 4) + second);
    project->MPEG2Copy = 1;
    const auto title = addTitle(joined);
    ASSERT_TRUE(title);
    // The source says 16:9 and the title asks for 4:3, so an untouched copy would fail the aspect
    // check below.
    title->targetAspect = 0;
    ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());

    const QString output = destination(QStringLiteral("0.0.m2v"));
    EXPECT_TRUE(encodeLogText().contains("Copying as requested..."));
    expectOneEndCodeLast(output, "copy");
    EXPECT_TRUE(probeStream(output, "display_aspect_ratio").startsWith("stream|display_aspect_ratio=4:3"))
        << probeStream(output, "display_aspect_ratio").toStdString();
    // 25 + 25: the multiplexer reads on past the join, which it would not do with the inner end
    // code still there.
    EXPECT_EQ(mplexPictures(output), 50);
}

TEST_F(VideoStage, aMatroskaVideoAfterASubtitleTrackIsExtractedAndEncoded)
{
    testSupport::writeBytes(media_.file(QStringLiteral("words.srt")), "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    // Input 0 is the subtitle file and is mapped first, so the video is the second track. Taking
    // the first track, or assuming a fixed number, would extract the words instead.
    const QString mkv = media(QStringLiteral("clip.mkv"),
                              QStringList{"-i", media_.file(QStringLiteral("words.srt"))} + picture("320x240", "25") +
                                  QStringList{"-map", "0", "-map", "1", "-c:v", "libx264", "-preset", "ultrafast", "-c:s", "srt"});
    const auto title = addTitle(mkv);
    ASSERT_TRUE(title);
    ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());

    const QString output = destination(QStringLiteral("0.0.m2v"));
    // The clip's two seconds at 25 pictures a second: none are lost between extraction and encode.
    EXPECT_EQ(mplexPictures(output), 50);
    EXPECT_TRUE(probeStream(output, "width,height").startsWith("stream|width=720|height=576"));
    // The extracted stream is a temporary and has to be gone, while the extracting tool's own
    // report stays for the user.
    EXPECT_FALSE(QFile::exists(destination(QStringLiteral("mkvtemp"))));
    EXPECT_TRUE(QFile::exists(destination(QStringLiteral("mkvextract.txt"))));
    EXPECT_TRUE(run.progress.subStatuses.contains(QStringLiteral("Extracting video stream")));
}

TEST_F(VideoStage, anNtscFilmTitleIsFlaggedForPulldown)
{
    project->targetFormat = 2;
    project->halfRes = 1;
    const auto title = addTitle(media(QStringLiteral("film.mp4"), picture("320x240", "24000/1001") +
                                                                      QStringList{"-c:v", "mpeg4"}));
    ASSERT_TRUE(title);
    ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());

    const QString output = destination(QStringLiteral("0.0.m2v"));
    expectOneEndCodeLast(output, "film");
    // The intermediate file must not be left beside the result, which has taken the stage's usual
    // output name.
    EXPECT_FALSE(QFile::exists(destination(QStringLiteral("pulldown.m2v"))));
    EXPECT_TRUE(QFile::exists(destination(QStringLiteral("pulldown_title0.txt"))));
    EXPECT_TRUE(encodeLogText().contains("Applying 2:3 pulldown"));
    const QString types = pictureTypes(output);
    EXPECT_LE(longestGop(types), 14) << types.toStdString();
    const QString flags = ffprobe(output, {"-show_entries", "frame=repeat_pict"});
    // In 2:3 pulldown every other picture shows one field again, so half of them carry the flag:
    // 48 pictures give 24. A flag on each picture, or on none, would give the wrong running time.
    EXPECT_EQ(flags.count(QStringLiteral("repeat_pict=1")), types.size() / 2) << flags.toStdString();

    const auto mplex = runTool(QStringLiteral("mplex"), {"-f", "8", "-o", destination("title0.mpg"), output});
    // The pictures are still film pictures; the flags alone bring the rate the multiplexer reads
    // up to 29.97.
    EXPECT_TRUE(mplex.errors.contains("Picture rate    : 29.970")) << mplex.errors.toStdString();
    const QStringList ntsc{QStringLiteral("VIDEO_FORMAT=NTSC")};
    const QString dvd = destination(QStringLiteral("dvd"));
    const auto author = runTool(QStringLiteral("dvdauthor"), {"-o", dvd, "-t", destination("title0.mpg")}, {}, ntsc);
    EXPECT_EQ(author.exitCode, 0);
    EXPECT_FALSE(author.errors.contains("WARN")) << author.errors.toStdString();
    // The first call wrote the title set and this one adds the disc's table of contents, which
    // lsdvd needs, so a failure here ends the test.
    ASSERT_EQ(runTool(QStringLiteral("dvdauthor"), {"-o", dvd, "-T"}, {}, ntsc).exitCode, 0);
    const QByteArray listing = runTool(QStringLiteral("lsdvd"), {"-v", dvd}).output;
    EXPECT_TRUE(listing.contains("FPS: 29.97")) << listing.toStdString();
    // 48 pictures make 96 fields and the 24 repeats make 120, or 60 frames, which last two seconds
    // at 29.97.
    EXPECT_TRUE(listing.contains("Length: 00:00:02")) << listing.toStdString();
}

TEST_F(VideoStage, anInterlacedSourceKeepsTheFieldItShowsFirst)
{
    // x264 told the order without -top writes a stream that says it, while its decoded frames say
    // nothing of the top field: the frames' own flag then reads bottom first.
    const struct {
        const char* name;
        const char* scan;
        const char* order;   // the VOB's field_order
        const char* shown;   // the order idet sees
    } cases[] = {
        {"top first", "tff", "tt", "TFF"},
        {"bottom first", "bff", "bb", "BFF"},
    };
    project->halfRes = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project->Titles.Clear();
        const QString scan = QString::fromUtf8(c.scan);
        const QString source = media(scan + QStringLiteral(".mp4"),
                                     {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=50:duration=2,interlace=scan=" + scan,
                                      "-c:v", "libx264", "-preset", "ultrafast", "-flags", "+ildct+ilme", "-x264-params",
                                      scan + "=1"});
        // Makes sure that the source has the trap described above. Its first frame must read 0 in
        // both cases; if the top-first clip read 1, the test would pass even for a stage that
        // trusts the frame's flag.
        ASSERT_TRUE(ffprobe(source, {"-read_intervals", "%+#1", "-show_entries", "frame=top_field_first"})
                        .startsWith(QStringLiteral("frame|top_field_first=0")));
        ASSERT_TRUE(addTitle(source));
        // The analysis has to see the clip as interlaced, or the checks of the field order would
        // say nothing about interlaced encoding.
        ASSERT_EQ(project->Titles.Item(0)->Videos.Item(0)->Interlaced, 1);
        ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());
        // The order handed to the encoder: 1 when the top field comes first, 0 when the bottom one
        // does.
        EXPECT_TRUE(encodeLogText().contains(QStringLiteral("-top ") + (scan == u"tff" ? "1" : "0")));

        const QString vob = destination(QStringLiteral("title0.vob"));
        ASSERT_EQ(runTool(QStringLiteral("mplex"), {"-f", "8", "-o", vob, destination("0.0.m2v")}).exitCode, 0);
        // The closing bar makes the value match as a whole and not just by its first letters.
        EXPECT_TRUE(probeStream(vob, "field_order").startsWith(QStringLiteral("stream|field_order=") + c.order + u'|'))
            << probeStream(vob, "field_order").toStdString();
        // idet judges the order from the picture content, so it can contradict the flag checked
        // above. Its counts come on the error output; the decoded frames are thrown away.
        const QString idet = QString::fromUtf8(
            runTool(QStringLiteral("ffmpeg"), {"-nostdin", "-i", vob, "-vf", "idet", "-f", "null", "-"}).errors);
        static const QRegularExpression counts(QStringLiteral("Multi frame detection: TFF: *(\\d+) BFF: *(\\d+)"));
        const auto m = counts.match(idet);
        ASSERT_TRUE(m.hasMatch()) << idet.toStdString();
        const int tff = m.captured(1).toInt(), bff = m.captured(2).toInt();
        // The source's 100 pictures are woven into 50 frames. More than 40 must be seen in the
        // right order, which leaves room for frames idet cannot decide, but none may be seen in
        // the opposite order.
        EXPECT_GT(c.shown == std::string_view("TFF") ? tff : bff, 40) << m.captured(0).toStdString();
        EXPECT_EQ(c.shown == std::string_view("TFF") ? bff : tff, 0) << m.captured(0).toStdString();
    }
}

TEST_F(VideoStage, theSameProjectGivesTheSameStreamFromRunToRun)
{
    // A moving, grainy picture in several encoder threads, and the file's sound kept in use beside
    // it for the start of a video that begins 300 ms after its sound.
    project->threadCount = 16;
    // The offset applies to the input that follows it, the video, so the sound starts 0.3 s
    // earlier. Motion and noise give the encoder threads real work, where a difference between
    // runs would show.
    const QString source = media(
        QStringLiteral("clip.ts"),
        {"-itsoffset", "0.3", "-f", "lavfi", "-i",
         "testsrc2=size=720x576:rate=25:duration=4,scroll=h=0.013:v=0.007,noise=alls=12:allf=t", "-f", "lavfi", "-i",
         "sine=r=48000:duration=4", "-c:v", "mpeg2video", "-q:v", "3", "-c:a", "ac3"});
    ASSERT_TRUE(addTitle(source));
    QList<QByteArray> streams;
    // Each run writes the same file again, so the bytes are kept in memory for the comparison.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());
        streams << readBytes(destination(QStringLiteral("0.0.m2v")));
    }
    // Proves that the second command, which keeps the sound in use, really ran; without it the
    // runs could agree and leave that path untested.
    EXPECT_TRUE(encodeLogText().contains(QStringLiteral("-c copy -f null -")));
    // Compared with == inside EXPECT_TRUE so that a mismatch prints two sizes and not two whole
    // streams.
    for (int i = 1; i < streams.size(); ++i)
        EXPECT_TRUE(streams[i] == streams[0]) << "run " << i + 1 << ": " << streams[i].size() << " bytes, run 1: "
                                              << streams[0].size();
}

// Film parts of 121 and 100 pictures: the second part's cadence goes on where the first's ends, so
// the joined title keeps its field order at the join.
TEST_F(VideoStage, joinedFilmPartsKeepOneUnbrokenCadence)
{
    project->targetFormat = 2;
    project->halfRes = 1;
    // The cadence repeats every 4 pictures and 121 = 30 * 4 + 1, so the second part must start one
    // step into it. With a multiple of 4, a cadence wrongly begun afresh at the join would go
    // unnoticed.
    const QString film = media(QStringLiteral("film121.mp4"),
                               picture("320x240", "24000/1001", 10) + QStringList{"-frames:v", "121", "-c:v", "mpeg4"});
    const QString more = media(QStringLiteral("film100.mp4"),
                               picture("320x240", "24000/1001", 10) + QStringList{"-frames:v", "100", "-c:v", "mpeg4"});
    const auto title = addTitle(film);
    ASSERT_TRUE(title);
    // A second source of the same title, not a second title: it is encoded to a stream of its own
    // and joined afterwards.
    ASSERT_TRUE(title->addVideo(project->getSource(more), 0));
    ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());
    // The count of the first part reaches the pulldown of the second as its starting point.
    EXPECT_TRUE(encodeLogText().contains(QStringLiteral("pulldown.m2v 121"))) << encodeLogText().toStdString();
    ASSERT_EQ(failure([] { modEncode::joinVideoSources(); }), QString());

    const auto flags = testSupport::pulldownFlags(destination(QStringLiteral("0.0.m2v")));
    // 121 + 100: the join neither drops nor repeats a picture.
    EXPECT_EQ(flags.size(), 221);
    EXPECT_EQ(testSupport::fieldOrderBreaks(flags), QList<qsizetype>());
}

// The joins and the pulldown of a later source take each stream's picture count from the encoder's
// final report; the stream is read for it only once it has changed since.
TEST_F(VideoStage, theEncodersReportGivesThePictureCountUntilTheStreamChanges)
{
    const QStringList mpeg2{"-c:v", "mpeg2video", "-g", "12", "-bf", "0", "-f", "mpeg2video"};
    // Three ways to a stream: a re-encode that changes the rate, one whose output then goes
    // through pulldown, and a plain copy. The kept count has to fit the final file in each.
    const struct {
        const char* name;
        int32_t targetFormat;
        int32_t copy;
        QString source;
    } cases[] = {
        {"30 fps made 25", 0, 0, media(QStringLiteral("ntsc.mp4"), picture("320x240", "30", 3) + QStringList{"-c:v", "mpeg4"})},
        {"film flagged for pulldown", 2, 0,
         media(QStringLiteral("film.mp4"), picture("320x240", "24000/1001") + QStringList{"-c:v", "mpeg4"})},
        {"an MPEG-2 stream copied", 0, 1, media(QStringLiteral("pal.m2v"), picture("720x576", "25", 1) + mpeg2)},
    };
    modEncode::installOutputParsers(); // as start-up does
    project->halfRes = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project->Titles.Clear();
        project->targetFormat = c.targetFormat;
        project->MPEG2Copy = c.copy;
        ASSERT_TRUE(addTitle(c.source));
        ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());
        const QString output = destination(QStringLiteral("0.0.m2v"));
        // Read from the stream itself while it is still intact, as the yardstick for the kept
        // count below.
        const qint64 pictures = modElementaryStreams::countPictures(output);
        // The shortest clip has 25 pictures, so an empty or broken output cannot pass by agreeing
        // with itself.
        EXPECT_GT(pictures, 24);
        EXPECT_EQ(mplexPictures(output), pictures);

        // The same size and time with other bytes: the count is still the report's.
        const QDateTime written = QFileInfo(output).lastModified();
        const qint64 size = QFileInfo(output).size();
        QFile stream(output);
        ASSERT_TRUE(stream.open(QIODevice::ReadWrite) && stream.write(QByteArray(size, '\0')) == size);
        // Puts the old time back, since writing the zeros would otherwise mark the file as
        // changed.
        ASSERT_TRUE(stream.setFileTime(written, QFileDevice::FileModificationTime));
        stream.close();
        ASSERT_EQ(QFileInfo(output).size(), size);
        // The file now holds no picture at all, so the right number can come only from what was
        // kept, not from reading it.
        EXPECT_EQ(modElementaryStreams::picturesOf(output), pictures);
        // Written again, it is counted.
        ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
        // One second later is enough to count as changed, although the size and bytes stay as they
        // were.
        ASSERT_TRUE(stream.setFileTime(written.addSecs(1), QFileDevice::FileModificationTime));
        stream.close();
        // Now the zeros are really read, and they contain no picture.
        EXPECT_EQ(modElementaryStreams::picturesOf(output), 0);
    }
}

TEST(reportedPictures, onlyAReportOfTheWholeStreamCounts)
{
    // A report fits when its kB, times 1024, come within half a kB of the file: 9848 kB are
    // 10084352 bytes, so 512 more or less still pass and 513 more do not. In the last case the
    // sizes agree, 0 and 0, but a report of no pictures is no count, so the answer is -1.
    const struct {
        modEncode::encoderReport report;
        qint64 bytes;
        qint64 pictures;
    } cases[] = {
        {{1000, 9848}, 9848 * 1024, 1000},
        {{1000, 9848}, 9848 * 1024 + 512, 1000}, // the kB are rounded
        {{1000, 9848}, 9848 * 1024 - 512, 1000},
        {{1000, 9848}, 9848 * 1024 + 513, -1},
        {{1000, 9848}, 9847 * 1024, -1},           // a stream cut short
        {{1000, 9848}, 2 * 9848 * 1024, -1},       // another stream's report
        {{}, 9848 * 1024, -1},                     // no report
        {{0, 0}, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modEncode::reportedPictures(c.report, c.bytes), c.pictures) << c.report.pictures << " " << c.bytes;
}

TEST_F(VideoStage, aSourceGoneOrBrokenAfterTheAnalysisFailsTheStage)
{
    // ffmpeg writes nothing for an input it cannot open, whether it is missing or unreadable.
    const QString gone = media(QStringLiteral("gone.mp4"), picture("320x240", "25", 1) + QStringList{"-c:v", "mpeg4"});
    const QString zeroed = media(QStringLiteral("zeroed.mp4"), picture("320x240", "25", 1) + QStringList{"-c:v", "mpeg4"});
    // Both titles are added while their files are whole, because the analysis has to succeed; the
    // damage comes between analysis and encode.
    ASSERT_TRUE(addTitle(gone));
    ASSERT_TRUE(addTitle(zeroed));
    QFile::remove(gone);
    EXPECT_EQ(failure([] { modEncode::encodeVideo(); }), QStringLiteral("-1 from encodeVideo: File was not encoded."));

    // Takes away the title whose file is missing, so the zeroed clip becomes title 0 and the next
    // error must come from it.
    project->Titles.Remove(0);
    // The same size but only zeros: the file can be opened and has nothing in it that ffmpeg
    // recognises.
    testSupport::writeBytes(zeroed, QByteArray(readBytes(zeroed).size(), '\0'));
    EXPECT_EQ(failure([] { modEncode::encodeVideo(); }), QStringLiteral("-1 from encodeVideo: File was not encoded."));
    // The tool's report outlives the failed stage, so the user can look up the reason.
    EXPECT_TRUE(QFile::exists(destination(QStringLiteral("ffmpeg_video_title0_source0.txt"))));
}

} // namespace

namespace {

// A progress window whose user aborts the run as the encoder starts, without ending the tool.
class abortingWindow : public encodeTest::recordingProgressWindow {
public:
    // The base class is called first, so the message is still recorded as in other tests.
    void setSubStatus(const QString& message) override
    {
        recordingProgressWindow::setSubStatus(message);
        // Only the flag is set. The encoder runs to its end and leaves a whole stream, so the
        // output check passes and the stage has to act on the flag after it.
        if (message == QStringLiteral("Encoding..."))
            modEncode::abortRequested = -1;
    }
};

TEST_F(VideoStage, anAbortDuringTheEncodeLeavesTheStageAfterItsOutputCheck)
{
    project->targetFormat = 2; // a pulldown title: the abort comes before that step
    abortingWindow window;
    frmProgress::install(&window);
    const QString clip = media(QStringLiteral("clip.mp4"), picture("320x240", "24000/1001", 1) + QStringList{"-c:v", "mpeg4"});
    ASSERT_TRUE(addTitle(clip));
    // The second title is there to show that the loop over the titles stops too, not just the work
    // on the first.
    ASSERT_TRUE(addTitle(clip));
    // An abort is not an error of the stage: it returns without throwing and leaves the flag for
    // its caller.
    EXPECT_EQ(failure([] { modEncode::encodeVideo(); }), QString());
    // The fixture's window goes back in before the local one is destroyed.
    frmProgress::install(&run.progress);
    EXPECT_TRUE(QFile::exists(destination(QStringLiteral("0.0.m2v"))));
    EXPECT_FALSE(QFile::exists(destination(QStringLiteral("1.0.m2v"))));
    EXPECT_FALSE(encodeLogText().contains("Applying 2:3 pulldown"));
    // An aborted stage leaves before its closing step, the resetStatus with which a complete one
    // ends.
    EXPECT_FALSE(window.calls.contains(QStringLiteral("resetStatus")));
}

} // namespace
