/*
 * Runs modEncode::encodeProject with recording stages in place of the run's routines and checks
 * what the run leaves behind: encode log, progress window calls, power actions, reported errors
 * and outcome. The stages share three globals: stagesRun collects their numbers in order, while
 * failAt and failWith pick the stage that misbehaves and how. Constructing testRoutines installs
 * the stages and resets those globals, so a test chooses its failure after that and then calls
 * encodeProject. The last test also looks at the log and the project at the moment the system is
 * asked to shut down, restart or sleep.
 */
#include "encode/modEncode.h"
#include "encode/modEncodeStages.h"
#include "core/modStrings.h"
#include "encodeTestSupport.h"
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using encodeTest::encodeFixture;

// What the test stages do: each records its number; the one numbered failAt does `failure`.
enum class failure { none, stageError, abort, abortedTool, otherException };
// The stages are plain function pointers and can carry no state of their own, so their script and
// their record are kept in globals.
QList<int> stagesRun;
// 0 matches no stage, as their numbers start at 1.
int failAt = 0;
failure failWith = failure::none;

// The number is a template parameter because a routine takes no arguments: each instantiation is a
// separate function that knows its place in the order.
template <int N> void testStage()
{
    // Recorded before any failure, so the failing stage is itself in the list: a failure at 5
    // leaves 1 to 5.
    stagesRun << N;
    if (N != failAt)
        return;
    switch (failWith) {
    case failure::stageError:
        throw clsError(-1, QStringLiteral("muxStreamsMPLEX"), QStringLiteral("File was not multiplexed."));
    case failure::abort:
        // The stage returns normally here; the run has to notice the flag by itself before it
        // starts the next stage.
        modEncode::abortRequested = -1;
        break;
    case failure::abortedTool:
        // The tool the abort ended left no output, and the stage says so.
        modEncode::abortRequested = -1;
        throw clsError(-1, QStringLiteral("MuxMenus"), QStringLiteral("Could not convert background images to MPEG2."));
    case failure::otherException:
        // Not a clsError, so it carries no number or source for the run to report; the user gets a
        // general message instead.
        throw std::runtime_error("not an error of the program");
    case failure::none:
        break;
    }
}

// The run's routines with the recording test stages in.
class testRoutines : public encodeTest::testRoutines {
public:
    testRoutines()
    {
        // One entry for each of the run's stages, in run order. The loop below is bounded by
        // stages().size(), so this array must have at least that many entries.
        void (*const routines[])() = {testStage<1>, testStage<2>, testStage<3>, testStage<4>,
                                      testStage<5>, testStage<6>, testStage<7>, testStage<8>};
        for (size_t i = 0; i < stages().size(); ++i)
            stages()[i].routine = routines[i];
        // The globals outlive a test, and the failure test builds a new object on each pass, so
        // the previous script and record are dropped here.
        stagesRun.clear();
        failAt = 0;
        failWith = failure::none;
    }
};

// The encode log's lines without their time stamps ("hh:mm:ss: ").
QStringList logLines(const QString& destination)
{
    // Skipping empty parts drops the piece after the final line break, so last() is the last line
    // written.
    QStringList lines = QString::fromUtf8(testSupport::readBytes(destination + QStringLiteral("vorlan.log")))
                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The stamp is 10 characters: eight for the time, then a colon and a space.
    for (QString& line : lines)
        line = line.mid(10);
    return lines;
}

// In the order in which a full run logs them; the comparison with the log depends on that order.
const QStringList allHeaders{
    QStringLiteral("Encoding video..."),   QStringLiteral("Combining video sources..."),
    QStringLiteral("Encoding audio..."),   QStringLiteral("Combining audio sources..."),
    QStringLiteral("Combining sources..."), QStringLiteral("Adding subtitles..."),
    QStringLiteral("Authoring DVD..."),    QStringLiteral("Finalizing...")};

// Keeps the order and repeats of the headers found, so a stage logged twice or out of turn shows
// up in a comparison.
QStringList headersIn(const QStringList& lines)
{
    QStringList headers;
    for (const QString& line : lines)
        if (allHeaders.contains(line))
            headers << line;
    return headers;
}

class encodeRun : public ::testing::Test {
protected:
    // unattended is a global that the failure test switches on. Clearing it on both sides keeps
    // one test's setting from deciding whether another's errors reach the window.
    encodeRun() { unattended = false; }
    ~encodeRun() override { unattended = false; }
    encodeFixture fx;
};

TEST_F(encodeRun, aFullRunLogsItsOpeningLinesAndEveryStage)
{
    testRoutines routines;
    project->addTitle();
    project->addTitle();
    // Profile 2, format 1 and 4 threads come back in the log as Normal, NTSC and "Threadcount: 4".
    project->encodeProfile = 2;
    project->targetFormat = 1;
    project->threadCount = 4;
    modEncode::encodeProject();

    const QStringList lines = logLines(fx.destination());
    const QStringList opening{appProjectName + u' ' + modStrings::versionText(),
                              QStringLiteral("Calculating stream sizes..."),
                              QStringLiteral("    Disc space used : 4405104 KB"),
                              QStringLiteral("    Average bitrate : 4676 Kbit/s"),
                              QStringLiteral("    Total duration  : 1:30:00 hours"),
                              QStringLiteral("2 title(s)."),
                              QStringLiteral("Using Normal encoding profile."),
                              QStringLiteral("NTSC target format."),
                              QStringLiteral("CPU: ") + cpuInfo->getProcessorBrandString(),
                              QStringLiteral("Threadcount: 4")};
    EXPECT_EQ(lines.mid(0, opening.size()), opening);
    // Compares the whole remainder of the log, so an unexpected extra line fails the test just as
    // a missing header does.
    EXPECT_EQ(lines.mid(opening.size()), allHeaders + QStringList{QStringLiteral("Finished.")});
    EXPECT_EQ(stagesRun, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    EXPECT_EQ(fx.progress.calls.mid(0, 3), (QStringList{"Setup", "resetStatus", "Show"}));
    EXPECT_EQ(fx.progress.count("Advance"), 7);
    EXPECT_EQ(fx.progress.calls.last(), QStringLiteral("Finish"));
    EXPECT_EQ(fx.progress.status, QStringLiteral("Finished."));
    EXPECT_EQ(fx.power.actions, (QStringList{"awake", "asleep"}));
    EXPECT_TRUE(fx.errorWindow.errors.isEmpty());
    EXPECT_EQ(modEncode::lastOutcome(), modEncode::runOutcome::finished);
    // The log and the budget belong to one run; both must be gone once it returns.
    EXPECT_FALSE(modEncode::encodeLog);
    EXPECT_FALSE(modEncode::encodeBudget);
}

TEST_F(encodeRun, anAudioOnlyRunEndsWithItsAudioStages)
{
    testRoutines routines;
    project->AudioEncodeOnly = 1;
    // Asks for powering off at the end. The power actions expected below stop at "asleep", so an
    // audio-only run must leave this request unanswered.
    fx.progress.whenDone = 1;
    modEncode::encodeProject();

    const QStringList lines = logLines(fx.destination());
    EXPECT_EQ(headersIn(lines), (QStringList{"Encoding audio...", "Combining audio sources..."}));
    EXPECT_EQ(lines.last(), QStringLiteral("Combining audio sources..."));
    EXPECT_EQ(stagesRun, (QList<int>{3, 4}));
    EXPECT_EQ(fx.progress.count("Advance"), 2);
    EXPECT_EQ(fx.progress.calls.last(), QStringLiteral("Finish"));
    EXPECT_NE(fx.progress.status, QStringLiteral("Finished."));
    EXPECT_EQ(fx.power.actions, (QStringList{"awake", "asleep"}));
    EXPECT_EQ(modEncode::lastOutcome(), modEncode::runOutcome::finished);
}

TEST_F(encodeRun, aFailureEndsTheRunWithItsMessageAndNoEndAction)
{
    struct {
        failure how;
        bool unattendedRun;
        // What the user is told: in the error window, or in the main log when the run is
        // unattended. It can differ from the encode log's last line, as with an aborted tool.
        const char* message;
        const char* lastLogLine; // nullptr: the failing stage's header
        modEncode::runOutcome outcome;
    } cases[] = {
        {failure::stageError, false, "-1 from muxStreamsMPLEX: File was not multiplexed.",
         "-1 from muxStreamsMPLEX: File was not multiplexed.", modEncode::runOutcome::failed},
        {failure::stageError, true, "-1 from muxStreamsMPLEX: File was not multiplexed.",
         "-1 from muxStreamsMPLEX: File was not multiplexed.", modEncode::runOutcome::failed},
        {failure::abort, false, "Aborted by user.", nullptr, modEncode::runOutcome::aborted},
        {failure::abortedTool, false, "Aborted by user.", "-1 from MuxMenus: Could not convert background images to MPEG2.",
         modEncode::runOutcome::aborted},
        {failure::otherException, false, "Unknown error, please view the log for more information.", nullptr,
         modEncode::runOutcome::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        testRoutines routines;
        // Set after testRoutines is constructed, as its constructor puts failAt back to 0. Stage 5
        // leaves stages on both sides: 1 to 4 must have run and 6 to 8 must not.
        failAt = 5;
        failWith = c.how;
        unattended = c.unattendedRun;
        // The fixture serves all passes, so its recorders are emptied each time; otherwise the
        // counts below would add up.
        fx.progress = {};
        // Must follow the reset above, which would wipe it. It asks for powering off, which a
        // failed or aborted run must not do.
        fx.progress.whenDone = 1;
        fx.power.actions.clear();
        fx.errorWindow = {};
        modEncode::encodeProject();

        const QStringList lines = logLines(fx.destination());
        EXPECT_EQ(stagesRun, (QList<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(lines.last(), c.lastLogLine ? QString::fromLatin1(c.lastLogLine) : QStringLiteral("Combining sources..."));
        EXPECT_FALSE(lines.contains(QStringLiteral("Finished.")));
        EXPECT_EQ(fx.errorWindow.errors, c.unattendedRun ? QStringList() : QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(fx.errorWindow.shown, c.unattendedRun ? 0 : 1);
        // Unattended, the reason reaches the main log (and standard error) instead.
        const QString mainLog = QString::fromUtf8(testSupport::readBytes(fx.folder() + QStringLiteral("main.log")));
        // The loop does not clear main.log, so the attended stage error has to come before the
        // unattended one with the same text; the other way round, the earlier message could still
        // be found.
        EXPECT_EQ(mainLog.contains(QString::fromLatin1(c.message) + QStringLiteral("\r\n")), c.unattendedRun) << mainLog.toStdString();
        EXPECT_EQ(fx.progress.count("stopElapsed"), 1);
        EXPECT_EQ(fx.progress.calls.last(), QStringLiteral("Finish"));
        EXPECT_EQ(fx.power.actions, (QStringList{"awake", "asleep"}));
        EXPECT_EQ(modEncode::lastOutcome(), c.outcome);
        EXPECT_FALSE(modEncode::encodeLog);
    }
}

TEST_F(encodeRun, aDestinationWithoutRoomForTheLogFailsAtOnce)
{
    testRoutines routines;
    project->destinationDir = fx.folder() + QStringLiteral("missing/folder");
    modEncode::encodeProject();
    EXPECT_EQ(fx.errorWindow.errors, QStringList{QStringLiteral("-1 from clsLog: Unable to create text file. ") +
                                                 project->destinationDir + QStringLiteral("/vorlan.log")});
    EXPECT_TRUE(stagesRun.isEmpty());
    // No Setup or Show, and no "awake" below: the log is opened before those steps. The closing
    // steps take place all the same.
    EXPECT_EQ(fx.progress.calls, (QStringList{"stopElapsed", "Finish"}));
    EXPECT_EQ(fx.power.actions, QStringList{"asleep"});
    EXPECT_EQ(modEncode::lastOutcome(), modEncode::runOutcome::failed);
}

TEST_F(encodeRun, profileAndFormatOutsideTheirListsWriteNoLine)
{
    testRoutines routines;
    project->encodeProfile = 7;
    project->targetFormat = 7;
    modEncode::encodeProject();
    const QStringList lines = logLines(fx.destination());
    EXPECT_EQ(lines[5], QStringLiteral("0 title(s)."));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("CPU: ")));
}

// Set by the recording end action: what the log held when the system was asked.
struct endActionSeen {
    // logOpen and modified start as true, the opposite of what powerOff and reboot expect, so an
    // action that never came cannot pass for one that found the log closed.
    bool logOpen = true;
    QString lastLine;
    bool modified = true;
};

// Takes its picture of the log and the project inside the call, since a look after encodeProject
// returns could not tell what came before the action.
class checkingPower : public encodeTest::recordingPower {
public:
    explicit checkingPower(const QString& logFile) : logFile_(logFile) {}
    void powerOff() override { see(QStringLiteral("powerOff")); }
    void reboot() override { see(QStringLiteral("reboot")); }
    void standBy() override { see(QStringLiteral("standBy")); }
    endActionSeen seen;

private:
    void see(const QString& action)
    {
        actions << action;
        seen.logOpen = modEncode::encodeLog != nullptr;
        // logLines appends the log's name to a folder, so the path is cut back to its folder and
        // given a closing slash.
        seen.lastLine = logLines(QFileInfo(logFile_).path() + u'/').last();
        seen.modified = project->Modified;
    }
    QString logFile_;
};

TEST_F(encodeRun, theEndActionComesAfterTheLogIsClosed)
{
    // Before powerOff and reboot the log is closed and Modified is cleared; at standBy the log is
    // still open and Modified untouched.
    struct {
        int whenDone;
        const char* action;
        const char* lastLine;
        bool logOpen, modified;
    } cases[] = {
        {1, "powerOff", "Powering off...", false, false},
        {2, "reboot", "Rebooting...", false, false},
        {3, "standBy", "Entering standby mode...", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        testRoutines routines;
        checkingPower power(fx.destination() + QStringLiteral("vorlan.log"));
        modPower::install(&power);
        project->Modified = true;
        fx.progress.whenDone = c.whenDone;
        modEncode::encodeProject();
        // Puts the fixture's recorder back before the local one, whose address was installed, is
        // destroyed at the end of the pass.
        modPower::install(&fx.power);
        // "asleep" comes before the action: the run gives up its hold on the system first and then
        // asks for the end action.
        EXPECT_EQ(power.actions, (QStringList{"awake", "asleep", QString::fromLatin1(c.action)}));
        EXPECT_EQ(power.seen.lastLine, QString::fromLatin1(c.lastLine));
        EXPECT_EQ(power.seen.logOpen, c.logOpen);
        EXPECT_EQ(power.seen.modified, c.modified);
        EXPECT_EQ(logLines(fx.destination()).last(), QString::fromLatin1(c.lastLine));
        EXPECT_EQ(modEncode::lastOutcome(), modEncode::runOutcome::finished);
    }
}

}
