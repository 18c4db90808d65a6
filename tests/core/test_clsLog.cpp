/*
 * Checks the text that clsLog writes to disk, and the mode flags and category tags of clsDebug,
 * whose lines arrive in a file through the global mainLog. The clsLog tests start a log of their
 * own in a temporary folder, while the clsDebug tests share a fixture that starts mainLog before
 * each test and drops it afterwards. Where a file is compared literally, time stamps are off,
 * since they change from run to run.
 */
#include "core/clsDebug.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "support/testSupport.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using testSupport::TempFolder;

TEST(clsLog, writesLinesWithTimeStampIndentAndBlanksForNuls)
{
    TempFolder dir;
    clsLog log;
    log.Start(dir.file("a.log"), true, false);
    log.Add("x", 2);
    log.Add(QString::fromUtf8("é") + QChar(u'\0') + u'b', 0);
    const QString text = QString::fromUtf8(testSupport::readBytes(dir.file("a.log")));
    // An indent step is four spaces, so indent 2 gives eight after the stamp's own space.
    const QRegularExpression lines(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:         x\r\n\\d\\d:\\d\\d:\\d\\d: é b\r\n$"));
    EXPECT_TRUE(lines.match(text).hasMatch()) << text.toStdString();
}

TEST(clsLog, writesUtf8WithoutMarkAndEmptiesTheFileOnStart)
{
    TempFolder dir;
    testSupport::writeBytes(dir.file("a.log"), "old contents\r\n");
    clsLog log;
    log.Start(dir.file("a.log"), false, false);
    log.Add(QString::fromUtf8("日本"), 1);
    EXPECT_EQ(testSupport::readBytes(dir.file("a.log")), "    \xE6\x97\xA5\xE6\x9C\xAC\r\n");
}

TEST(clsLog, raisesWhenTheFileCannotBeCreated)
{
    TempFolder dir;
    clsLog log;
    try {
        log.Start(dir.file("missing/a.log"), true, false);
        FAIL() << "no error raised";
    } catch (const clsError& e) {
        EXPECT_EQ(e.message(), "-1 from clsLog: Unable to create text file. " + dir.file("missing/a.log"));
    }
    // After the failed Start the object must still take lines quietly; an error here would fail
    // the test.
    log.Add("goes nowhere", 0);
}

class clsDebugTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(dir.file("main.log"), false, false);
    }
    void TearDown() override { mainLog.reset(); }
    QString logText() const { return QString::fromUtf8(testSupport::readBytes(dir.file("main.log"))); }

    TempFolder dir;
    clsDebug debug;
};

TEST_F(clsDebugTest, setModeTakesWordsJoinedByPlus)
{
    debug.setMode("GDI+MENUS");
    EXPECT_EQ(debug.debugMode(), 5);
    // Modes add up over calls: 5 from before plus 32 gives 37.
    debug.setMode("pipes");
    EXPECT_EQ(debug.debugMode(), 37);
    EXPECT_EQ(logText(), "Debugmode flags: 5\r\nDebugmode flags: 37\r\n");

    clsDebug spaced;
    // The spaces around the plus keep both words from matching, so no flag is set.
    spaced.setMode("gdi + menus");
    EXPECT_EQ(spaced.debugMode(), 0);
    spaced.setMode("all");
    EXPECT_EQ(spaced.debugMode(), -1);
}

TEST_F(clsDebugTest, addLogTagsLinesOfCategoriesThatAreOn)
{
    debug.setDebugMode(clsDebug::GDI | clsDebug::PIPE);
    debug.addLog(clsDebug::PIPE, "ran");
    debug.addLog(clsDebug::MENU, "not shown");
    // 3 is no single category, so the text before the colon stays empty.
    debug.addLog(3, "no tag");
    EXPECT_EQ(logText(), "PIPE: ran\r\n: no tag\r\n");
}
