#include "encode/modEncode.h"
#include "core/clsCPUDetect.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modPower.h"
#include "core/modStrings.h"
#include "core/modUtil.h"
#include "encode/modEncodeStages.h"
#include "encode/modEncodeWindows.h"
#include "model/clsProject.h"

namespace modEncode {

// Non-zero asks for a stop. runEncode looks at it when a stage returns, and encodeProject clears
// it first, so a request made before a run is lost.
int16_t abortRequested = 0;
std::unique_ptr<clsLog> encodeLog;
std::shared_ptr<Dictionary> encodeBudget;

namespace {

// Stays none while a run is under way.
runOutcome outcome = runOutcome::none;

// The driver's test after a stage found the user's Abort.
struct runAborted {};

void log(const QString& text, int indent = 0)
{
    // There is no log before runEncode makes one or after it is dropped; such lines are discarded.
    if (encodeLog)
        encodeLog->Add(text, indent);
}

QString localNumber(int32_t n) { return localNumberText(static_cast<double>(n)); }

// May run twice in one run, from endAction and then encodeProject; the second call finds empty
// pointers and does nothing.
void releaseRun()
{
    encodeLog.reset();
    encodeBudget.reset();
}

void logOpeningLines()
{
    log(QStringLiteral("Calculating stream sizes..."));
    encodeBudget = runRoutines().budget();
    // The budget's figures are written in plain decimal, unlike the other numbers of the log.
    log(QStringLiteral("Disc space used : ") + QString::number(encodeBudget->Item(QStringLiteral("sizeUsed")).toLong()) +
            QStringLiteral(" KB"),
        1);
    log(QStringLiteral("Average bitrate : ") +
            QString::number(encodeBudget->Item(QStringLiteral("avgBitRate")).toLong()) + QStringLiteral(" Kbit/s"),
        1);
    log(QStringLiteral("Total duration  : ") + modStrings::durationText(runRoutines().duration()), 1);

    log(localNumber(project->Titles.Count()) + QStringLiteral(" title(s)."));
    static const char* const profiles[] = {"Fastest", "Fast", "Normal", "Best"};
    // A value outside 0 to 3 has no name in the table, so its line is left out; the target format
    // below is guarded the same way.
    if (project->encodeProfile >= 0 && project->encodeProfile <= 3)
        log(QStringLiteral("Using ") + QLatin1String(profiles[project->encodeProfile]) +
            QStringLiteral(" encoding profile."));
    static const char* const formats[] = {"PAL", "NTSC", "NTSC-Film", "Mixed"};
    if (project->targetFormat >= 0 && project->targetFormat <= 3)
        log(QLatin1String(formats[project->targetFormat]) + QStringLiteral(" target format."));
    log(QStringLiteral("CPU: ") + cpuInfo->getProcessorBrandString());
    log(QStringLiteral("Threadcount: ") + localNumber(project->threadCount));
}

// The end action the user chose for a finished run. Before a power-off or reboot the log is
// closed and the project no longer counts as changed, so nothing asks while the system closes
// the program.
void endAction()
{
    switch (frmProgress::whenDoneAction()) {
    case 1:
    case 2: {
        const bool powerOff = frmProgress::whenDoneAction() == 1;
        // Must come before releaseRun, after which log discards its lines.
        log(powerOff ? QStringLiteral("Powering off...") : QStringLiteral("Rebooting..."));
        project->Modified = false;
        releaseRun();
        modUtil::enableShutdownPrivilege();
        if (powerOff)
            modPower::powerOff();
        else
            modPower::reboot();
        break;
    }
    case 3:
        log(QStringLiteral("Entering standby mode..."));
        modPower::standBy();
        break;
    default:
        break;
    }
}

// Steps 2 to 10 of a run: everything up to its successful end.
void runEncode()
{
    // Made first, so that an error in a later step can still be logged by encodeProject.
    encodeLog = std::make_unique<clsLog>();
    encodeLog->Start(project->destinationDir + QStringLiteral("/vorlan.log"), true, false);
    log(appProjectName + u' ' + modStrings::versionText());

    frmMain::Hide();
    frmProgress::Setup();
    frmProgress::resetStatus();
    frmProgress::Show();

    logOpeningLines();
    frmProgress::Advance();
    // Undone on each way out: the audio-only return, the normal end and failurePath.
    modPower::keepAwake(true);

    const bool audioOnly = project->AudioEncodeOnly != 0;
    for (const encodeStage& stage : runRoutines().stages) {
        if (audioOnly && !stage.audioOnly)
            continue;
        log(QLatin1String(stage.header));
        stage.routine();
        // Tested after the last stage too, so an abort during it still keeps the run from counting
        // as finished.
        if (abortRequested != 0)
            throw runAborted{};
        // With the table below, a full run advances 1 + 6 = 7 times and an audio-only run 1 + 1 =
        // 2 times.
        if (stage.advanceAfter)
            frmProgress::Advance();
    }
    if (audioOnly) {
        // An audio-only run ends with its audio: no "Finished." and no end action.
        modPower::keepAwake(false);
        return;
    }

    frmProgress::setStatus(QStringLiteral("Finished."));
    log(QStringLiteral("Finished."));
    modPower::keepAwake(false);
    endAction();
}

void failurePath(const QString& message)
{
    frmProgress::stopElapsed();
    // The report reads the encode log: it must be complete and closed first.
    encodeLog.reset();
    try {
        writeErrorLog();
    } catch (...) {
        // What was written stays; the failure path goes on.
    }
    modPower::keepAwake(false);
    if (!unattended)
        frmEncodeError::Display(message);
    else if (!message.isEmpty())
        reportUnattended(message);
}

}

// Built on first use and returned by reference, so a change to the table lasts for later runs.
// Stages run in the listed order; the first flag keeps a stage in an audio-only run, the second
// adds a progress step after it.
encodeRoutines& runRoutines()
{
    static encodeRoutines routines{projectBudget,
                                   projectDuration,
                                   {{{"Encoding video...", encodeVideo, false, false},
                                     {"Combining video sources...", joinVideoSources, false, true},
                                     {"Encoding audio...", EncodeAudio, true, false},
                                     {"Combining audio sources...", joinAudioSources, true, true},
                                     {"Combining sources...", muxStreamsMPLEX, false, true},
                                     {"Adding subtitles...", MuxSubs, false, true},
                                     {"Authoring DVD...", AuthorDVD, false, true},
                                     {"Finalizing...", Finalize, false, true}}}};
    return routines;
}

runOutcome lastOutcome() { return outcome; }

void encodeProject()
{
    abortRequested = 0;
    outcome = runOutcome::none;
    QString message;
    try {
        runEncode();
        outcome = runOutcome::finished;
    } catch (const clsError& error) {
        // A tool that the abort ended leaves its stage without output: the stage's error is logged,
        // but the person who aborted is told the run was aborted, not that it failed.
        message = abortRequested != 0 ? QStringLiteral("Aborted by user.") : error.message();
        log(error.message());
    } catch (const runAborted&) {
        message = QStringLiteral("Aborted by user.");
    } catch (...) {
        message = QStringLiteral("Unknown error, please view the log for more information.");
    }
    if (outcome != runOutcome::finished) {
        outcome = abortRequested != 0 ? runOutcome::aborted : runOutcome::failed;
        failurePath(message);
    }
    frmProgress::Finish();
    releaseRun();
}

}
