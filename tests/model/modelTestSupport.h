#pragma once
#include "core/clsCPUDetect.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/modDefinitions.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modUtil.h"
#include "model/clsProject.h"
#include "model/clsSource.h"
#include "support/testSupport.h"
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <gtest/gtest.h>

// The project model's tests: a fresh settings store, main log, data and temporary folder and
// project for each test, with the message box and the status window recorded.
namespace modelTest {

// Media made with ffmpeg's lavfi sources on first use in this process: a few seconds, small frames.
// Each name stands for the streams its comment in media() gives.
inline QString media(const QString& name)
{
    static testSupport::TempFolder folder;
    static const QHash<QString, QStringList> recipes = {
        // H.264 720x576 at SAR 64:45 (16:9), AC-3 5.1 at 48 kHz, stereo AAC.
        {"wide.mkv", {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=2", "-f", "lavfi", "-i",
                      "sine=duration=2:sample_rate=48000", "-f", "lavfi", "-i", "sine=duration=2:sample_rate=48000",
                      "-map", "0", "-map", "1", "-map", "2", "-vf", "setsar=64/45", "-c:v", "libx264", "-preset",
                      "ultrafast", "-c:a:0", "ac3", "-ac:a:0", "6", "-c:a:1", "aac", "-ac:a:1", "2"}},
        // AC-3 5.1 at 44.1 kHz.
        {"surround44.ac3", {"-f", "lavfi", "-i", "sine=duration=2:sample_rate=44100", "-ac", "6", "-c:a", "ac3"}},
        // NTSC video at 30000/1001 and at 24000/1001.
        {"ntsc.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30000/1001:duration=2", "-c:v", "libx264",
                      "-preset", "ultrafast"}},
        {"film.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=24000/1001:duration=2", "-c:v", "libx264",
                      "-preset", "ultrafast"}},
        // A small PAL video with stereo AC-3.
        {"small.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                       "sine=duration=2:sample_rate=48000", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "ac3",
                       "-ac", "2"}},
    };
    const QString path = folder.file(name);
    if (!QFileInfo::exists(path)) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-y", "-v", "error"} + recipes.value(name) << path);
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0 || !recipes.contains(name))
            ADD_FAILURE() << "cannot make " << name.toStdString() << ffmpeg.readAllStandardError().toStdString();
    }
    return path;
}

// A stream record as a source's record holds it.
inline std::shared_ptr<Dictionary> audioStream(const QString& codec, int32_t channels, int32_t sampleRate,
                                               int32_t bitRate = 192)
{
    auto s = Dictionary::create();
    s->Add("Type", int32_t(1));
    s->Add("Compression", codec);
    s->Add("Channels", channels);
    s->Add("sampleRate", sampleRate);
    s->Add("bitRate", bitRate);
    return s;
}

inline std::shared_ptr<Dictionary> videoStream(float fps, float sourceAR = 1.25f, float pixelAR = 1,
                                               const QString& codec = "H.264 (AVC)")
{
    auto s = Dictionary::create();
    s->Add("Type", int32_t(2));
    s->Add("Compression", codec);
    s->Add("FPS", fps);
    s->Add("Width", int32_t(720));
    s->Add("Height", int32_t(576));
    s->Add("sourceAR", sourceAR);
    s->Add("pixelAR", pixelAR);
    return s;
}

// A source rebuilt from a record, without a file behind it.
inline std::shared_ptr<clsSource> recordSource(float duration, const QList<std::shared_ptr<Dictionary>>& streams,
                                               const QString& fileName = "/nowhere/record.mkv")
{
    auto record = Dictionary::create();
    record->Add("fileName", fileName);
    record->Add("Duration", duration);
    for (int i = 0; i < streams.size(); ++i)
        record->Add("Stream" + QString::number(i), streams[i]);
    auto source = std::make_shared<clsSource>();
    source->unSerialize(record);
    return source;
}

// A record as text, one "key = value (type)" line an entry, nested blocks indented: equal texts are
// equal records, keys in the same order with values of the same types.
inline QString recordText(const Dictionary& record, const QString& indent = QString())
{
    QString text;
    for (const auto& [key, value] : record.entries()) {
        if (value.isDictionary())
            text += indent + key + " {\n" + recordText(*value.dictionary(), indent + "  ") + indent + "}\n";
        else
            text += indent + key + " = " + value.toText() + " (" + QString::number(int(value.type())) + ")\n";
    }
    return text;
}

class ModelTest : public ::testing::Test, public iMessageBox, public iStatusWindow {
protected:
    void SetUp() override
    {
        savedDataPath_ = dataPath;
        dataPath = data_.path();
        // Loaded before the main log starts, so that the log holds only the test's own lines.
        const QString dictionaries = testSupport::programDir() + "data/";
        if (!audioMaps) {
            audioMaps = modUtil::loadDictionary(dictionaries + "audiomaps.txt");
            videoMaps = modUtil::loadDictionary(dictionaries + "videomaps.txt");
            colorSpaces = modUtil::loadDictionary(dictionaries + "colorspaces.txt");
        }
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(data_.file("vorlan.log"), false, false);
        configuration = std::make_unique<clsConfiguration>();
        if (!cpuInfo)
            cpuInfo = std::make_unique<clsCPUDetect>();
        frmDialog::install(this);
        frmStatus::install(this);
        project = std::make_unique<clsProject>();
    }
    void TearDown() override
    {
        project.reset();
        frmDialog::install(nullptr);
        frmStatus::install(nullptr);
        clsSource::installFrameGrabber(nullptr);
        configuration.reset();
        mainLog.reset();
        dataPath = savedDataPath_;
    }

    int Display(const QString& message, int flags, bool) override
    {
        messages << message;
        messageFlags << flags;
        return 1;
    }
    void setStatus(const QString& newStatus) override { statuses << newStatus; }
    void Hide() override {}

    // The main log's lines so far.
    QStringList logLines() const
    {
        return QString::fromUtf8(testSupport::readBytes(data_.file("vorlan.log"))).split("\r\n", Qt::SkipEmptyParts);
    }
    // Settings of the store, as vorlan.cfg would hold them.
    static void settings(const QString& text) { configuration->LoadText(text); }

    testSupport::ProgramFolders folders_;
    testSupport::TempFolder data_;
    QStringList messages;
    QList<int> messageFlags;
    QStringList statuses;

private:
    QString savedDataPath_;
};

} // namespace modelTest
