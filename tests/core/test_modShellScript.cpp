/*
 * Checks that quoted words survive a real shell: a script is written, run by /bin/sh, and its
 * redirected output compared with the original words.
 */
#include "core/modShellScript.h"
#include "support/testSupport.h"
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using testSupport::TempFolder;

TEST(modShellScript, everyWordReachesTheCommandAsItStands)
{
    EXPECT_EQ(modShellScript::quoteWord("it's"), "'it'\\''s'");
    modShellScript::Command echo;
    echo.environment = {{"VIDEO_FORMAT", "PAL"}};
    // The last word becomes $0, so the hostile words start at $1. printf repeats '%s|' for each
    // argument, which gives PAL| first and a | after every word, the empty one included.
    echo.words = {"/bin/sh", "-c", "printf '%s|' \"$VIDEO_FORMAT\" \"$@\"", "sh"};
    const QStringList hostile = {"it's", "$HOME", "`id`", "a & b", "<x>", "|y;", "-n", "two\nlines", "tab\there",
                                 "Français", "%03d", "\\", ""};
    echo.words << hostile;
    TempFolder folder;
    echo.output = folder.file("out & it's.txt");
    echo.errors = folder.file("err $HOME.txt");
    // An empty output name leaves out the > part.
    EXPECT_EQ(modShellScript::commandLine({{{"A", "1"}}, {"x"}, "in", "", "e"}), "A='1' 'x' < 'in' 2> 'e'");

    const QString script = folder.file("run.sh");
    ASSERT_TRUE(modShellScript::writeScript(script, {"cd " + modShellScript::quoteWord(folder.path()), modShellScript::commandLine(echo)}));
    EXPECT_FALSE(testSupport::readBytes(script).endsWith('\n'));
    ASSERT_EQ(QProcess::execute("/bin/sh", {script}), 0);
    EXPECT_EQ(QString::fromUtf8(testSupport::readBytes(echo.output)), "PAL|" + hostile.join('|') + '|');
    EXPECT_TRUE(QFileInfo::exists(echo.errors));
}
