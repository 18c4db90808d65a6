#include "core/clsConfiguration.h"
#include "core/modMessages.h"
#include "core/modPipes.h"
#include "encode/encodeTestSupport.h"
#include "encode/modEncode.h"
#include "ui/frmProgress.h"
#include <QAction>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testSupport::TempFolder;
using testSupport::processesHolding;

class yesBox : public iMessageBox {
public:
    int Display(const QString&, int, bool) override { return 4; }
};

// A video stage as the real one works: a 30 s encode through the piped runner with the encoder's
// parser, the abort test after the tool, then the output check.
void thirtySecondEncode()
{
    const QString output = project->destinationDir + QStringLiteral("/0.0.m2v");
    frmProgress::prgBar().setMax(300);
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffmpeg")),
                       {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-re"), QStringLiteral("-f"),
                        QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=160x120:rate=25:duration=30"), QStringLiteral("-f"),
                        QStringLiteral("mpeg2video"), output},
                       project->destinationDir + QStringLiteral("/ffmpeg_video_title0_source0.txt"), 1,
                       project->encodePriority, QString());
    if (modEncode::abortRequested)
        return;
    if (!QFileInfo::exists(output))
        throw clsError(-1, QStringLiteral("encodeVideo"), QStringLiteral("File was not encoded."));
}

TEST(encodeRun, abortDuringARealEncodeEndsTheToolsGroup)
{
    encodeTest::encodeFixture fx;
    testSupport::ProgramFolders folders;
    encodeTest::testRoutines routines;
    routines.stages()[0].routine = thirtySecondEncode;
    modEncode::installOutputParsers();
    frmProgress::Window window;
    frmProgress::install(&window);
    yesBox yes;
    frmDialog::install(&yes);
    unattended = false;

    // Abort once the encoder has moved the bar (on a busy machine its first progress line can take
    // a while), or after 10 s in any case.
    QElapsedTimer took;
    took.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (window.prgBar().Value() > 0 || took.elapsed() > 10000) {
            poll.stop();
            window.toolbarButton(1)->trigger();
        }
    });
    poll.start(100);
    modEncode::encodeProject();
    EXPECT_LT(took.elapsed(), 20000);

    frmDialog::install(nullptr);
    frmProgress::install(&fx.progress);
    EXPECT_EQ(modEncode::lastOutcome(), modEncode::runOutcome::aborted);
    EXPECT_EQ(fx.errorWindow.errors, QStringList{QStringLiteral("Aborted by user.")});
    // The encoder had moved the bar before it was ended.
    EXPECT_GT(window.prgBar().Value(), 0);
    QThread::msleep(1000);
    EXPECT_EQ(processesHolding(fx.destination()), QStringList());
    window.unload();
}

TEST(encodeRun, anUnattendedRunEndsByItselfWithSuccessOnlyAfterFinished)
{
    TempFolder home, data, temp, out;
    const QString destination = out.file(QStringLiteral("disc"));
    clsConfiguration settings;
    settings.WriteSetting(QStringLiteral("lastOutputDir"), destination);
    settings.SaveConfiguration(data.file(QStringLiteral("vorlan.cfg")), QStringLiteral("\r\n"), true);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("share")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    program.setProcessEnvironment(environment);
    program.start(testSupport::programDir() + QStringLiteral("vorlan"),
                  {QStringLiteral("-datapath"), data.path(), QStringLiteral("-temppath"), temp.path(),
                   QStringLiteral("-load"), data.file(QStringLiteral("project.vlproj")),
                   QStringLiteral("-startunattended")});
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end by itself";

    const QString mainLog = QString::fromUtf8(testSupport::readBytes(data.file(QStringLiteral("vorlan.log"))));
    // The project named does not exist: start-up ends in order before the run would start.
    EXPECT_TRUE(mainLog.contains(QStringLiteral("Message: Could not load project file.\r\n")));
    EXPECT_FALSE(mainLog.contains(QStringLiteral("Running in unattended mode, starting encoding.\r\n")));
    EXPECT_TRUE(mainLog.endsWith(QStringLiteral("Bye-bye.\r\n")));
    // A project that could not be loaded makes no encode log, and is no success either.
    const QString logFile = destination + QStringLiteral("/vorlan.log");
    const QString encodeLog =
        QFileInfo::exists(logFile) ? QString::fromUtf8(testSupport::readBytes(logFile)) : QString();
    const bool finished = encodeLog.contains(QStringLiteral(": Finished.\r\n"));
    EXPECT_EQ(program.exitCode(), finished ? 0 : 1) << encodeLog.toStdString();
    EXPECT_EQ(processesHolding(destination), QStringList());
}

}
