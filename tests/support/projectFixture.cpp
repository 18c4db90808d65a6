#include "support/projectFixture.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modUtil.h"
#include "model/clsProject.h"
#include "model/clsSource.h"
#include "model/clsTitle.h"
#include <QFile>

namespace testSupport {

ProjectFixture::ProjectFixture()
{
    configuration = std::make_unique<clsConfiguration>();
    langCodes = modUtil::loadDictionary(appPath + QStringLiteral("data/langcodes.txt"));
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(folders_.tempFile(QStringLiteral("vorlan.log")), false, false);
    project = std::make_unique<clsProject>();
}

ProjectFixture::~ProjectFixture()
{
    project.reset();
    mainLog.reset();
    langCodes.reset();
    configuration.reset();
}

QString ProjectFixture::logText() const
{
    QFile file(folders_.tempFile(QStringLiteral("vorlan.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

streamSpec videoStream(const QString& compression, int32_t width, int32_t height, int32_t bitRate, float fps)
{
    return {2, compression, bitRate, width, height, fps, 0, 0};
}

streamSpec audioStream(const QString& compression, int32_t channels, int32_t bitRate)
{
    return {1, compression, bitRate, 0, 0, 0, channels, 48000};
}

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
        entry->Add(QStringLiteral("sourceAR"), s.height ? float(s.width) / s.height : 0.0f);
        entry->Add(QStringLiteral("pixelAR"), s.type == 2 ? 1.0f : 0.0f);
        record->Add(QStringLiteral("Stream") + QString::number(i), entry);
    }
    auto source = std::make_shared<clsSource>();
    source->unSerialize(record);
    return source;
}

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

}
