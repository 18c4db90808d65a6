/*
 * Builds the global state and the sample data that tests of the project model need, and runs the
 * real tools on it. The fixture creates the globals and takes them down again; addRecordedTitle
 * and authorProject work on its project, so they need it alive. Sources are made by filling a
 * dictionary record and letting clsSource read it back, which needs no media file. The other
 * helpers make a title file with ffmpeg and mplex, author the project with dvdauthor and measure
 * the result.
 */
#include "support/projectFixture.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modUtil.h"
#include "model/clsProject.h"
#include "model/clsSource.h"
#include "model/clsTitle.h"
#include "model/clsVideo.h"
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include "core/modStrings.h"

namespace testSupport {

// folders_ is a member and so is ready before this body runs, which the log's path relies on. The
// project is made last, once configuration, language list and log exist.
ProjectFixture::ProjectFixture()
{
    configuration = std::make_unique<clsConfiguration>();
    langCodes = modUtil::loadDictionary(appPath + QStringLiteral("data/langcodes.txt"));
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(folders_.tempFile(QStringLiteral("vorlan.log")), false, false);
    project = std::make_unique<clsProject>();
}

// Releases the globals in the reverse order of their making. folders_ goes after this body, so the
// log object is gone before the folder that holds its file.
ProjectFixture::~ProjectFixture()
{
    project.reset();
    mainLog.reset();
    langCodes.reset();
    configuration.reset();
}

// Reads the file anew on each call; the text is empty when it cannot be opened.
QString ProjectFixture::logText() const
{
    QFile file(folders_.tempFile(QStringLiteral("vorlan.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The parameters are not in the order of streamSpec's fields: there the bit rate comes before
// width and height.
streamSpec videoStream(const QString& compression, int32_t width, int32_t height, int32_t bitRate, float fps)
{
    return {2, compression, bitRate, width, height, fps, 0, 0};
}

streamSpec audioStream(const QString& compression, int32_t channels, int32_t bitRate)
{
    return {1, compression, bitRate, 0, 0, 0, channels, 48000};
}

// Writes each stream under the key "Stream" plus its place in the list, with Index set to the same
// number. For a video and an audio stream that gives Stream0 and Stream1, the numbers
// addRecordedTitle asks for.
std::shared_ptr<clsSource> recordedSource(const QString& fileName, float duration, const QList<streamSpec>& streams)
{
    auto record = Dictionary::create();
    record->Add(QStringLiteral("fileName"), fileName);
    record->Add(QStringLiteral("Duration"), duration);
    for (qsizetype i = 0; i < streams.size(); ++i) {
        const streamSpec& s = streams[i];
        auto entry = Dictionary::create();
        entry->Add(QStringLiteral("Type"), s.type);
        entry->Add(QStringLiteral("Index"), int32_t(i));
        entry->Add(QStringLiteral("Compression"), s.compression);
        entry->Add(QStringLiteral("bitRate"), s.bitRate);
        entry->Add(QStringLiteral("FPS"), s.fps);
        entry->Add(QStringLiteral("Width"), s.width);
        entry->Add(QStringLiteral("Height"), s.height);
        entry->Add(QStringLiteral("Channels"), s.channels);
        entry->Add(QStringLiteral("sampleRate"), s.sampleRate);
        // Audio streams have height 0, and the test avoids dividing by it. A 720 x 576 video gets
        // 1.25, the plain ratio of its pixels.
        entry->Add(QStringLiteral("sourceAR"), s.height ? float(s.width) / s.height : 0.0f);
        entry->Add(QStringLiteral("pixelAR"), s.type == 2 ? 1.0f : 0.0f);
        record->Add(QStringLiteral("Stream") + QString::number(i), entry);
    }
    auto source = std::make_shared<clsSource>();
    source->unSerialize(record);
    return source;
}

std::shared_ptr<clsTitle> fourThreeTitle(int32_t width, int32_t height)
{
    auto stream = Dictionary::create();
    stream->Add("Type", int32_t{2});
    stream->Add("Index", int32_t{0});
    stream->Add("Compression", QStringLiteral("mpeg2video"));
    stream->Add("bitRate", int32_t{4000});
    stream->Add("FPS", 25.0f);
    stream->Add("Width", width);
    stream->Add("Height", height);
    // The ratio is fixed at 4:3 whatever size is passed: 720 x 576 is recorded as 1.333 here,
    // where recordedSource would work out 1.25.
    stream->Add("sourceAR", 4.0f / 3.0f);
    stream->Add("pixelAR", 1.0f);
    stream->Add("Interlaced", false);
    auto record = Dictionary::create();
    record->Add("fileName", QStringLiteral("/media/clip.mpg"));
    record->Add("Duration", 6.0f);
    record->Add("startTime", 0.0f);
    record->Add("timeStamp", QStringLiteral("2024-03-01T10:20:30Z"));
    record->Add("isAVI", false);
    record->Add("isMatroska", false);
    record->Add("Stream0", stream);
    auto source = std::make_shared<clsSource>();
    source->unSerialize(record);
    auto video = std::make_shared<clsVideo>();
    EXPECT_TRUE(video->openFrom(source, 0));
    auto title = std::make_shared<clsTitle>();
    title->Videos.Add(video);
    return title;
}

// Each track is taken from the first source, so videos must not be empty when audioTracks is above
// 0, and that source needs its audio at stream 1.
std::shared_ptr<clsTitle> addRecordedTitle(const QList<std::shared_ptr<clsSource>>& videos, int audioTracks, int subtitles)
{
    auto title = project->addTitle();
    for (const auto& source : videos)
        title->addVideo(source, 0);
    for (int i = 0; i < audioTracks; ++i)
        title->addTrack(videos.first(), 1);
    for (int i = 0; i < subtitles; ++i)
        title->Subtitles.Add(std::make_shared<clsSubtitle>());
    return title;
}

// Merging the channels keeps output and error messages together in the one output string. If the
// five minutes run out, the result is -1 and QProcess kills the program when it is destroyed.
int runTool(const QString& program, const QStringList& args, const QStringList& environment, QString* output)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool ended = process.waitForFinished(300000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool makeTitleFile(const QString& fileName, const QString& picture, float seconds, int32_t rate,
                   const QList<int>& trackChannels)
{
    const QString duration = QString::number(seconds);
    // The same figure serves as minimum, maximum and target rate: a rate of 5000 gives 4950k for
    // all three.
    const QString videoRate = QString::number(rate - 50) + u'k';
    const QString video = fileName + QStringLiteral(".m2v");
    runTool(QStringLiteral("ffmpeg"),
            {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", picture, "-t", duration, "-vcodec", "mpeg2video", "-r", "25", "-g", "12", "-bufsize", "1835008", "-aspect", "4:3", "-minrate", videoRate,
             "-maxrate", videoRate, "-b:v", videoRate, "-sc_threshold", "-3000", "-an", "-f", "mpeg2video", video});
    QStringList streams = {video};
    // Each track gets a file and a tone of its own: 440 Hz for the first, then 550 and 660.
    for (qsizetype k = 0; k < trackChannels.size(); ++k) {
        const QString audio = fileName + u'.' + QString::number(k) + QStringLiteral(".ac3");
        runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                           QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=").arg(440 + 110 * k) + duration,
                                           "-acodec", "ac3", "-b:a", "192k", "-ac", QString::number(trackChannels[k]), audio});
        streams << audio;
    }
    runTool(QStringLiteral("mplex"), QStringList{"-v", "0", "-f", "8", "--vbr", "-o", fileName} + streams);
    // The separate streams are only input for mplex and are deleted whether or not it succeeded.
    for (const QString& stream : streams)
        QFile::remove(stream);
    // The tools' exit codes are not looked at; a missing or empty file has size 0 and gives false.
    return QFileInfo(fileName).size() > 0;
}

bool authorProject(QString* log)
{
    const QString destination = project->destinationDir;
    const QString xml = destination + QStringLiteral("/dvdauthor.xml");
    // The path is escaped because it stands in an XML attribute, where a folder name with an
    // ampersand would break the document.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvdauthor dest=\"") +
                   modStrings::escapeXML(destination) + QStringLiteral("/dvd\">\r\n") + project->generateAuthorData();
    for (int32_t t = 0; t < project->Titles.Count(); ++t)
        text += project->Titles.Item(t)->generateAuthorData(t);
    text += QStringLiteral("</dvdauthor>\r\n");
    writeBytes(xml, text.toUtf8());
    // A menu height of 576 means PAL; any other height is authored as NTSC. dvdauthor gets the
    // choice through its environment.
    const QString format = project->menuHeight() == 576 ? QStringLiteral("PAL") : QStringLiteral("NTSC");
    runTool(QStringLiteral("dvdauthor"), {QStringLiteral("-x"), xml}, {QStringLiteral("VIDEO_FORMAT=") + format}, log);
    return QFile::exists(destination + QStringLiteral("/dvd/VIDEO_TS/VIDEO_TS.IFO"));
}

// Adds up file sizes through all subfolders; a folder that does not exist gives 0.
qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

}
