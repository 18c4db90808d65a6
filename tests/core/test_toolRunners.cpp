#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modPipes.h"
#include "core/modShellEx.h"
#include "support/testSupport.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <gtest/gtest.h>

using testSupport::readBytes;
using testSupport::TempFolder;

namespace {

// Each test gets a program folder of its own, holding the small scripts it runs as tools.
class ToolRunners : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedAppPath_ = appPath;
        appPath = programFolder_.path();
    }
    void TearDown() override
    {
        appPath = savedAppPath_;
        childKillRequested = false;
        modPipes::pendingPriority = -1;
        modPipes::setOutputParser(6, nullptr);
    }

    // An executable shell script in the program folder; returns its path.
    QString tool(const QString& name, const QByteArray& body)
    {
        const QString path = programFolder_.file(name);
        testSupport::writeBytes(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Runs the tool with parser mode 6, collecting the chunks the parser sees; returns the tool log.
    QByteArray run(const QString& exe, const QStringList& args, int priorityIndex = 1, const QString& workDir = {})
    {
        modPipes::setOutputParser(6, [this](const QString& chunk) {
            chunks.append(chunk);
            if (onChunk)
                onChunk(chunk);
        });
        EXPECT_TRUE(modPipes::runPiped(exe, args, logPath(), 6, priorityIndex, workDir));
        return readBytes(logPath());
    }
    QString logPath() const { return scratch_.file("tool.txt"); }
    QByteArray output(const QByteArray& log) const { return log.mid(log.indexOf("\r\n") + 2); }

    QStringList chunks;
    std::function<void(const QString&)> onChunk;
    TempFolder programFolder_;
    TempFolder scratch_;

private:
    QString savedAppPath_;
};

// The nice value of a process, from the system's table of it.
int niceOf(const QString& statPath)
{
    const QByteArray stat = readBytes(statPath);
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.at(16).toInt();
}

// True when the process no longer runs (gone, or a zombie nobody reaped yet).
bool hasEnded(const QString& pid)
{
    if (pid.isEmpty())
        return false;
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// The runner has returned (the tool itself has ended); what the tool started dies of the same
// signals a moment later.
bool endsWithinASecond(const QString& pid, const QElapsedTimer& sinceAbort)
{
    while (!hasEnded(pid) && sinceAbort.elapsed() < 1000)
        QThread::msleep(5);
    return hasEnded(pid);
}

}

TEST_F(ToolRunners, toolLogStartsWithTheCommandAndAQuietToolCallsNoParser)
{
    // cat would wait for input for ever if standard input were not /dev/null.
    const QString exe = tool("quiet", "cat\n");
    // A quote inside is doubled, and a line end, a TAB or an escape in a name shows as its picture,
    // so the line reads back as the arguments it was made of.
    const QByteArray log = run(exe, {"-i", "/a b/c.mkv", " leading", "plain", "say \"x\"", "\"", "/m/two\nlines\t\x1b.mkv"});
    EXPECT_EQ(log, (exe + " -i \"/a b/c.mkv\" \" leading\" plain \"say \"\"x\"\"\" \"\"\"\" /m/two\u240Alines\u2409\u241B.mkv\r\n")
                       .toUtf8());
    EXPECT_TRUE(chunks.isEmpty());

    EXPECT_EQ(run(exe, {}), (exe + "\r\n").toUtf8());
}

TEST_F(ToolRunners, everyByteOfAChattyToolReachesTheLogAndTheParser)
{
    // About 100 kB on standard output with a line on standard error between, as one stream.
    const QString exe = tool("chatty", "i=0\n"
                                       "while [ $i -lt 2000 ]; do\n"
                                       "  echo \"line $i of the chatty tool, padded to some length\"\n"
                                       "  [ $i -eq 1000 ] && echo \"half way\" >&2\n"
                                       "  i=$((i+1))\n"
                                       "done\n");
    QByteArray expected;
    for (int i = 0; i < 2000; ++i) {
        expected += "line " + QByteArray::number(i) + " of the chatty tool, padded to some length\n";
        if (i == 1000)
            expected += "half way\n";
    }
    const QByteArray log = run(exe, {});
    EXPECT_GT(expected.size(), 100000);
    EXPECT_EQ(output(log), expected);
    EXPECT_EQ(chunks.join(QString()).toUtf8(), expected);
    for (const QString& chunk : chunks)
        EXPECT_LE(chunk.toUtf8().size(), 4096);
}

TEST_F(ToolRunners, aCharacterSplitBetweenTwoReadsReachesTheParserWhole)
{
    // 4095 bytes, then a three-byte character that the first read of 4096 bytes cuts.
    const QString exe = tool("split", "head -c 4095 /dev/zero | tr '\\0' x\nprintf '\\342\\202\\254\\n'\n");
    run(exe, {});
    EXPECT_EQ(chunks.join(QString()), QString(4095, u'x') + QStringLiteral("\u20AC\n"));
}

TEST_F(ToolRunners, aToolGetsTheSystemsDefaultSignals)
{
    // An ignored SIGPIPE would pass to the tool, and a pipeline in it would end in errors.
    const auto saved = std::signal(SIGPIPE, SIG_IGN);
    const QString exe = tool("pipeline", "yes | head -n 1\n");
    const QByteArray log = run(exe, {});
    std::signal(SIGPIPE, saved);
    EXPECT_EQ(output(log), "y\n");
}

TEST_F(ToolRunners, aMissingProgramRaises2003AndMakesNoLog)
{
    try {
        modPipes::runPiped(appPath + "bin/nothing", {"-x"}, logPath(), 0, 1, {});
        FAIL() << "no error raised";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), 2003);
        EXPECT_EQ(e.Source(), appProjectName);
        EXPECT_EQ(e.Description(), "Could not create piped process. System error code 2");
    }
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(ToolRunners, anAbortEndsTheToolAndWhatItStarted)
{
    const QString exe = tool("sleeper", "sleep 30 &\necho $!\nwait\n");
    QString childPid;
    QElapsedTimer sinceAbort;
    onChunk = [&](const QString& chunk) {
        childPid = chunk.trimmed();
        childKillRequested = true;
        sinceAbort.start();
    };
    run(exe, {});
    EXPECT_TRUE(endsWithinASecond(childPid, sinceAbort));
}

TEST_F(ToolRunners, aToolLogThatCannotBeMadeEndsTheTool)
{
    const QString exe = tool("sleeper", "sleep 30\n");
    QElapsedTimer timer;
    timer.start();
    try {
        modPipes::runPiped(exe, {}, scratch_.file("missing/tool.txt"), 0, 1, {});
        FAIL() << "no error raised";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), 75);
    }
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(ToolRunners, priorityPositionsBecomeNiceValues)
{
    const int ownNice = niceOf("/proc/self/stat");
    const QString exe = tool("nice", "sed 's/.*) //' /proc/$$/stat | cut -d' ' -f17\n");
    const struct {
        int position;
        int nice;
    } cases[] = {{1, ownNice}, {2, 10}, {3, 19}, {7, ownNice}};
    for (const auto& c : cases)
        EXPECT_EQ(output(run(exe, {}, c.position)).trimmed().toInt(), c.nice) << c.position;
    // Above normal is refused to an ordinary user, and the tool then runs at normal priority.
    const int aboveNormal = output(run(exe, {}, 0)).trimmed().toInt();
    EXPECT_TRUE(aboveNormal == -5 || aboveNormal == ownNice) << aboveNormal;
}

TEST_F(ToolRunners, theIdlePositionReachesEveryThreadOfTheTool)
{
    const QString exe = tool("encoder", "ffmpeg -nostdin -v quiet -re -f lavfi -i testsrc=size=320x240:rate=25 -t 30 "
                                        "-c:v mpeg2video -threads 4 -f null - &\n"
                                        "i=0\n"
                                        "while [ $(ls /proc/$!/task | wc -l) -lt 3 ] && [ $i -lt 100 ]; do\n"
                                        "  sleep 0.1; i=$((i+1))\n"
                                        "done\n"
                                        "for t in /proc/$!/task/*/stat; do sed 's/.*) //' \"$t\" | cut -d' ' -f17; done\n"
                                        "kill $!\nwait\n");
    const QList<QByteArray> nices = output(run(exe, {}, 3)).trimmed().split('\n');
    EXPECT_GT(nices.size(), 1);
    for (const QByteArray& nice : nices)
        EXPECT_EQ(nice, "19");
}

TEST_F(ToolRunners, aPendingPriorityReachesTheRunningTool)
{
    const QString exe = tool("nice", "echo started\nsleep 1\nsed 's/.*) //' /proc/$$/stat | cut -d' ' -f17\n");
    modPipes::pendingPriority = 2; // chosen while no tool ran: not applied
    onChunk = [](const QString& chunk) {
        if (chunk.startsWith(u"started"))
            modPipes::pendingPriority = 3;
    };
    const QByteArray log = run(exe, {}, 2);
    EXPECT_TRUE(output(log).endsWith("\n19\n")) << log.constData();
    EXPECT_EQ(modPipes::pendingPriority, -1);
}

TEST_F(ToolRunners, theWorkingFolderDefaultsToTheProgramFolder)
{
    const QString exe = tool("where", "pwd\n");
    EXPECT_EQ(output(run(exe, {})), (programFolder_.path().chopped(1) + "\n").toUtf8());
    EXPECT_EQ(output(run(exe, {}, 1, scratch_.path())), (scratch_.path().chopped(1) + "\n").toUtf8());
}

TEST_F(ToolRunners, theRunsAreLoggedInThePipeCategory)
{
    std::unique_ptr<clsLog> savedMainLog = std::move(mainLog);
    std::unique_ptr<clsDebug> savedDebugLog = std::move(debugLog);
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(scratch_.file("main.log"), false, false);
    debugLog = std::make_unique<clsDebug>();
    debugLog->setDebugMode(clsDebug::PIPE);

    const QString exe = tool("quiet", "true\n");
    run(exe, {"a b"});
    QString script = exe;
    modShellEx::shellExecute(script, {"x"}, 0, true, false);
    mainLog.reset();
    EXPECT_EQ(readBytes(scratch_.file("main.log")),
              ("PIPE: Executing " + exe + " \"a b\"\r\n" + "PIPE: Options: " + appPath + ", " + logPath() + "\r\n" +
               "PIPE: Executing (ShellExecuteEx) " + exe + " x\r\n" + "PIPE: Options: 0, True, False\r\n")
                  .toUtf8());
    mainLog = std::move(savedMainLog);
    debugLog = std::move(savedDebugLog);
}

TEST_F(ToolRunners, theShellRunnerTakesBareNamesFromTheProgramFolder)
{
    tool("where", "pwd > where.txt\necho \"$1\" >> where.txt\n");
    QString file = "where";
    EXPECT_TRUE(modShellEx::shellExecute(file, {"one arg"}, 0, true, true));
    EXPECT_EQ(file, appPath + "where");
    EXPECT_EQ(readBytes(programFolder_.file("where.txt")), (programFolder_.path().chopped(1) + "\none arg\n").toUtf8());
}

TEST_F(ToolRunners, theShellRunnerRunsScriptsThroughTheShell)
{
    // Not executable: the shell reads it.
    const QString script = scratch_.file("job.sh");
    testSupport::writeBytes(script, "echo \"$1\" > done.txt\n");
    QString file = script;
    EXPECT_TRUE(modShellEx::shellExecute(file, {"it's done"}, 0, true, true));
    EXPECT_EQ(readBytes(scratch_.file("done.txt")), "it's done\n");
}

TEST_F(ToolRunners, theShellRunnerRefusesAMissingFileWithoutWaiting)
{
    QString file = scratch_.file("nothing.sh");
    EXPECT_FALSE(modShellEx::shellExecute(file, {}, 0, true, true));
    file = "nothing";
    EXPECT_FALSE(modShellEx::shellExecute(file, {}, 1, false, true));
}

TEST_F(ToolRunners, theShellRunnerStartsWithoutWaiting)
{
    tool("later", "sleep 0.2\necho ran > later.txt\n");
    QString file = "later";
    EXPECT_TRUE(modShellEx::shellExecute(file, {}, 1, false, true));
    EXPECT_FALSE(QFile::exists(programFolder_.file("later.txt")));
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(programFolder_.file("later.txt")) && timer.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(programFolder_.file("later.txt")));
}

TEST_F(ToolRunners, anAbortEndsTheProgramTheShellRunnerWaitsFor)
{
    tool("sleeper", "sleep 30 &\necho $! > child.txt\nwait\n");
    QElapsedTimer sinceAbort;
    QTimer::singleShot(300, [&] {
        childKillRequested = true;
        sinceAbort.start();
    });
    QString file = "sleeper";
    EXPECT_TRUE(modShellEx::shellExecute(file, {}, 0, true, true));
    EXPECT_TRUE(endsWithinASecond(QString::fromUtf8(readBytes(programFolder_.file("child.txt")).trimmed()), sinceAbort));
}

TEST_F(ToolRunners, theExitStatusOfTheToolIsReported)
{
    const struct {
        QByteArray body;
        int status;
    } cases[] = {{"exit 0\n", 0}, {"exit 3\n", 3}, {"echo x; exit 255\n", 255}, {"kill -KILL $$\n", -1}};
    for (const auto& c : cases) {
        int status = 42;
        EXPECT_TRUE(modPipes::runPiped(tool("status", c.body), {}, logPath(), 0, 1, {}, {}, &status));
        EXPECT_EQ(status, c.status) << c.body.constData();
    }
    // An abort gives -1, whatever the tool would have said.
    const QString exe = tool("sleeper", "echo started\nsleep 30\nexit 0\n");
    onChunk = [](const QString&) { childKillRequested = true; };
    int status = 42;
    modPipes::setOutputParser(6, [this](const QString& chunk) { onChunk(chunk); });
    EXPECT_TRUE(modPipes::runPiped(exe, {}, logPath(), 6, 1, {}, {}, &status));
    EXPECT_EQ(status, -1);
}

TEST_F(ToolRunners, extraEnvironmentEntriesReachOnlyThatTool)
{
    qputenv("VORLAN_TEST_KEPT", "kept");
    qputenv("VORLAN_TEST_REPLACED", "old");
    const QString exe = tool("env", "echo \"$VIDEO_FORMAT|$VORLAN_TEST_KEPT|$VORLAN_TEST_REPLACED\"\n"
                                    "env | grep -c '^VORLAN_TEST_REPLACED='\n");
    int status = 42;
    EXPECT_TRUE(modPipes::runPiped(exe, {}, logPath(), 0, 1, {},
                                   {"VIDEO_FORMAT=PAL", "VORLAN_TEST_REPLACED=new value", "no entry", "=x"}, &status));
    EXPECT_EQ(output(readBytes(logPath())), "PAL|kept|new value\n1\n");
    EXPECT_EQ(status, 0);
    // The next tool, and the callers that pass no entries, see the program's own environment.
    EXPECT_EQ(output(run(exe, {})), "|kept|old\n1\n");
    EXPECT_FALSE(qEnvironmentVariableIsSet("VIDEO_FORMAT"));
    qunsetenv("VORLAN_TEST_KEPT");
    qunsetenv("VORLAN_TEST_REPLACED");
}

namespace {

// The host program of the tests (tests/support/programs/runnerHost.cpp) running one tool.
struct Host {
    QProcess process;
    QString folder;
    QByteArray output() { return process.readAllStandardOutput(); }
};

void startHost(Host& host, const QString& tool, const QString& folder, int priorityIndex, bool withoutNiceRights = false)
{
    host.folder = folder;
    QStringList args = {tool, folder, QString::number(priorityIndex)};
    QString program = QStringLiteral(VORLAN_TESTS_BINARY_DIR "runnerHost");
    // Root may raise a priority; without the capability it is refused as to an ordinary user.
    if (withoutNiceRights && geteuid() == 0) {
        args.prepend(program);
        args = QStringList{"--bounding-set=-sys_nice", "--inh-caps=-sys_nice"} + args;
        program = QStringLiteral("setpriv");
    }
    host.process.start(program, args);
    ASSERT_TRUE(host.process.waitForStarted(5000));
}

// Waits until the tool has written its process number into pid.txt in the folder.
QString waitForPid(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        const QByteArray pid = QFile::exists(folder + "pid.txt") ? readBytes(folder + "pid.txt").trimmed() : QByteArray();
        if (!pid.isEmpty())
            return QString::fromUtf8(pid);
        QThread::msleep(10);
    }
    return {};
}

}

TEST_F(ToolRunners, aToolDoesNotOutliveTheProgramThatRunsIt)
{
    // However the program ends: the termination signals end the tool's group and the program
    // shuts down in order; SIGKILL leaves it no say, and the system ends the tool.
    for (const int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        const QString exe = tool("long", "echo $$ > \"" + folder.path().toUtf8() + "pid.txt\"\necho started\nexec sleep 31\n");
        Host host;
        startHost(host, exe, folder.path(), 1);
        const QString toolPid = waitForPid(folder.path());
        ASSERT_FALSE(toolPid.isEmpty());
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(static_cast<pid_t>(host.process.processId()), signal);
        ASSERT_TRUE(host.process.waitForFinished(5000));
        EXPECT_TRUE(endsWithinASecond(toolPid, sinceSignal));
        if (signal == SIGKILL)
            continue;
        EXPECT_EQ(host.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.output(), "ended -1 0\n");
        const QByteArray log = readBytes(folder.file("main.log"));
        EXPECT_TRUE(log.contains("Signal " + QByteArray::number(signal) + " (" + strsignal(signal) +
                                 ") received: ending the running tool and shutting down.\r\n"))
            << log.constData();
        EXPECT_TRUE(log.contains("PIPE: Aborted: ending the tool and its process group\r\n")) << log.constData();
        EXPECT_EQ(output(readBytes(folder.file("tool.txt"))), "started\n");
    }
}

TEST_F(ToolRunners, whatAToolLeavesRunningEndsWithItAndTheLogStaysBounded)
{
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        // A writer left in the tool's group ends with it.
        {"in the group", "yes &\necho $! > writer.txt\n"},
        // One that left the group is out of reach; the drain stops at its bound all the same.
        {"its own session", "setsid yes &\necho $! > writer.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(programFolder_.file("writer.txt"));
        const QString exe = tool("leaver", c.body);
        QElapsedTimer timer;
        timer.start();
        int status = 42;
        EXPECT_TRUE(modPipes::runPiped(exe, {}, logPath(), 0, 1, {}, {}, &status));
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(status, 0);
        EXPECT_LT(QFileInfo(logPath()).size(), 8 << 20);
        const QString writer = QString::fromUtf8(readBytes(programFolder_.file("writer.txt")).trimmed());
        QElapsedTimer sinceEnd;
        sinceEnd.start();
        // With the pipe closed, the writer outside the group ends on its next write.
        EXPECT_TRUE(endsWithinASecond(writer, sinceEnd));
    }
}

TEST_F(ToolRunners, aSecondRunStartedInsideARunningOneIsRefused)
{
    const QString exe = tool("first", "echo started\nsleep 0.5\nexit 4\n");
    const QString other = tool("second", "echo second > second.txt\n");
    QStringList refusals;
    modPipes::pendingPriority = -1;
    onChunk = [&](const QString&) {
        // A handler of a window that pumps events inside the run.
        for (const bool piped : {true, false}) {
            try {
                if (piped) {
                    modPipes::runPiped(other, {}, scratch_.file("second.txt"), 0, 1, {});
                } else {
                    QString file = other;
                    modShellEx::shellExecute(file, {}, 0, true, true);
                }
            } catch (const clsError& e) {
                refusals << QString::number(e.Number()) + u' ' + e.Description();
            }
        }
        EXPECT_TRUE(modPipes::toolRunning());
    };
    modPipes::setOutputParser(6, [&](const QString& chunk) { onChunk(chunk); });
    int status = 42;
    EXPECT_TRUE(modPipes::runPiped(exe, {}, logPath(), 6, 1, {}, {}, &status));
    EXPECT_EQ(status, 4); // the first run went on to its own end
    EXPECT_FALSE(modPipes::toolRunning());
    const QString refusal = "2004 Another outside program is still running; " + other + " cannot start until it has ended.";
    EXPECT_EQ(refusals, QStringList({refusal, refusal}));
    EXPECT_FALSE(QFile::exists(programFolder_.file("second.txt")));
    // Once the first has ended, the next one runs.
    EXPECT_TRUE(modPipes::runPiped(other, {}, logPath(), 0, 1, {}));
    EXPECT_TRUE(QFile::exists(programFolder_.file("second.txt")));
}

TEST_F(ToolRunners, aToolLogTheDiskRefusesRaisesTheFileErrorAndEndsTheTool)
{
    // /dev/full takes the file open and refuses every write, as a full disk does.
    const QString exe = tool("talker", "echo listing\nexec sleep 30\n");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(testSupport::raisedNumber([&] { modPipes::runPiped(exe, {}, "/dev/full", 0, 1, {}); }), 75);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(modPipes::toolRunning());
    // A device at the log's name is the system's: it is refused, never replaced.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(ToolRunners, aPriorityTheSystemRefusesIsLoggedAndReported)
{
    TempFolder folder;
    const QString exe = tool("nice", "sed 's/.*) //' /proc/$$/stat | cut -d' ' -f17\n");
    Host host;
    startHost(host, exe, folder.path(), 0, true);
    ASSERT_TRUE(host.process.waitForFinished(10000));
    EXPECT_EQ(host.output(), "ended 0 1\n");
    EXPECT_EQ(output(readBytes(folder.file("tool.txt"))).trimmed().toInt(), niceOf("/proc/self/stat"));
    const QByteArray log = readBytes(folder.file("main.log"));
    EXPECT_TRUE(log.contains("PIPE: Priority Above normal refused by the system (Permission denied); the tool keeps the "
                             "priority it had\r\n"))
        << log.constData();
    // Granted priorities are no refusal.
    run(tool("quiet", "true\n"), {}, 2);
    EXPECT_FALSE(modPipes::priorityRefused());
}
