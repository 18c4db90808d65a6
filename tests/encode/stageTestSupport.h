#pragma once
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modUtil.h"
#include "encode/modEncode.h"
#include "encode/modEncodeStages.h"
#include "encodeTestSupport.h"
#include "model/clsProject.h"
#include "support/mediaTools.h"
#include "support/testSupport.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

// The media stages' tests: a project in a fresh destination folder, its encode log and budget,
// media made by ffmpeg's lavfi sources, and the titles made from them as a user adds files.
namespace stageTest {

class StageTest : public ::testing::Test, public iMessageBox {
protected:
    static void SetUpTestSuite()
    {
        const QString data = testSupport::programDir() + QStringLiteral("data/");
        audioMaps = modUtil::loadDictionary(data + QStringLiteral("audiomaps.txt"));
        videoMaps = modUtil::loadDictionary(data + QStringLiteral("videomaps.txt"));
        colorSpaces = modUtil::loadDictionary(data + QStringLiteral("colorspaces.txt"));
    }
    void SetUp() override
    {
        savedDataPath_ = dataPath;
        dataPath = data_.path();
        frmDialog::install(this);
        modEncode::abortRequested = 0;
        modEncode::encodeLog = std::make_unique<clsLog>();
        modEncode::encodeLog->Start(run.destination() + QStringLiteral("vorlan.log"), false, false);
        modEncode::encodeBudget = Dictionary::create();
        modEncode::encodeBudget->Add(QStringLiteral("avgBitRate"), int32_t(3000));
        project->threadCount = 2;
        project->encodePriority = 1;
        project->encodeProfile = 0;
        project->dcPrecision = 8;
        project->volumeMod = 100;
        project->targetFormat = 0;
        project->Deinterlace = 0;
        project->MPEG2Copy = 0;
        project->PSNR = 0;
        project->channelCount = 0;
        project->audioBitRate = 0;
    }
    void TearDown() override
    {
        modEncode::encodeLog.reset();
        modEncode::encodeBudget.reset();
        frmDialog::install(nullptr);
        dataPath = savedDataPath_;
    }
    int Display(const QString& message, int, bool) override
    {
        messages << message;
        return 1;
    }

    // Makes a media file with "ffmpeg -nostdin -y -v error <args> <file>" in the media folder.
    QString media(const QString& name, const QStringList& args)
    {
        const QString file = media_.file(name);
        QString errors;
        EXPECT_TRUE(testSupport::ffmpeg(args + QStringList{file}, &errors)) << name.toStdString() << errors.toStdString();
        return file;
    }
    // A title made from the file as the main window makes it.
    std::shared_ptr<clsTitle> addTitle(const QString& file)
    {
        const auto source = project->getSource(file);
        EXPECT_TRUE(source) << file.toStdString();
        if (!source)
            return nullptr;
        auto title = project->addTitle();
        EXPECT_TRUE(title->scanFile(source));
        return title;
    }
    QString destination(const QString& name) const { return run.destination() + name; }
    // The error the stage raised: "<number> from <source>: <description>"; empty when none.
    template <class F> static QString failure(F&& stage)
    {
        try {
            stage();
        } catch (const clsError& e) {
            return e.message();
        }
        return {};
    }
    // Starts the program as a script or a scheduler would: no window, a fresh home, the project file.
    static void startUnattended(QProcess& program, const testSupport::TempFolder& home, const testSupport::TempFolder& data,
                                const testSupport::TempFolder& temp, const QString& file)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.file("share"));
        environment.insert("XDG_RUNTIME_DIR", home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(testSupport::programDir() + "vorlan",
                      {"-datapath", data.path(), "-temppath", temp.path(), "-load", file, "-startunattended"});
    }
    QString encodeLogText() const
    {
        return QString::fromUtf8(testSupport::readBytes(run.destination() + QStringLiteral("vorlan.log")));
    }

    testSupport::ProgramFolders folders;
    encodeTest::encodeFixture run;
    testSupport::TempFolder media_;
    QStringList messages;

private:
    testSupport::TempFolder data_;
    QString savedDataPath_;
};

// The whole run, unattended, into a fresh folder: every stage but the disc image and burning, which
// a run that wants neither skips; the budget and length come straight from the model. A custom
// 3000 kbit/s on a 4480 MB disc, and after the last title the disc stops.
class RoadTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        if (!langCodes)
            langCodes = modUtil::loadDictionary(testSupport::programDir() + QStringLiteral("data/langcodes.txt"));
        saved_ = modEncode::runRoutines();
        modEncode::runRoutines().stages[7].routine = [] {};
        modEncode::runRoutines().budget = [] { return project->calculateSizes(); };
        modEncode::runRoutines().duration = [] { return project->Duration(); };
        unattended = true;
        project->targetBitrate = 8;
        project->customBitrate = 3000;
        project->customSize = 4480;
        project->whenPlayed = 0;
    }
    void TearDown() override
    {
        unattended = false;
        modEncode::runRoutines() = saved_;
        StageTest::TearDown();
    }

private:
    modEncode::encodeRoutines saved_;
};

// lavfi inputs: a test picture and a tone, of the given size, rate and length.
inline QStringList picture(const QString& size, const QString& rate, double seconds = 2)
{
    return {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + rate + ":duration=" + QString::number(seconds)};
}
inline QStringList tone(double seconds = 2, const QString& layout = QStringLiteral("stereo"))
{
    return {"-f", "lavfi", "-i",
            "sine=f=440:r=48000:duration=" + QString::number(seconds) + ",aformat=channel_layouts=" + layout};
}

} // namespace stageTest

// Texts in the tests' failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
