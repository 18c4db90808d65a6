#include "ui/modMain.h"
#include "core/clsBurnerDeviceEnum.h"
#include "core/clsCPUDetect.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/clsFilterList.h"
#include "core/clsLog.h"
#include "core/clsParameters.h"
#include "core/modDefinitions.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modPower.h"
#include "core/modStrings.h"
#include "core/modUtil.h"
#include "core/modUtilStartup.h"
#include "core/modUtilTools.h"
#include "encode/modEncode.h"
#include "model/clsProject.h"
#include "model/modSettings.h"
#include "render/clsGDIImage.h"
#include "render/modRenderMenu.h"
#include "render/modStreamThumbs.h"
#include "ui/frmAdvOptsVideo.h"
#include "ui/frmAbout.h"
#include "ui/frmDialog.h"
#include "ui/frmEncodeError.h"
#include "ui/frmProgress.h"
#include "ui/frmSplash.h"
#include "ui/frmEditTrack.h"
#include "ui/frmMain.h"
#include "ui/frmProjectSettings.h"
#include "ui/frmSelectTrack.h"
#include "ui/frmTitle.h"
#include "ui/inputBox.h"
#include "ui/frmMenuPreview.h"
#include "ui/frmMenuSettings.h"
#include "ui/frmStatus.h"
#include "ui/frmSubPreview.h"
#include "ui/frmSubtitle.h"
#include "ui/frmTetris.h"
#include "ui/frmWelcome.h"
#include "ui/modModal.h"
#include "ui/modUtilFont.h"
#include "ui/qtCommonDialogs.h"
#include "platform/terminationSignals.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>

namespace modMain {

namespace {

int exitCode_ = 0;
qtCommonDialogs systemDialogs;
// The private temporary folder made at start-up when no temppath names one; removed at shut-down.
std::unique_ptr<QTemporaryDir> privateTempFolder;

// The main window's placement as the settings hold it: twips, and the state 0 normal or 2 maximized.
struct windowPlacement {
    float Top = 0, Left = 0, Width = 0, Height = 0;
    int32_t WindowState = 2;
};
windowPlacement mainWindow;

void log(const QString& text, int indent = 0)
{
    if (mainLog)
        mainLog->Add(text, indent);
}

// True when no settings file existed at start-up: the welcome window greets the run.
bool firstRun = false;

// The splash never covers a message of start-up, nor the windows once they are placed.
void hideSplash()
{
    if (frmSplash::window)
        frmSplash::window->hide();
}

// Set by start-up, cleared by the first shut-down: shut-down runs once, whoever calls it.
bool shutDownPending = false;

// A termination signal also stops an encoding run as the user's confirmed Abort does; the
// program's handler does the rest.
void terminationSignal(int signal)
{
    modEncode::abortRequested = -1;
    handleTerminationSignal(signal);
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString absoluteFolder(const QString& folder) { return withSlash(QFileInfo(folder).absoluteFilePath()); }

// The global objects, in the order shut-down releases them.
void releaseClasses()
{
    project.reset();
    for (auto* dictionary : {&langCodes, &countries, &colorSpaces, &codePages, &audioMaps, &videoMaps})
        dictionary->reset();
    burnerList.reset();
    parameters.reset();
    mmcProfiles.reset();
    mmcFeatures.reset();
    cpuInfo.reset();
    commonDialog.reset();
    clsCommonDialog::install(nullptr);
    debugLog.reset();
}

// The windows that start-up loads once the project exists, in their loading order; each logs its
// own loading line. Shut-down unloads them in the same order, after the splash and the message box
// that start-up loaded on their own steps. The dialogs marked here stand over the main window: it
// becomes their parent once it is loaded (last), so they go before it. An unattended run loads only
// the windows marked as its own, those it shows or that its run calls: nobody is there to open the
// others.
struct programWindow {
    void (*load)();
    void (*unload)();
    QWidget* (*overMainWindow)();
    bool unattendedToo = false;
};
const programWindow programWindows[] = {
    {frmStatus::Load, frmStatus::Unload, nullptr, true},
    {frmWelcome::Load, frmWelcome::Unload, nullptr},
    {frmTetris::Load, frmTetris::Unload, nullptr},
    {frmSubtitle::Load, frmSubtitle::Unload, nullptr},
    {frmProgress::Load, frmProgress::Unload, nullptr, true},
    {frmEncodeError::Load, frmEncodeError::Unload, nullptr, true},
    {frmAbout::Load, frmAbout::Unload, nullptr},
    {frmProjectSettings::Load, frmProjectSettings::Unload, nullptr},
    {[] { frmSelectTrack::Load(); }, frmSelectTrack::Unload, [] { return static_cast<QWidget*>(frmSelectTrack::window.get()); }},
    {[] { frmTitle::Load(); }, frmTitle::Unload, [] { return static_cast<QWidget*>(frmTitle::window.get()); }},
    {[] { frmEditTrack::Load(); }, frmEditTrack::Unload, [] { return static_cast<QWidget*>(frmEditTrack::window.get()); }},
    {frmAdvOptsVideo::Load, frmAdvOptsVideo::Unload, nullptr},
    {frmSubPreview::Load, frmSubPreview::Unload, nullptr},
    {frmMenuSettings::Load, frmMenuSettings::Unload, nullptr},
    {frmMenuPreview::Load, frmMenuPreview::Unload, nullptr},
    {frmMain::Load, frmMain::Unload, nullptr, true},
};

} // namespace

void loadForms()
{
    for (const programWindow& form : programWindows)
        if (!unattended || form.unattendedToo)
            form.load();
    // The dialogs stand over the main window and take no taskbar entry of their own.
    for (const programWindow& form : programWindows)
        if (form.overMainWindow && form.overMainWindow()) {
            QWidget* dialog = form.overMainWindow();
            dialog->setParent(frmMain::window.get(), dialog->windowFlags());
        }
}

void unloadForms()
{
    frmSplash::Unload();
    frmDialog::Unload();
    for (const programWindow& form : programWindows)
        form.unload();
}

namespace {

// Ends the program at once, as the system's end of a process would: whatever is still held is let
// go without a further step and the settings file is NOT written. Not to be confused with
// shutDown, the orderly end that stores the settings and calls this as its last step; the failure
// paths of start-up call this alone.
void endWithoutSaving(int code)
{
    shutDownPending = false;
    releaseClasses();
    unloadForms();
    configuration.reset();
    privateTempFolder.reset();
    modUtil::releaseAppMutex();
    mainLog.reset();
    exitCode_ = code;
    // A message loop that runs stops; without one, the caller returns to the end of the program.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
}

// A folder named by a switch must exist; the message names it as given, with "/" appended.
bool namedFolderExists(const QString& folder, const QString& what)
{
    if (QFileInfo(folder).isDir())
        return true;
    frmDialog::Display(what + folder + QStringLiteral(" does not exist."), 33);
    endWithoutSaving(1);
    return false;
}

// Reads vorlan.cfg. A file that does not parse never blocks a start: it is moved aside, the user
// told, and the defaults are used.
void loadSettingsFile(const QString& settingsFile)
{
    try {
        configuration->LoadConfiguration(settingsFile);
    } catch (const clsError& error) {
        const QString kept = settingsFile + QStringLiteral(".bad");
        QFile::remove(kept);
        QFile::rename(settingsFile, kept);
        configuration = std::make_unique<clsConfiguration>();
        const QString message = QStringLiteral("The settings file ") + settingsFile + QStringLiteral(" could not be read (") +
                                error.Description() + QStringLiteral("); it was kept as ") + kept +
                                QStringLiteral(" and the defaults are used.");
        log(message);
        // The box must not wait behind the splash.
        hideSplash();
        frmDialog::Display(message, 0x21);
    }
}

void readPlacement()
{
    // A value that does not convert takes its default: a damaged line must not stop every start.
    mainWindow.Top = modSettings::readSingle(QStringLiteral("windowTop"), defaultWindowTop);
    mainWindow.Left = modSettings::readSingle(QStringLiteral("windowLeft"), defaultWindowLeft);
    mainWindow.Width = modSettings::readSingle(QStringLiteral("windowWidth"), defaultWindowWidth);
    mainWindow.Height = modSettings::readSingle(QStringLiteral("windowHeight"), defaultWindowHeight);
    const int32_t state = modSettings::readLong(QStringLiteral("windowState"), int32_t(2));
    // A minimized window opens normal; a state other than normal opens maximized.
    mainWindow.WindowState = state == 0 || state == 1 ? 0 : 2;
    if (frmMain::window)
        frmMain::window->setPlacement(mainWindow.Left, mainWindow.Top, mainWindow.Width, mainWindow.Height,
                                      mainWindow.WindowState);
}

void writePlacement()
{
    // Start and close change nothing: a window never shown keeps the placement it was given.
    if (frmMain::window && frmMain::window->isVisible())
        frmMain::window->placement(mainWindow.Left, mainWindow.Top, mainWindow.Width, mainWindow.Height,
                                   mainWindow.WindowState);
    if (mainWindow.WindowState != 0) {
        configuration->WriteSetting(QStringLiteral("windowState"), int32_t(2));
        return;
    }
    configuration->WriteSetting(QStringLiteral("windowTop"), mainWindow.Top);
    configuration->WriteSetting(QStringLiteral("windowLeft"), mainWindow.Left);
    configuration->WriteSetting(QStringLiteral("windowWidth"), mainWindow.Width);
    configuration->WriteSetting(QStringLiteral("windowHeight"), mainWindow.Height);
    configuration->WriteSetting(QStringLiteral("windowState"), int32_t(0));
}

// The global objects start-up makes first, and the seams it fills with the real windows, dialogs
// and system actions; the command line is parsed now.
void createGlobalObjects(const QString& commandLine)
{
    quoteChar = QStringLiteral("\"");
    unattended = false;

    burnerList = std::make_unique<clsBurnerDeviceEnum>();
    parameters = std::make_unique<clsParameters>(commandLine);
    commonDialog = std::make_unique<clsCommonDialog>();
    clsCommonDialog::install(&systemDialogs);
    inputBox::install(inputBox::qtInputBox());
    modStreamThumbs::install();
    modEncode::installOutputParsers();
    modPower::install(&modPower::systemActions());
    debugLog = std::make_unique<clsDebug>();
    const Dictionary& switches = parameters->Switches;
    // Known as soon as the switches are: even the folder messages of an unattended run wait for no one.
    unattended = switches.Exists(QStringLiteral("startunattended")) && switches.Exists(QStringLiteral("load"));

    modUtil::initCommonControls();
    frmDialog::Load();
}

// The program, data and temporary folders from the switches, and the application mutex. False
// when a folder named by a switch is missing: the program has ended.
bool chooseFolders()
{
    const Dictionary& switches = parameters->Switches;
    appPath = withSlash(QCoreApplication::applicationDirPath());

    const bool portable = switches.Exists(QStringLiteral("portable"));
    if (switches.Exists(QStringLiteral("datapath"))) {
        const QString folder = withSlash(switches.Item(QStringLiteral("datapath")).toText());
        if (!namedFolderExists(folder, QStringLiteral("Data path ")))
            return false;
        dataPath = absoluteFolder(folder);
    } else {
        dataPath = modUtil::specialFolder(2) + QStringLiteral("/Vorlan/");
        if (!portable)
            QDir().mkpath(dataPath);
    }

    if (switches.Exists(QStringLiteral("temppath"))) {
        const QString folder = withSlash(switches.Item(QStringLiteral("temppath")).toText());
        if (!namedFolderExists(folder, QStringLiteral("Temp path ")))
            return false;
        tempPath = absoluteFolder(folder);
    } else if (!portable) {
        const QString systemTemp = modUtil::specialFolder(3);
        privateTempFolder = std::make_unique<QTemporaryDir>(systemTemp + QStringLiteral("/vorlan-XXXXXX"));
        if (!privateTempFolder->isValid())
            throw fileAccessError(systemTemp);
        tempPath = withSlash(privateTempFolder->path());
    }

    if (portable) {
        tempPath = appPath + QStringLiteral("temp/");
        dataPath = appPath + QStringLiteral("data/");
        QDir().mkpath(tempPath);
        QDir().mkpath(dataPath);
    }

    // Where the user chose the data folder, the lock lives there too.
    modUtil::createAppMutex(switches.Exists(QStringLiteral("datapath")) ? dataPath : QString());
    return true;
}

// False when the system is too old: the program has ended.
bool checkSystemVersion()
{
    if (modUtil::checkWindowsVersion())
        return true;
    frmDialog::Display(QStringLiteral("Windows 2000 Professional or higher is required in order to use Vorlan."), 33);
    endWithoutSaving(1);
    return false;
}

// The main log and the debug categories; the log's head names the program, the system, the
// folders and the processor.
void startLogs()
{
    const Dictionary& switches = parameters->Switches;
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(dataPath + QStringLiteral("vorlan.log"), true, false);

    debugLog->setMode(QStringLiteral("pipes"));
    if (switches.Exists(QStringLiteral("debug")))
        debugLog->setMode(switches.Item(QStringLiteral("debug")).toText());

    log(appProjectName + u' ' + modStrings::versionText());
    log(modUtil::windowsVersionText());
    log(QStringLiteral("Application path: ") + appPath);
    log(QStringLiteral("Data path: ") + dataPath);
    log(QStringLiteral("Temp path: ") + tempPath);
    log(QStringLiteral("CPU info..."));

    cpuInfo = std::make_unique<clsCPUDetect>();
    log(cpuInfo->getProcessorBrandString(), 1);
    log(QString::number(cpuInfo->getLogicalCPUCount()) + QStringLiteral(" Logical CPUs"), 1);
    if (cpuInfo->has3DNOW())
        log(QStringLiteral("Supports 3DNow! extensions"), 1);
    if (cpuInfo->hasMMX())
        log(QStringLiteral("Supports MMX extensions"), 1);
}

void showSplash()
{
    frmSplash::Load();
    frmSplash::window->show();
    frmSplash::window->repaint();
    frmSplash::window->fadeIn();
}

// The data dictionaries from the program's data folder, and the optical drives.
void loadDictionariesAndBurners()
{
    log(QStringLiteral("Initializing dictionaries..."));
    const std::pair<std::shared_ptr<Dictionary>*, const char*> dictionaries[] = {
        {&langCodes, "langcodes"},   {&countries, "countries"},     {&codePages, "codepages"},
        {&audioMaps, "audiomaps"},   {&videoMaps, "videomaps"},     {&mmcProfiles, "mmcprofiles"},
        {&mmcFeatures, "mmcfeatures"}, {&colorSpaces, "colorspaces"}};
    for (const auto& [dictionary, name] : dictionaries)
        *dictionary = modUtil::loadDictionary(appPath + QStringLiteral("data/") + QLatin1String(name) +
                                              QStringLiteral(".txt"));

    log(QStringLiteral("Enumerating burners..."));
    burnerList->scanDevices();
    log(QStringLiteral("Found ") + QString::number(burnerList->deviceCount()) + QStringLiteral(" devices."), 1);
    for (int32_t i = 0; i < burnerList->deviceCount(); ++i)
        log(burnerList->getDevice(i)->deviceName, 1);
}

// The defaults, then the settings file over them, validated; then what the settings lead to: the
// file types and the system's shut-down right.
void setUpConfiguration()
{
    log(QStringLiteral("Setting up configuration..."));
    configuration = std::make_unique<clsConfiguration>();
    log(QStringLiteral("Initializing defaults"));
    modUtil::initDefaults();
    log(QStringLiteral("Loading configuration file"), 1);
    const QString settingsFile = dataPath + QStringLiteral("vorlan.cfg");
    firstRun = !QFileInfo::exists(settingsFile);
    if (!firstRun)
        loadSettingsFile(settingsFile);
    log(QStringLiteral("Validating configuration"), 1);
    modUtil::validateConfiguration();

    log(QStringLiteral("Initialising file types..."));
    modUtil::initFileTypes();
    log(QStringLiteral("Initialising shutdown priveledge token..."));
    modUtil::enableShutdownPrivilege();
}

// The menu template fonts, the picture of a title without thumbnail and the blank project, then
// the project the command line names. False when that one could not be loaded whole: the program
// has shut down.
bool createProject()
{
    log(QStringLiteral("Loading menu template fonts..."));
    modRenderMenu::loadTemplateFonts();

    log(QStringLiteral("Loading noThumbnail image..."));
    noThumbnailImage = std::make_unique<clsGDIImage>();
    noThumbnailImage->openFrom(appPath + QStringLiteral("data/nothumbnail.bmp"));

    log(QStringLiteral("Creating blank project..."));
    project = std::make_unique<clsProject>();

    const Dictionary& switches = parameters->Switches;
    if (!switches.Exists(QStringLiteral("load")))
        return true;
    log(QStringLiteral("Loading project from command line..."));
    const bool loaded = project->unSerialize(switches.Item(QStringLiteral("load")).toText());
    // Unattended, a disc short of a title, a track or a subtitle the project names would pass for
    // the one asked for: nothing is encoded, and whoever started the run learns why.
    const bool whole = !unattended || project->droppedItems.isEmpty();
    if (loaded && whole)
        return true;
    hideSplash();
    if (loaded) {
        for (const QString& item : project->droppedItems)
            reportUnattended(QStringLiteral("Not loaded: ") + item);
        reportUnattended(QStringLiteral("The project was not loaded whole, so nothing was encoded."));
    } else {
        frmDialog::Display(QStringLiteral("Could not load project file."), 33);
    }
    shutDown(true);
    // Whatever started the program with this project must not take the end for success.
    exitCode_ = 1;
    return false;
}

// Every other window, in the system font; the welcome window shows the message box's banner.
void loadWindows()
{
    loadForms();
    modUtil::applySystemFont();
    if (frmWelcome::window)
        frmWelcome::window->imgTop->setPixmap(frmDialog::window ? frmDialog::window->imgTop->pixmap()
                                                                : frmDialog::bannerPicture(false));
}

// The main window where the settings put it, the dialogs' last folder, the debug flags in the
// About window; then the splash goes.
void placeWindows()
{
    readPlacement();

    QString lastFolder = configuration->ReadSetting(QStringLiteral("lastBrowseDir"), defaultBrowseDir).toText();
    if (!QFileInfo(lastFolder).isDir())
        lastFolder = appPath;
    commonDialog->setLastFolder(lastFolder);
    if (frmAbout::window)
        frmAbout::window->lblDebugFlags->setText(QString::number(debugLog->debugMode()));
    hideSplash();
}

// The start-up steps under the start-up error handler, in their order. False when the program has
// ended.
bool startUp(const QString& commandLine)
{
    createGlobalObjects(commandLine);
    if (!chooseFolders() || !checkSystemVersion())
        return false;
    startLogs();
    showSplash();
    loadDictionariesAndBurners();
    setUpConfiguration();
    if (!createProject())
        return false;
    loadWindows();
    placeWindows();
    return true;
}

void startupFailure(const clsError& error, int lastError)
{
    hideSplash();
    frmDialog::Display(QStringLiteral("An error occured during startup. Number ") + QString::number(error.Number()) +
                           QStringLiteral(" from ") + error.Source() + QStringLiteral(":\r\n") + error.Description() +
                           QStringLiteral("\r\nLast DLL error: ") + QString::number(lastError),
                       17);
    modUtil::releaseAppMutex();
    endWithoutSaving(1);
}

} // namespace

bool Main(const QString& commandLine)
{
    exitCode_ = 0;
    shutDownPending = true;
    terminationSignals::install(terminationSignal);
    try {
        if (!startUp(commandLine))
            return false;
    } catch (const clsError& error) {
        startupFailure(error, errno);
        return false;
    }
    if (unattended) {
        log(QStringLiteral("Running in unattended mode, starting encoding."));
        // A termination signal during start-up leaves nothing to encode.
        if (!terminationSignals::received())
            frmMain::window->startEncode();
        // Only a run that finished ends the program with success; a failed, aborted or stopped
        // one must not look like a good disc to whatever started it.
        const int code = modEncode::lastOutcome() == modEncode::runOutcome::finished ? 0 : 1;
        shutDown(true);
        exitCode_ = code;
        return false;
    }
    log(QStringLiteral("Displaying main form."));
    frmMain::window->Show();
    if (firstRun)
        modModal::showModal(frmWelcome::window.get());
    return true;
}

void shutDown(bool endProgram)
{
    if (!shutDownPending)
        return;
    shutDownPending = false;
    if (project && configuration && commonDialog) {
        log(QStringLiteral("Saving configuration..."));
        writePlacement();
        configuration->WriteSetting(QStringLiteral("lastOutputDir"), project->destinationDir);
        configuration->WriteSetting(QStringLiteral("lastBrowseDir"), commonDialog->lastFolder());
    }

    log(QStringLiteral("Destroying classes..."));
    releaseClasses();
    log(QStringLiteral("Unloading forms..."));
    unloadForms();
    privateTempFolder.reset();

    if (configuration) {
        try {
            configuration->SaveConfiguration(dataPath + QStringLiteral("vorlan.cfg"), QStringLiteral("\r\n"), true);
        } catch (const clsError& error) {
            log(error.message());
        }
        configuration.reset();
    }

    log(QStringLiteral("Destroying application mutex"));
    modUtil::releaseAppMutex();
    log(QStringLiteral("Bye-bye."));
    mainLog.reset();

    // The settings are stored: what is left is the end itself.
    if (endProgram)
        endWithoutSaving(0);
}

int exitCode() { return exitCode_; }

} // namespace modMain
