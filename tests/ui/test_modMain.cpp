#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/modDefinitions.h"
#include "core/clsParameters.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "platform/appMutex.h"
#include "render/clsGDIImage.h"
#include "support/testSupport.h"
#include "ui/frmAbout.h"
#include "ui/frmAdvOptsVideo.h"
#include "ui/frmDialog.h"
#include "ui/frmEditTrack.h"
#include "ui/frmEncodeError.h"
#include "ui/frmMain.h"
#include "ui/frmMenuPreview.h"
#include "ui/frmMenuSettings.h"
#include "ui/frmProgress.h"
#include "ui/frmProjectSettings.h"
#include "ui/frmSelectTrack.h"
#include "ui/frmSplash.h"
#include "ui/frmStatus.h"
#include "ui/frmSubPreview.h"
#include "ui/frmSubtitle.h"
#include "ui/frmTetris.h"
#include "ui/frmTitle.h"
#include "ui/frmWelcome.h"
#include "ui/modMain.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testSupport::TempFolder;

namespace {

// The main log's lines without their time stamps.
QString logText(const QString& fileName)
{
    QString text = QString::fromUtf8(testSupport::readBytes(fileName));
    text.replace(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d: "), QRegularExpression::MultilineOption),
                 QString());
    return text;
}

// The lines of a start and shut-down on the given folders, as a pattern of the whole log. The
// processor and drive lines depend on the machine.
QString runPattern(const QString& data, const QString& temp)
{
    const auto e = [](const QString& text) { return QRegularExpression::escape(text); };
    QString pattern = QStringLiteral("Debugmode flags: 32\r\n") + e(appProjectName + ' ' + modStrings::versionText()) +
                      QStringLiteral("\r\n[^\r]+\r\n") +
                      QStringLiteral("Application path: ") + e(testSupport::programDir()) + QStringLiteral("\r\n") +
                      QStringLiteral("Data path: ") + e(data) + QStringLiteral("\r\n") +
                      QStringLiteral("Temp path: ") + e(temp) + QStringLiteral("\r\n") +
                      QStringLiteral("CPU info...\r\n"
                                     "    [^\r]*\r\n"
                                     "    \\d+ Logical CPUs\r\n"
                                     "(    Supports 3DNow! extensions\r\n)?"
                                     "(    Supports MMX extensions\r\n)?"
                                     "Loading frmSplash...\r\n"
                                     "Initializing dictionaries...\r\n");
    for (const char* name : {"langcodes", "countries", "codepages", "audiomaps", "videomaps", "mmcprofiles",
                             "mmcfeatures", "colorspaces"})
        pattern += QStringLiteral("    Loaded ") + e(testSupport::programDir()) + QStringLiteral("data/") + name +
                   QStringLiteral("\\.txt\r\n");
    pattern += QStringLiteral("Enumerating burners...\r\n"
                              "    Found \\d+ devices\\.\r\n"
                              "(    [^\r]+\r\n)*"
                              "Setting up configuration...\r\n"
                              "Initializing defaults\r\n"
                              "    Loading configuration file\r\n"
                              "    Validating configuration\r\n"
                              "Initialising file types...\r\n"
                              "Initialising shutdown priveledge token...\r\n"
                              "Loading menu template fonts...\r\n"
                              "(    Adding font resource [^\r/]+\\.ttf\r\n)+"
                              "Loading noThumbnail image...\r\n"
                              "Creating blank project...\r\n"
                              "Loading frmStatus...\r\n"
                              "Loading frmWelcome...\r\n"
                              "Loading frmTetris...\r\n"
                              "Loading frmSubtitle...\r\n"
                              "Loading frmProgress...\r\n"
                              "Loading frmEncodeError...\r\n"
                              "Loading frmAbout...\r\n"
                              "Loading frmProjectSettings...\r\n"
                              "Loading frmSelectTrack...\r\n"
                              "Loading frmTitle...\r\n"
                              "Loading frmEditTrack...\r\n"
                              "Loading frmAdvOptsVideo...\r\n"
                              "Loading frmSubPreview...\r\n"
                              "Loading frmMenuSettings...\r\n"
                              "Loading frmMenuPreview...\r\n"
                              "Loading frmMain...\r\n"
                              "Displaying main form.\r\n"
                              "Saving configuration...\r\n"
                              "Destroying classes...\r\n"
                              "Unloading forms...\r\n"
                              "Destroying application mutex\r\n"
                              "Bye-bye.\r\n");
    return QRegularExpression::anchoredPattern(pattern);
}

clsConfiguration settingsOf(const QString& fileName)
{
    clsConfiguration settings;
    settings.LoadConfiguration(fileName);
    return settings;
}

struct RecordingBox : iMessageBox {
    QStringList shown;
    QList<int> flags;
    int Display(const QString& message, int flags_, bool) override
    {
        shown.append(message);
        flags.append(flags_);
        return 1;
    }
};

// Environment variables set for one test and restored afterwards.
class ScopedEnvironment {
public:
    void set(const char* name, const QString& value)
    {
        saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value, wasSet] : saved_)
            wasSet ? qputenv(name, value) : qunsetenv(name);
    }

private:
    QList<std::tuple<const char*, QByteArray, bool>> saved_;
};

// The program's folders in a folder that stands for both the user's data folder ("share") and the
// system's temporary folder ("vorlan-..."), where the application mutex's lock file lies as well.
QStringList madeIn(const TempFolder& folder)
{
    return QDir(folder.path()).entryList({"share", "vorlan-*"}, QDir::NoDotAndDotDot | QDir::AllEntries);
}

// A start-up with windows shows the main window and leaves the program to the person; closing the
// window ends it the normal way. whileRunning looks at the program before the close.
bool startAndClose(const QString& commandLine, const std::function<void()>& whileRunning = {})
{
    // A first run greets the person with the welcome window, which waits for its Close.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (frmWelcome::window && frmWelcome::window->isVisible())
            frmWelcome::window->cmdClose->click();
    });
    closer.start(20);
    if (!modMain::Main(commandLine))
        return false;
    if (whileRunning)
        whileRunning();
    frmMain::window->close();
    return true;
}

QString folderArguments(const TempFolder& data, const TempFolder& temp)
{
    return commandLineText({"-datapath", data.path(), "-temppath", temp.path()});
}

} // namespace

TEST(modMain, aFirstRunLogsEveryStepAndWritesTheSettings)
{
    TempFolder data, temp;
    EXPECT_TRUE(startAndClose(folderArguments(data, temp)));
    EXPECT_EQ(modMain::exitCode(), 0);
    EXPECT_FALSE(mainLog);
    EXPECT_FALSE(configuration);

    const QString log = logText(data.file("vorlan.log"));
    EXPECT_TRUE(QRegularExpression(runPattern(data.path(), temp.path())).match(log).hasMatch()) << log.toStdString();
    // The picture for videos without a thumbnail stays loaded to the end.
    ASSERT_TRUE(noThumbnailImage);
    EXPECT_EQ(noThumbnailImage->Width(), 160);
    EXPECT_EQ(noThumbnailImage->BPP(), 8);

    // No settings file: the first-run defaults stay, and the window opens maximized.
    const clsConfiguration settings = settingsOf(data.file("vorlan.cfg"));
    EXPECT_EQ(settings.ReadSetting("windowState", Variant()).toLong(), 2);
    EXPECT_FALSE(settings.ReadSetting("targetFormat", Variant()).isEmpty());
    EXPECT_TRUE(settings.ReadSetting("windowTop", Variant()).isEmpty());
    // The blank project's destination is the first-run folder, and shut-down keeps it.
    EXPECT_EQ(settings.ReadSetting("lastOutputDir", Variant()).toText(), defaultOutputDir);
    EXPECT_EQ(settings.ReadSetting("lastBrowseDir", Variant()).toText(),
              QFileInfo(defaultBrowseDir).isDir() ? defaultBrowseDir : testSupport::programDir());
}

TEST(modMain, everyWindowIsLoadedOnceAndShutDownLetsEachGo)
{
    TempFolder data, temp;
    QList<QPointer<QWidget>> windows;
    EXPECT_TRUE(startAndClose(folderArguments(data, temp), [&windows] {
        for (QWidget* window : std::initializer_list<QWidget*>{
                 frmSplash::window.get(), frmDialog::window.get(), frmStatus::window.get(), frmWelcome::window.get(),
                 frmTetris::window.get(), frmSubtitle::window.get(), frmProgress::window.get(),
                 frmEncodeError::window.get(), frmAbout::window.get(), frmProjectSettings::window.get(),
                 frmSelectTrack::window.get(), frmTitle::window.get(), frmEditTrack::window.get(),
                 frmAdvOptsVideo::window.get(), frmSubPreview::window.get(), frmMenuSettings::window.get(),
                 frmMenuPreview::window.get(), frmMain::window.get()}) {
            EXPECT_NE(window, nullptr) << windows.size();
            windows << window;
        }
        // The dialogs stand over the main window.
        for (QWidget* dialog : std::initializer_list<QWidget*>{frmSelectTrack::window.get(), frmTitle::window.get(),
                                                              frmEditTrack::window.get()})
            EXPECT_EQ(dialog->parentWidget(), frmMain::window.get());
    }));
    ASSERT_EQ(windows.size(), 18);
    // The main window that was closing goes once its close is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < windows.size(); ++i)
        EXPECT_TRUE(windows[i].isNull()) << i;
}

TEST(modMain, shutDownRunsOnce)
{
    // Before any start-up, and again after the one that ended the program (the main window's
    // unload calls it too): nothing happens, nothing is written.
    modMain::shutDown(false);
    TempFolder data, temp;
    EXPECT_TRUE(startAndClose(folderArguments(data, temp)));
    const QByteArray log = testSupport::readBytes(data.file("vorlan.log"));
    const QByteArray settings = testSupport::readBytes(data.file("vorlan.cfg"));
    modMain::shutDown(true);
    modMain::shutDown(false);
    EXPECT_EQ(testSupport::readBytes(data.file("vorlan.log")), log);
    EXPECT_EQ(testSupport::readBytes(data.file("vorlan.cfg")), settings);
    EXPECT_EQ(modMain::exitCode(), 0);
}

TEST(modMain, aLaterRunKeepsTheWholeTreeAndTheWindowPlacement)
{
    struct Case {
        const char* placement;
        const char* expected;
    };
    const Case cases[] = {
        // A minimized window opens normal, so its geometry is written back with state 0.
        {"windowTop = 300;\r\nwindowLeft = 450;\r\nwindowWidth = 13500,5;\r\nwindowHeight = 9000;\r\nwindowState = 1;\r\n",
         "windowTop = 300;\r\nwindowLeft = 450;\r\nwindowWidth = 13500.5;\r\nwindowHeight = 9000;\r\nwindowState = 0;\r\n"},
        // A maximized window keeps the stored normal-state geometry.
        {"windowTop = 300;\r\nwindowLeft = 450;\r\nwindowState = 2;\r\n",
         "windowTop = 300;\r\nwindowLeft = 450;\r\nwindowState = 2;\r\n"},
    };
    for (const Case& c : cases) {
        TempFolder data, temp, browsed;
        const QString before = QStringLiteral("unknownKey = \"kept\";\r\n") + c.placement +
                               QStringLiteral("lastOutputDir = \"") + browsed.path() + QStringLiteral("\";\r\n") +
                               QStringLiteral("lastBrowseDir = \"") + browsed.path() +
                               QStringLiteral("\";\r\n\r\nblock\r\n{\r\n\tinner = 7;\r\n}\r\n\r\n");
        testSupport::writeBytes(data.file("vorlan.cfg"), before.toUtf8());

        EXPECT_TRUE(startAndClose(folderArguments(data, temp)));
        // Not a first run: the first-run targetFormat does not survive, everything else passes through.
        const QString after = QStringLiteral("unknownKey = \"kept\";\r\n") + c.expected +
                              QStringLiteral("lastOutputDir = \"") + browsed.path() + QStringLiteral("\";\r\n") +
                              QStringLiteral("lastBrowseDir = \"") + browsed.path() +
                              QStringLiteral("\";\r\n\r\nblock\r\n{\r\n\tinner = 7;\r\n}\r\n\r\n");
        EXPECT_EQ(QString::fromUtf8(testSupport::readBytes(data.file("vorlan.cfg"))), after);
    }
}

TEST(modMain, withoutFolderSwitchesTheUsersDataFolderAndAPrivateTempFolderAreUsed)
{
    TempFolder home, systemTemp;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", home.file("deeper/share"));
    environment.set("TMPDIR", systemTemp.path());

    EXPECT_TRUE(startAndClose(QString()));
    const QString data = home.file("deeper/share/Vorlan/");
    EXPECT_EQ(dataPath, data);
    EXPECT_TRUE(QFileInfo::exists(data + "vorlan.cfg"));
    const QString log = logText(data + "vorlan.log");
    const QRegularExpressionMatch temp =
        QRegularExpression(QStringLiteral("Temp path: (") + QRegularExpression::escape(systemTemp.path()) +
                           QStringLiteral("vorlan-\\w+/)\r\n"))
            .match(log);
    ASSERT_TRUE(temp.hasMatch()) << log.toStdString();
    EXPECT_TRUE(QRegularExpression(runPattern(data, temp.captured(1))).match(log).hasMatch());
    // The private folder is gone after shut-down.
    EXPECT_EQ(madeIn(systemTemp), QStringList());
}

TEST(modMain, aProjectSettingThatDoesNotConvertTakesItsDefaultAndStartUpGoesOn)
{
    TempFolder data, temp;
    testSupport::writeBytes(data.file("vorlan.cfg"), "volumeMod = \"loud\";\r\nlastOutputDir = 12;\r\n");
    EXPECT_TRUE(startAndClose(folderArguments(data, temp)));
    EXPECT_EQ(modMain::exitCode(), 0);
    const QString log = logText(data.file("vorlan.log"));
    EXPECT_TRUE(log.contains("Creating blank project...\r\n"
                             "    Setting volumeMod is invalid; the default is used.\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Bye-bye."));
    // The value left in the file is not the program's to change; the destination is written back.
    const clsConfiguration settings = settingsOf(data.file("vorlan.cfg"));
    EXPECT_EQ(settings.ReadSetting("volumeMod", Variant()).toText(), "loud");
    EXPECT_EQ(settings.ReadSetting("lastOutputDir", Variant()).toText(), "12");
}

TEST(modMain, aSettingsFileThatDoesNotParseIsKeptAsideAndStartUpGoesOn)
{
    static const char utf16[] = "\xFF\xFEw\0i\0n\0 \0=\0 \0" "1\0;\0";
    const struct {
        QByteArray text;
        const char* what;
    } cases[] = {
        {"windowState = maximized;\r\n", "garbage"},
        {QByteArray(utf16, sizeof utf16 - 1), "UTF-16"},
        {"threadCount = 2;\r\nthreadCount = 3;\r\n", "a duplicate key"},
        {"windowTop = 1e999;\r\n", "an over-large number"},
        {QByteArray("a { ").repeated(200), "a 200-deep block"},
    };
    for (const auto& c : cases) {
        TempFolder data, temp;
        testSupport::writeBytes(data.file("vorlan.cfg"), c.text);
        RecordingBox box;
        frmDialog::install(&box);
        const bool started = startAndClose(folderArguments(data, temp));
        frmDialog::install(nullptr);
        EXPECT_TRUE(started) << c.what;
        EXPECT_EQ(modMain::exitCode(), 0) << c.what;
        EXPECT_EQ(testSupport::readBytes(data.file("vorlan.cfg.bad")), c.text) << c.what;
        const QString file = data.file("vorlan.cfg");
        ASSERT_EQ(box.shown.size(), 1) << c.what;
        EXPECT_EQ(box.flags, QList<int>{0x21}) << "a warning with its Ok button";
        const QRegularExpression message("^The settings file " + QRegularExpression::escape(file) + " could not be read \\(.+\\); it was kept as " +
                                         QRegularExpression::escape(file) + "\\.bad and the defaults are used\\.$");
        EXPECT_TRUE(message.match(box.shown[0]).hasMatch()) << box.shown[0].toStdString();
        const QString log = logText(data.file("vorlan.log"));
        EXPECT_TRUE(log.contains("    Loading configuration file\r\n" + box.shown[0] + "\r\n")) << log.toStdString();
        EXPECT_TRUE(log.contains("Bye-bye.")) << c.what;
        // The defaults were written anew.
        EXPECT_EQ(settingsOf(file).ReadSetting("windowState", Variant()).toLong(), 2) << c.what;
    }
}

TEST(modMain, aPlacementValueThatDoesNotConvertTakesItsDefault)
{
    TempFolder data, temp;
    testSupport::writeBytes(data.file("vorlan.cfg"), "windowState = \"max\";\r\nwindowTop = \"abc\";\r\n");
    EXPECT_TRUE(startAndClose(folderArguments(data, temp)));
    EXPECT_EQ(modMain::exitCode(), 0);
    const QString log = logText(data.file("vorlan.log"));
    EXPECT_TRUE(log.contains("    Setting windowTop is invalid; the default is used.\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("    Setting windowState is invalid; the default is used.\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("Bye-bye."));
}

TEST(modMain, aStartUpErrorShowsTheFailureMessageAndWritesNoSettings)
{
    // A switch given twice fails before the main log is open; the box still tells it.
    RecordingBox box;
    frmDialog::install(&box);
    EXPECT_FALSE(modMain::Main(QStringLiteral("-load a.vlproj -load b.vlproj")));
    frmDialog::install(nullptr);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].startsWith("An error occured during startup. Number 457 from ")) << box.shown[0].toStdString();
    EXPECT_EQ(modMain::exitCode(), 1);
}

TEST(modMain, anUnattendedRunWaitsForNoOneEvenOverAMissingFolder)
{
    TempFolder project;
    RecordingBox box;
    frmDialog::install(&box);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(modMain::Main(
        commandLineText({"-datapath", "/nonexistent", "-load", project.file("a.vlproj"), "-startunattended"})));
    const std::string errors = testing::internal::GetCapturedStderr();
    frmDialog::install(nullptr);
    EXPECT_EQ(box.shown, QStringList());
    EXPECT_EQ(errors, "Message: Data path /nonexistent/ does not exist.\n");
    EXPECT_EQ(modMain::exitCode(), 1);
}

namespace {

struct ProgramRun {
    int exitCode;
    QString errors;
};

// Runs the real program with a time limit, its default folders inside `home`.
// When the run shows its main window (the main log says so), it is ended by a termination signal.
ProgramRun runProgram(const QStringList& arguments, const TempFolder& home, const QString& program = QString(),
                      const QString& mainLog = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.file("share"));
    // The documents folder holds the default destination of an unattended encode.
    environment.insert("HOME", home.path());
    environment.remove("XDG_CONFIG_HOME");
    environment.insert("TMPDIR", home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(program.isEmpty() ? testSupport::programDir() + "vorlan" : program, arguments);
    for (int waited = 0; !mainLog.isEmpty() && waited < 300 && process.waitForStarted() && process.state() == QProcess::Running; ++waited) {
        if (QFileInfo::exists(mainLog) && QString::fromUtf8(testSupport::readBytes(mainLog)).contains("Displaying main form.")) {
            process.terminate();
            break;
        }
        process.waitForFinished(100);
    }
    EXPECT_TRUE(process.waitForFinished(30000)) << "the program did not end by itself";
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

TEST(modMain, aMissingNamedFolderEndsTheProgramWithItsMessage)
{
    struct Case {
        QStringList arguments;
        const char* message;
        QStringList made; // in the folder of the default data and temporary folders
    };
    const Case cases[] = {
        {{"-datapath", "/nonexistent"}, "Message: Data path /nonexistent/ does not exist.\n", {}},
        // The default data folder is made before the temporary folder is looked at.
        {{"-temppath", "/nonexistent/"}, "Message: Temp path /nonexistent/ does not exist.\n", {"share"}},
        // A folder switch as the last token names the folder "-1".
        {{"-datapath"}, "Message: Data path -1/ does not exist.\n", {}},
        // The switches are read even with portable, which would have made its own folders.
        {{"-portable", "-datapath", "/nonexistent"}, "Message: Data path /nonexistent/ does not exist.\n", {}},
    };
    for (const Case& c : cases) {
        TempFolder home;
        const ProgramRun run = runProgram(c.arguments, home);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
        EXPECT_EQ(madeIn(home), c.made);
        EXPECT_FALSE(QFileInfo::exists(home.file("share/Vorlan/vorlan.cfg")));
    }
}

TEST(modMain, anUnattendedRunEndsByItselfBesideARunningCopy)
{
    TempFolder home, data, runtime;
    // Another running copy holds the application mutex in the data folder, where the program's
    // own lock lives with -datapath; this one is not refused, and leaves the other's lock alone.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_TRUE(appMutex::acquire(appProjectName, data.path()));
    const ProgramRun run = runProgram({"-datapath", data.path(), "-load", data.file("missing.vlproj"), "-startunattended"}, home);
    EXPECT_TRUE(QFileInfo(data.file(appProjectName + ".lock")).isFile());
    appMutex::release();
    EXPECT_FALSE(QFileInfo::exists(data.file(appProjectName + ".lock")));
    // A run of its own takes its lock in the data folder and removes it at shut-down.
    const QString log = data.file("vorlan.log");
    const ProgramRun alone = runProgram({"-datapath", data.path()}, home, QString(), log);
    EXPECT_EQ(alone.exitCode, 0) << alone.errors.toStdString();
    EXPECT_TRUE(logText(log).contains("Destroying application mutex\r\n"));
    EXPECT_EQ(QDir(data.path()).entryList({"*.lock"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);
    // No disc came of it: that is no success.
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_TRUE(logText(data.file("vorlan.log")).endsWith("Destroying application mutex\r\nBye-bye.\r\n"));
    EXPECT_EQ(settingsOf(data.file("vorlan.cfg")).ReadSetting("windowState", Variant()).toLong(), 2);
    // The private temporary folder is gone, and no default data folder was made.
    EXPECT_EQ(madeIn(home), QStringList());
}

TEST(modMain, aPortableRunKeepsItsFoldersInTheProgramFolder)
{
    TempFolder home, programFolder;
    ASSERT_TRUE(QFile::copy(testSupport::programDir() + "vorlan", programFolder.file("vorlan")));
    QDir().mkpath(programFolder.file("data"));
    // Without a templates folder start-up fails (its fonts are registered from there).
    QDir().mkpath(programFolder.file("templates"));
    for (const QString& name : QDir(testSupport::programDir() + "data").entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(testSupport::programDir() + "data/" + name, programFolder.file("data/" + name)));

    // With windows the program waits for the person; a termination ends it in order.
    const ProgramRun run = runProgram({"-portable"}, home, programFolder.file("vorlan"), programFolder.file("data/vorlan.log"));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(programFolder.file("temp")).isDir());
    const QString log = logText(programFolder.file("data/vorlan.log"));
    EXPECT_TRUE(log.contains("Data path: " + programFolder.file("data/") + "\r\nTemp path: " +
                             programFolder.file("temp/") + "\r\n"))
        << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(programFolder.file("data/vorlan.cfg")));
    EXPECT_EQ(madeIn(home), QStringList());
}

TEST(modMain, aProjectNamedOnTheCommandLineIsLoadedOrTheProgramEndsInOrder)
{
    TempFolder home, data, files;
    testSupport::writeBytes(files.file("bad.vlproj"), "no archive");
    ProgramRun run = runProgram({"-datapath", data.path(), "-load", files.file("bad.vlproj"), "-startunattended"}, home);
    // Shut down in order, but not with success: nothing was encoded.
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    QString log = logText(data.file("vorlan.log"));
    EXPECT_TRUE(log.contains("Creating blank project...\r\nLoading project from command line...\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("Message: Could not load project file.\r\nSaving configuration...\r\n")) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(data.file("vorlan.cfg")));
    // The splash came and went without a word from the platform, and no welcome waited.
    EXPECT_TRUE(log.contains("Loading frmSplash...\r\n")) << log.toStdString();
    EXPECT_FALSE(run.errors.contains("opacity", Qt::CaseInsensitive)) << run.errors.toStdString();

    // A project file of the settings alone loads, and start-up goes on.
    testSupport::writeBytes(files.file("version.txt"), "1");
    testSupport::writeBytes(files.file("project.cfg"), "Title = \"Loaded\";\r\n");
    QProcess zip;
    zip.setWorkingDirectory(files.path());
    zip.start("7za", {"a", "-tzip", files.file("good.vlproj"), "version.txt", "project.cfg"});
    ASSERT_TRUE(zip.waitForFinished(30000));
    run = runProgram({"-datapath", data.path(), "-load", files.file("good.vlproj"), "-startunattended"}, home);
    // A project without titles makes no disc: the run is no success.
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    log = logText(data.file("vorlan.log"));
    const qsizetype loading = log.indexOf("Loading project from command line...\r\n");
    EXPECT_TRUE(loading > 0 && log.indexOf("Loading frmStatus...\r\n") > loading) << log.toStdString();
    EXPECT_FALSE(log.contains("Could not load project file."));
    // Only the windows that the run shows or calls are loaded; nobody is there to open the others.
    for (const char* used : {"frmStatus", "frmProgress", "frmEncodeError", "frmMain"})
        EXPECT_TRUE(log.contains(QStringLiteral("Loading %1...\r\n").arg(used))) << used;
    for (const char* unused : {"frmWelcome", "frmTetris", "frmSubtitle", "frmAbout", "frmProjectSettings", "frmSelectTrack",
                               "frmTitle", "frmEditTrack", "frmAdvOptsVideo", "frmSubPreview", "frmMenuSettings", "frmMenuPreview"})
        EXPECT_FALSE(log.contains(QStringLiteral("Loading %1...").arg(unused))) << unused;
}

TEST(modMain, aDamagedOrOutOfRangeProjectOnTheCommandLineEndsTheRunWithItsMessage)
{
    TempFolder home, data, files;
    // A project file of version.txt and the given project.cfg; stored, so that its text can be changed.
    const auto projectOf = [&](const QString& name, const QByteArray& settings) {
        TempFolder parts;
        testSupport::writeBytes(parts.file("version.txt"), "1");
        testSupport::writeBytes(parts.file("project.cfg"), settings);
        QProcess zip;
        zip.setWorkingDirectory(parts.path());
        zip.start("7za", {"a", "-tzip", "-mx=0", files.file(name), "version.txt", "project.cfg"});
        EXPECT_TRUE(zip.waitForFinished(30000));
        return files.file(name);
    };
    const QString flipped = projectOf("flipped.vlproj", "Title = \"Loaded\";\r\n");
    QByteArray bytes = testSupport::readBytes(flipped);
    bytes.replace("\"Loaded\"", "\"Loadet\"");
    testSupport::writeBytes(flipped, bytes);
    ASSERT_EQ(::mkfifo(files.file("fifo.vlproj").toUtf8().constData(), 0600), 0);

    const struct {
        QString file;
        QString message;
    } cases[] = {
        {files.file("fifo.vlproj"), "Message: The file " + files.file("fifo.vlproj") +
                                        " cannot be read: it is a pipe, device or socket, not a regular file.\r\n"
                                        "Message: Could not load project file.\r\n"},
        {flipped, "Archive refused: " + flipped + "\r\nMessage: Could not load project file.\r\n"},
        {projectOf("duration.vlproj", "Sources { Source0 { fileName = \"/x.mkv\"; Duration = -5; } }\r\n"),
         "Message: Could not load project file.\r\n"},
        {projectOf("width.vlproj", "Sources { Source0 { fileName = \"/x.mkv\"; Duration = 5; "
                                   "Stream0 { Type = 2; Width = 0; Height = 576; FPS = 25; } } }\r\n"),
         "Message: Could not load project file.\r\n"},
        // A root setting out of range: the project loads with the default, and without titles makes no disc.
        {projectOf("size.vlproj", "customSize = 2100000;\r\ntargetFormat = 5;\r\n"),
         "    Setting customSize is invalid; the default is used.\r\n"
         "    Setting targetFormat is invalid; the default is used.\r\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram({"-datapath", data.path(), "-load", c.file, "-startunattended"}, home);
        // A reader still held in the FIFO's open() (the fault) is let go.
        const int writer = ::open(files.file("fifo.vlproj").toUtf8().constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        EXPECT_EQ(run.exitCode, 1) << c.file.toStdString() << run.errors.toStdString();
        const QString log = logText(data.file("vorlan.log"));
        EXPECT_TRUE(log.contains(c.message)) << log.toStdString();
        EXPECT_TRUE(log.endsWith("Bye-bye.\r\n")) << log.toStdString();
        // Whoever started the run reads each of its messages where they started it.
        for (const QString& line : log.split(QStringLiteral("\r\n"))) {
            if (const qsizetype at = line.indexOf("Message: "); at >= 0) {
                EXPECT_TRUE(run.errors.contains(line.mid(at) + u'\n')) << line.toStdString() << run.errors.toStdString();
            }
        }
    }
}
