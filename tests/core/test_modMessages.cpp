/*
 * Checks which answer a message gets when nobody can give one, and where its text goes instead.
 * The installed box is asked only while unattended is false; with unattended set, or without a
 * box, frmDialog returns the default for the flags and writes the text to mainLog, or to standard
 * error if that log could not start. These globals are shared by the tests and put back after use.
 */
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

namespace {
// Answers 8, a value not among the defaults tested here, so a result of 8 proves that the box was
// asked.
struct RecordingBox : iMessageBox {
    QStringList shown;
    int Display(const QString& message, int, bool) override
    {
        shown.append(message);
        return 8;
    }
};
} // namespace

TEST(modMessages, withoutAPersonTheDefaultButtonAnswers)
{
    // OK for OK boxes, Yes for questions; Cancel for Retry, which unattended would retry for ever.
    const std::pair<int, int> cases[] = {{0x11, 1}, {0x21, 1}, {0x42, 1}, {0x84, 4}, {0x24, 4}, {0x28, 2}, {0x40, 0}};
    for (const auto& [flags, answer] : cases)
        EXPECT_EQ(frmDialog::defaultAnswer(flags), answer) << flags;
}

TEST(modMessages, anUnattendedRunLogsTheMessageInsteadOfAskingTheBox)
{
    testSupport::TempFolder dir;
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(dir.file("vorlan.log"), false, false);
    RecordingBox box;
    frmDialog::install(&box);

    EXPECT_EQ(frmDialog::Display(QStringLiteral("Remove it?"), 0x84, false), 8);
    unattended = true;
    EXPECT_EQ(frmDialog::Display(QStringLiteral("Could not load project file."), 33, false), 1);
    unattended = false;
    frmDialog::install(nullptr);
    // unattended is false again here, so the missing box alone leads to the default answer 2 and
    // the log line.
    EXPECT_EQ(frmDialog::Display(QStringLiteral("Folder in use."), 0x28, false), 2);
    mainLog.reset();

    EXPECT_EQ(box.shown, QStringList{"Remove it?"});
    EXPECT_EQ(testSupport::readBytes(dir.file("vorlan.log")),
              "Message: Could not load project file.\r\nMessage: Folder in use.\r\n");
}

TEST(modMessages, aMainLogThatCouldNotBeStartedLeavesTheMessageOnStandardError)
{
    // The failure that stops the log from opening must still be told somewhere.
    testSupport::TempFolder dir;
    mainLog = std::make_unique<clsLog>();
    EXPECT_THROW(mainLog->Start(dir.path(), true, false), clsError);
    testing::internal::CaptureStderr();
    EXPECT_EQ(frmDialog::Display(QStringLiteral("An error occured during startup."), 17, false), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Message: An error occured during startup.\n");
    mainLog.reset();
}
