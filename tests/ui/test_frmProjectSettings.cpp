/*
 * Checks the project settings dialog and its advanced video window against a real project,
 * configuration and log. Values go round in a circle: manualActivate fills the controls from the
 * project, the tests change controls, and Accept writes them back to the project, or useAsDefaults
 * writes them to the configuration, from which a new or reset project takes its values. The
 * fixture is itself the installed message box and collects texts and flags. Both windows are
 * reached through global pointers that Load creates and Unload releases. The drive list is read at
 * load, so a test that needs drives must scan first and load the dialog again.
 */
#include "ui/frmProjectSettings.h"
#include "core/clsBurnerDeviceEnum.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/fakeScsiTransport.h"
#include "model/clsProject.h"
#include "support/testSupport.h"
#include "ui/dialogControls.h"
#include "ui/frmAdvOptsVideo.h"
#include "ui/modModal.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Written out in full, so a change of wording in the dialog shows up as a failure here.
const QString lowBitrate = "Your custom bitrate is very low, visible quality loss can occur.";
const QString highBitrate = "Your custom bitrate is very high, your DVD player might not be able to play the resulting DVD.";
const QString speedWarning = "Warning: burning at too high or too low speeds increases the risk of playback errors.";

// The test class is the message box too, so each message the dialogs raise lands in its own lists.
class SettingsDialog : public ::testing::Test, public iMessageBox {
protected:
    // The order matters. Loading a window writes to the log, a new project reads its defaults from
    // the configuration, and the settings dialog lists the drives of burnerList, so these exist
    // before the two Load calls.
    void SetUp() override
    {
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(dir_.file("vorlan.log"), false, false);
        configuration = std::make_unique<clsConfiguration>();
        project = std::make_unique<clsProject>();
        burnerList = std::make_unique<clsBurnerDeviceEnum>();
        frmDialog::install(this);
        frmProjectSettings::Load();
        frmAdvOptsVideo::Load();
        dialog = frmProjectSettings::window.get();
        advanced = frmAdvOptsVideo::window.get();
    }
    // The windows go first, while the project, the drive list and the log they work with are still
    // there.
    void TearDown() override
    {
        frmProjectSettings::Unload();
        frmAdvOptsVideo::Unload();
        frmDialog::install(nullptr);
        burnerList.reset();
        project.reset();
        configuration.reset();
        mainLog.reset();
    }
    int Display(const QString& message, int flags, bool) override
    {
        messages.append(message);
        flagsSeen.append(flags);
        return 1;
    }
    // Fills the controls from the project and drops what was reported meanwhile, so messages holds
    // only what the test's own steps raise. flagsSeen is not cleared, which is why the tests read
    // its last entry.
    void fill()
    {
        dialog->manualActivate();
        messages.clear();
    }

    testSupport::TempFolder dir_;
    // Borrowed from the global windows. The pointer is dead after Unload and has to be fetched
    // again after the next Load.
    frmProjectSettings::Window* dialog = nullptr;
    frmAdvOptsVideo::Window* advanced = nullptr;
    QStringList messages;
    QList<int> flagsSeen;
};

} // namespace

TEST_F(SettingsDialog, loadsBothWindowsWithTheirLinesAndPlaces)
{
    EXPECT_EQ(dialog->windowTitle(), "Project settings");
    EXPECT_EQ(dialog->size(), QSize(625, 373));
    EXPECT_EQ(advanced->windowTitle(), "Advanced video options");
    EXPECT_EQ(advanced->size(), QSize(385, 213));
    EXPECT_EQ(dialog->cmdAccept->geometry(), QRect(476, 336, 137, 25));
    EXPECT_TRUE(dialog->cmdAccept->isDefault());
    EXPECT_FALSE(dialog->cmdCancel->autoDefault());
    ASSERT_EQ(dialog->flMenu->count(), 6);
    EXPECT_EQ(dialog->flMenu->item(5)->text(), "Extension");
    // No drive: the burn box is off.
    EXPECT_FALSE(dialog->chkBurnToDisc->isEnabled());
    // The log object is released before its file is read back. The file must hold just the two
    // lines, in the order of the Load calls.
    mainLog.reset();
    EXPECT_EQ(testSupport::readBytes(dir_.file("vorlan.log")),
              "Loading frmProjectSettings...\r\nLoading frmAdvOptsVideo...\r\n");
}

TEST_F(SettingsDialog, textRulesReplaceWhatTheBoxCannotHold)
{
    fill();
    // The text put into a box and the text the box must hold right afterwards.
    struct textCase {
        QLineEdit* box;
        QString typed;
        QString shown;
    };
    // Text that is no number falls back to a fixed value, and a number outside the range moves to
    // the nearer end: threads 1 to 8, volume 1 to 500, overscan 0.1 to 30. The thread count of
    // 99999999999 is too large for 32 bits and still has to come out as 8, and a decimal comma
    // must not get a value below 0.1 through.
    const textCase cases[] = {
        {dialog->txtCustomSize, "", "4489"},       {dialog->txtCustomSize, "x", "4489"},
        {dialog->txtCustomBitrate, "", "5500"},    {dialog->txtThreadCount, "", "1"},
        {dialog->txtThreadCount, "0", "1"},        {dialog->txtThreadCount, "9", "8"},
        {dialog->txtThreadCount, "99999999999", "8"}, {dialog->txtVolumeMod, "", "1"},
        {dialog->txtVolumeMod, "0", "1"},          {dialog->txtVolumeMod, "-4", "1"},
        {dialog->txtVolumeMod, "600", "500"},      {dialog->txtVolumeMod, "250", "250"},
        {advanced->txtOverscanSize, "45", "30"},   {advanced->txtOverscanSize, "0.05", "0.1"},
        {advanced->txtOverscanSize, "0,05", "0.1"}, {advanced->txtOverscanSize, "a", "0.1"},
        {advanced->txtOverscanSize, "", "0.1"},    {advanced->txtOverscanSize, "2.5", "2.5"},
    };
    for (const textCase& c : cases) {
        // QLineEdit reports a change only when the text differs, so another value goes in first.
        // Without it, a row that repeats the box's present text would not reach the rule.
        c.box->setText("7");
        c.box->setText(c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed.toStdString();
    }
    // Typing goes through the same rule.
    dialog->txtCustomSize->clear();
    EXPECT_EQ(dialog->txtCustomSize->text(), "4489");
    dialog->txtVolumeMod->selectAll();
    // The rule runs at each key: 9 and 90 are within range and stay, and the last 0 makes 900,
    // which becomes 500.
    QTest::keyClicks(dialog->txtVolumeMod, "900");
    EXPECT_EQ(dialog->txtVolumeMod->text(), "500");
}

TEST_F(SettingsDialog, spinnersStepWithinTheirRanges)
{
    fill();
    dialog->txtVolumeMod->setText("495");
    // One step is 10, so 495 would go to 505 and stops at 500. The step down then starts from 500
    // and gives 490.
    QTest::mouseClick(dialog->udVolumeMod->upButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->txtVolumeMod->text(), "500");
    dialog->udVolumeMod->stepBy(-1);
    EXPECT_EQ(dialog->txtVolumeMod->text(), "490");
    advanced->txtDC->setText("11");
    // 11 is the upper end for this box, so the step up changes nothing.
    advanced->udDC->stepBy(1);
    EXPECT_EQ(advanced->txtDC->text(), "11");
    advanced->udDC->stepBy(-1);
    EXPECT_EQ(advanced->txtDC->text(), "10");
    EXPECT_TRUE(advanced->txtDC->isReadOnly());
}

TEST_F(SettingsDialog, fillShowsTheProjectAndAcceptStoresWhatTheBoxesShow)
{
    // More than the box can hold: it shows 8, and Accept then stores the 8, not the 16.
    project->threadCount = 16;
    project->targetSize = 4;       // a preset whose size the project file changed
    project->customSize = 1234;
    project->targetBitrate = 0;
    project->customBitrate = 7777;
    fill();
    EXPECT_EQ(dialog->txtThreadCount->text(), "8");
    EXPECT_EQ(dialog->txtCustomSize->text(), "1234");
    // Entry 4 is a preset, so the box is locked, yet it shows the project's 1234. Filling must not
    // put the preset's own size over it.
    EXPECT_FALSE(dialog->txtCustomSize->isEnabled());
    EXPECT_EQ(dialog->txtCustomBitrate->text(), "7777");
    EXPECT_EQ(dialog->visiblePage(), dialog->framGeneral);

    dialog->Accept();
    EXPECT_EQ(project->threadCount, 8);
    EXPECT_EQ(project->customSize, 1234);
    // Accept marks the project.
    EXPECT_TRUE(project->Modified);

    // A bitrate choice writes its own figure into the box.
    const std::pair<int, int32_t> bitrates[] = {{1, 2000}, {0, 1000}, {4, 5000}, {7, 8000}};
    for (const auto& [position, stored] : bitrates) {
        dialog->cmbVideoBitrate->setCurrentIndex(position);
        EXPECT_FALSE(dialog->txtCustomBitrate->isEnabled());
        dialog->Accept();
        EXPECT_EQ(project->customBitrate, stored) << position;
    }
    // A preset writes its disc size; Custom leaves the text.
    dialog->cmbTargetSize->setCurrentIndex(5);
    EXPECT_EQ(dialog->txtCustomSize->text(), "8095");
    dialog->cmbTargetSize->setCurrentIndex(0);
    EXPECT_EQ(dialog->txtCustomSize->text(), "8095");
    EXPECT_TRUE(dialog->txtCustomSize->isEnabled());
    EXPECT_TRUE(messages.isEmpty());
}

// Entry 8 is the custom one. The limits themselves are allowed: 2000 and 9000 pass, 1999 and 9001
// warn. With any other entry tested, the same figures raise nothing.
TEST_F(SettingsDialog, bitrateWarningsOnlyWithCustom)
{
    fill();
    struct bitrateCase {
        int position;
        QString typed;
        QString warning;
    };
    const bitrateCase cases[] = {
        {8, "1999", lowBitrate}, {8, "2000", ""}, {8, "9000", ""}, {8, "9001", highBitrate},
        {3, "1999", ""},         {0, "9001", ""},
    };
    for (const bitrateCase& c : cases) {
        messages.clear();
        dialog->cmbVideoBitrate->setCurrentIndex(c.position);
        dialog->txtCustomBitrate->setText(c.typed);
        dialog->Accept();
        EXPECT_EQ(messages, c.warning.isEmpty() ? QStringList() : QStringList {c.warning}) << c.typed.toStdString();
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(flagsSeen.last(), 0x21);
            // A warning does not hold Accept back: the figure is stored as typed.
            EXPECT_EQ(project->customBitrate, c.typed.toInt());
        }
    }
}

// Each row breaks one limit by one, while the other figure stays valid, so exactly one message is
// due. Unlike the low and high bitrate warnings, these messages stop the write.
TEST_F(SettingsDialog, unusableSizeOrBitrateIsRefusedOnItsPage)
{
    struct refusalCase {
        int bitratePosition;
        QString size;
        QString bitrate;
        QString message;
    };
    const refusalCase cases[] = {
        {0, "0", "1000", "The custom size must be a number from 1 to 2097151 MB."},
        {0, "2097152", "1000", "The custom size must be a number from 1 to 2097151 MB."},
        {8, "4489", "0", "The custom bitrate must be a number from 1 to 100000 Kbit/s."},
        {8, "4489", "100001", "The custom bitrate must be a number from 1 to 100000 Kbit/s."},
    };
    for (const refusalCase& c : cases) {
        // Gives each row a project with its default title and no mark, which the checks at the end
        // of the loop rely on.
        project->Reset();
        fill();
        dialog->cmbTargetSize->setCurrentIndex(0);
        dialog->cmbVideoBitrate->setCurrentIndex(c.bitratePosition);
        // The texts go in after the list choices, because choosing a bitrate entry writes its own
        // figure into the bitrate box.
        dialog->txtCustomSize->setText(c.size);
        dialog->txtCustomBitrate->setText(c.bitrate);
        // A valid change beside the faulty one. It must not be stored either, so the check has to
        // come before the first write.
        dialog->txtTitle->setText("changed");
        // Accept and useAsDefaults must refuse in the same way.
        for (const bool accept : {true, false}) {
            messages.clear();
            if (accept)
                dialog->Accept();
            else
                dialog->useAsDefaults();
            EXPECT_EQ(messages, QStringList {c.message});
            EXPECT_EQ(flagsSeen.last(), 0x21);
            // The dialog turns to the page that holds the refused box: video for the bitrate,
            // general for the size.
            EXPECT_EQ(dialog->visiblePage(), c.bitratePosition == 8 ? dialog->framVideo : dialog->framGeneral);
        }
        EXPECT_EQ(project->Title, "Unnamed project");
        EXPECT_FALSE(project->Modified);
        // The refused useAsDefaults left no entry in the configuration.
        EXPECT_EQ(configuration->Root(true)->Count(), 0);
    }
}

TEST_F(SettingsDialog, speedWarningsForTheOuterSpeedsButNotWhileFilling)
{
    project->burnSpeed = "16x";
    fill();
    EXPECT_EQ(dialog->cmbBurnSpeed->currentText(), "16x");
    EXPECT_TRUE(messages.isEmpty());
    // The two slowest and the two fastest speeds warn; 4x to 10x do not.
    const std::pair<QString, bool> speeds[] = {{"1x", true}, {"2x", true}, {"4x", false}, {"6x", false},
                                               {"8x", false}, {"10x", false}, {"12x", true}, {"16x", true}};
    for (const auto& [speed, warns] : speeds) {
        // Each speed is chosen from the same starting entry. Warnings raised on the way there are
        // dropped, so only the choice under test is counted.
        dialog->cmbBurnSpeed->setCurrentIndex(0);
        dialog->cmbBurnSpeed->setCurrentIndex(3);
        messages.clear();
        dialog->cmbBurnSpeed->setCurrentText(speed);
        // A warning does not undo the choice: the speed stays selected.
        EXPECT_EQ(messages, warns ? QStringList {speedWarning} : QStringList()) << speed.toStdString();
        EXPECT_EQ(dialog->cmbBurnSpeed->currentText(), speed);
    }
}

// These two boxes write to the project as they are switched, not on Accept, so Cancel does not
// take them back.
TEST_F(SettingsDialog, extensionSwitchesWriteAtOnceAndMarkTheProject)
{
    project->WideMenu = 1;
    fill();
    EXPECT_FALSE(project->Modified);
    dialog->chkWideMenu->setChecked(false);
    dialog->chkAudioEncodeOnly->setChecked(true);
    dialog->Cancel();
    EXPECT_EQ(project->WideMenu, 0);
    EXPECT_EQ(project->AudioEncodeOnly, 1);
    EXPECT_TRUE(project->Modified);
    // Filling from a project that differs changes the box but does not mark it.
    project->Modified = false;
    // The box is unticked at this point, so filling really switches it, and the handler has to
    // tell that from a person's click.
    project->WideMenu = 1;
    fill();
    EXPECT_TRUE(dialog->chkWideMenu->isChecked());
    EXPECT_FALSE(project->Modified);
}

// Values outside a list select entry 0, any nonzero switch counts as ticked, and a precision of 20
// is cut to 11. Accept then stores what the controls show, so loopPlayback goes from 2 to 1.
TEST_F(SettingsDialog, valuesTheListsCannotShow)
{
    project->targetSize = 12;
    project->whenPlayed = -3;
    project->loopPlayback = 2;
    project->dcPrecision = 20;
    fill();
    EXPECT_EQ(dialog->cmbTargetSize->currentIndex(), 0);
    EXPECT_EQ(dialog->cmbWhenPlayed->currentIndex(), 0);
    EXPECT_TRUE(dialog->chkLoopPlayback->isChecked());
    EXPECT_EQ(advanced->txtDC->text(), "11");
    dialog->Accept();
    EXPECT_EQ(project->targetSize, 0);
    EXPECT_EQ(project->loopPlayback, 1);
    EXPECT_EQ(project->dcPrecision, 11);
}

TEST_F(SettingsDialog, burnControlsFollowTheBoxesWithoutARecorder)
{
    project->enableBurning = 1;
    project->createISO = 0;
    project->burnerName = "ACME (/dev/sr0)";
    fill();
    EXPECT_TRUE(dialog->chkBurnToDisc->isChecked());
    // With no drive in the list the box cannot be clicked, but it still shows the project's
    // setting.
    EXPECT_FALSE(dialog->chkBurnToDisc->isEnabled());
    // These follow the tick of the burn box, not whether that box can be used.
    for (QWidget* control : std::initializer_list<QWidget*> {dialog->cmbDrives, dialog->cmbBurnSpeed,
                                                             dialog->chkEraseRewritable, dialog->chkVerifyDisc,
                                                             dialog->chkEjectTray, dialog->txtDiscLabel})
        EXPECT_TRUE(control->isEnabled());
    // Keeping the image depends on creating one, so this box follows chkCreateISO alone.
    EXPECT_FALSE(dialog->chkKeepISO->isEnabled());
    dialog->chkCreateISO->setChecked(true);
    EXPECT_TRUE(dialog->chkKeepISO->isEnabled());
    dialog->Accept();
    EXPECT_EQ(project->enableBurning, 1);
    // The drive list is empty, so Accept stores an empty name in place of the project's drive,
    // while the wish to burn is kept.
    EXPECT_EQ(project->burnerName, "");
}

// Sets the controls of both windows once, sends them down both ways, into the configuration and
// into the project, and compares the two results with one table.
TEST_F(SettingsDialog, everySettingReachesTheProjectAndTheDefaults)
{
    fill();
    dialog->txtTitle->setText("Holiday");
    dialog->cmbTargetSize->setCurrentIndex(0);
    dialog->txtCustomSize->setText("3000");
    dialog->cmbEncodePriority->setCurrentIndex(3);
    dialog->chkKeepFiles->setChecked(true);
    dialog->txtThreadCount->setText("3");
    dialog->chkAudioEncodeOnly->setChecked(true);
    dialog->chkWideMenu->setChecked(true);
    dialog->chkLoopPlayback->setChecked(false);
    dialog->cmbWhenPlayed->setCurrentIndex(4);
    dialog->chkEnableFirstSub->setChecked(true);
    dialog->cmbFormat->setCurrentIndex(2);
    dialog->cmbVideoBitrate->setCurrentIndex(8);
    // Set after the list, because choosing an entry other than custom would write its own figure
    // here.
    dialog->txtCustomBitrate->setText("6500");
    dialog->cmbProfile->setCurrentIndex(3);
    dialog->txtVolumeMod->setText("150");
    dialog->cmbChannelCount->setCurrentIndex(2);
    dialog->cmbAudioBitrate->setCurrentIndex(5);
    dialog->chkCreateISO->setChecked(true);
    dialog->txtDiscLabel->setText("HOLIDAY");
    dialog->chkKeepISO->setChecked(true);
    dialog->chkEraseRewritable->setChecked(false);
    dialog->cmbBurnSpeed->setCurrentText("8x");
    dialog->chkVerifyDisc->setChecked(true);
    dialog->chkEjectTray->setChecked(true);
    advanced->chkPSNR->setChecked(true);
    advanced->chkHalfRes->setChecked(true);
    advanced->chkOverscanBorders->setChecked(true);
    advanced->txtOverscanSize->setText("4.5");
    advanced->chkDeinterlace->setChecked(true);
    advanced->chkMPEG2Copy->setChecked(true);
    advanced->txtDC->setText("10");
    advanced->chkPulldown->setChecked(true);

    project->Modified = false;   // the extension switches marked it
    dialog->useAsDefaults();
    // The keys are compared with their order. Some differ from the project's field names:
    // encodingProfile holds encodeProfile, customBitRate holds customBitrate and allowPulldown
    // holds Pulldown, so a key must not be derived from the field.
    const QStringList order = {"projectTitle", "targetSize", "customSize", "encodePriority", "keepFiles",
                               "threadCount", "AudioEncodeOnly", "WideMenu", "loopPlayback", "whenPlayed",
                               "enableFirstSub", "targetFormat", "targetBitRate", "customBitRate",
                               "encodingProfile", "volumeMod", "channelCount", "audioBitRate", "enableBurning",
                               "createISO", "discLabel", "burnerName", "deleteISO", "eraseRW", "burnSpeed",
                               "verifyDisc", "ejectTray", "PSNR", "halfRes", "overscanBorders", "overscanSize",
                               "Deinterlace", "MPEG2Copy", "dcPrecision", "allowPulldown"};
    const auto root = configuration->Root(true);
    EXPECT_EQ(root->Keys(), order);
    using T = Variant::Type;
    // The kind of each value is part of what is stored: text, Integer for lists and switches, Long
    // for the typed whole numbers and Single for the overscan size.
    EXPECT_EQ(root->Item("projectTitle").type(), T::Text);
    EXPECT_EQ(root->Item("targetSize").type(), T::Integer);
    EXPECT_EQ(root->Item("keepFiles").type(), T::Integer);
    EXPECT_EQ(root->Item("customSize").type(), T::Long);
    EXPECT_EQ(root->Item("dcPrecision").type(), T::Long);
    EXPECT_EQ(root->Item("overscanSize").type(), T::Single);
    EXPECT_EQ(root->Item("burnSpeed").toText(), "8x");
    // Storing defaults is not a change to the project.
    EXPECT_FALSE(project->Modified);

    dialog->Accept();
    const clsProject accepted;   // settings read from the defaults just written
    clsProject& p = *project;
    // One setting as it arrived by each way, beside the expected figure. All are widened to double
    // so that one table holds them; 4.5 is exact as a float too, so plain equality works.
    struct row {
        const char* name;
        double viaDialog, viaDefaults, expected;
    };
    const row rows[] = {
        {"targetSize", double(p.targetSize), double(accepted.targetSize), 0},
        {"customSize", double(p.customSize), double(accepted.customSize), 3000},
        {"encodePriority", double(p.encodePriority), double(accepted.encodePriority), 3},
        {"keepFiles", double(p.keepFiles), double(accepted.keepFiles), 1},
        {"threadCount", double(p.threadCount), double(accepted.threadCount), 3},
        {"AudioEncodeOnly", double(p.AudioEncodeOnly), double(accepted.AudioEncodeOnly), 1},
        {"WideMenu", double(p.WideMenu), double(accepted.WideMenu), 1},
        {"loopPlayback", double(p.loopPlayback), double(accepted.loopPlayback), 0},
        {"whenPlayed", double(p.whenPlayed), double(accepted.whenPlayed), 4},
        {"enableFirstSub", double(p.enableFirstSub), double(accepted.enableFirstSub), 1},
        {"targetFormat", double(p.targetFormat), double(accepted.targetFormat), 2},
        {"targetBitrate", double(p.targetBitrate), double(accepted.targetBitrate), 8},
        {"customBitrate", double(p.customBitrate), double(accepted.customBitrate), 6500},
        {"encodeProfile", double(p.encodeProfile), double(accepted.encodeProfile), 3},
        {"volumeMod", double(p.volumeMod), double(accepted.volumeMod), 150},
        {"channelCount", double(p.channelCount), double(accepted.channelCount), 2},
        {"audioBitRate", double(p.audioBitRate), double(accepted.audioBitRate), 5},
        {"enableBurning", double(p.enableBurning), double(accepted.enableBurning), 0},
        {"createISO", double(p.createISO), double(accepted.createISO), 1},
        {"deleteISO", double(p.deleteISO), double(accepted.deleteISO), 1},
        {"eraseRW", double(p.eraseRW), double(accepted.eraseRW), 0},
        {"verifyDisc", double(p.verifyDisc), double(accepted.verifyDisc), 1},
        {"ejectTray", double(p.ejectTray), double(accepted.ejectTray), 1},
        {"PSNR", double(p.PSNR), double(accepted.PSNR), 1},
        {"halfRes", double(p.halfRes), double(accepted.halfRes), 1},
        {"overscanBorders", double(p.overscanBorders), double(accepted.overscanBorders), 1},
        {"overscanSize", double(p.overscanSize), double(accepted.overscanSize), 4.5},
        {"Deinterlace", double(p.Deinterlace), double(accepted.Deinterlace), 1},
        {"MPEG2Copy", double(p.MPEG2Copy), double(accepted.MPEG2Copy), 1},
        {"dcPrecision", double(p.dcPrecision), double(accepted.dcPrecision), 10},
        {"Pulldown", double(p.Pulldown), double(accepted.Pulldown), 1},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.viaDialog, r.expected) << r.name;
        EXPECT_EQ(r.viaDefaults, r.expected) << r.name;
    }
    // The text settings do not fit the table of numbers and are compared here, for both projects.
    for (const clsProject* q : {static_cast<const clsProject*>(&p), &accepted}) {
        EXPECT_EQ(q->Title, "Holiday");
        EXPECT_EQ(q->discLabel, "HOLIDAY");
        EXPECT_EQ(q->burnSpeed, "8x");
        EXPECT_EQ(q->burnerName, "");
    }
    EXPECT_TRUE(p.Modified);

    // The settings survive a save and a reload.
    configuration->SaveConfiguration(dir_.file("vorlan.cfg"), "\r\n", true);
    // A new, empty configuration takes the place of the old one, so the values that Reset picks up
    // below can only come from the saved file.
    configuration = std::make_unique<clsConfiguration>();
    configuration->LoadConfiguration(dir_.file("vorlan.cfg"));
    project->Reset();
    EXPECT_EQ(project->overscanSize, 4.5f);
    EXPECT_EQ(project->customBitrate, 6500);
    EXPECT_EQ(project->Title, "Holiday");

    // Filled again, the dialog shows what it stored.
    dialog->cmbFormat->setCurrentIndex(0);
    // Both controls are moved away from the stored values first, so fill has to bring them back.
    advanced->chkPulldown->setChecked(false);
    fill();
    EXPECT_EQ(dialog->cmbFormat->currentIndex(), 2);
    EXPECT_TRUE(advanced->chkPulldown->isChecked());
    EXPECT_EQ(advanced->txtOverscanSize->text(), "4.5");
    EXPECT_TRUE(advanced->txtOverscanSize->isEnabled());
}

TEST_F(SettingsDialog, advancedStepsAsideAndComesBackInTheSameShowing)
{
    fill();
    bool advancedShown = false, settingsHidden = false, settingsBack = false;
    // Runs once showModal below has started its loop. The click does not return until the advanced
    // window has closed, so settingsBack is read after the dialog has come back.
    QTimer::singleShot(0, [&] {
        dialog->cmdAdvancedVideo->click();
        settingsBack = dialog->isVisible() && modModal::isRunning(dialog);
        // Enter in the settings dialog presses Accept.
        QTest::keyClick(dialog->txtTitle, Qt::Key_Return);
    });
    // Fires in the inner loop, while the click above is still waiting. Without this Escape neither
    // run would end.
    QTimer::singleShot(10, [&] {
        advancedShown = advanced->isVisible();
        settingsHidden = !dialog->isVisible();
        QTest::keyClick(advanced, Qt::Key_Escape); // Esc acts as its Accept
    });
    modModal::showModal(dialog);
    EXPECT_TRUE(advancedShown);
    EXPECT_TRUE(settingsHidden);
    EXPECT_TRUE(settingsBack);
    EXPECT_FALSE(dialog->isVisible());
    // Shows that Enter went through Accept and did not merely close the dialog.
    EXPECT_TRUE(project->Modified);
}

TEST_F(SettingsDialog, escapeCancelsAndHelpIconsShowTheirTexts)
{
    fill();
    // Escape ends the run that showModal starts on the next line, so the timer has to be set
    // first.
    QTimer::singleShot(0, [&] { QTest::keyClick(dialog->txtTitle, Qt::Key_Escape); });
    modModal::showModal(dialog);
    EXPECT_FALSE(project->Modified);

    QTest::mouseClick(dialog->imgITargetFormat, Qt::LeftButton);
    // Asserted, since the next line reads the first message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("For most European, Asian, African and Oceanic countries"));
    EXPECT_EQ(flagsSeen.last(), 0x41);
    QTest::mouseClick(advanced->imgIDC, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "Discrete Cosine precision. The higher this value, the better the quality, but at the "
                               "cost of bitrate.");
    // Read from the icon itself, without a click or a message box.
    EXPECT_TRUE(dialog->imgIThreadCount->helpText().contains(
        "in performance.\r\n\r\nThis value is autodetected when Vorlan is first started."));
}

namespace {
// A drive that answers INQUIRY and, when it records, a capabilities page with CD-R writing.
std::shared_ptr<fakeScsi::Drive> fakeDrive(const QString& node, const char* product, bool records)
{
    auto drive = std::make_shared<fakeScsi::Drive>();
    drive->node = node;
    QByteArray inquiry(36, ' ');
    inquiry[0] = 5;
    // Vendor, product and revision have fixed places at 8, 16 and 32 and are padded with spaces,
    // so a product such as READER fills its 16 bytes.
    inquiry.replace(8, 8, QByteArray("ACME").leftJustified(8, ' '));
    inquiry.replace(16, 16, QByteArray(product).leftJustified(16, ' '));
    inquiry.replace(32, 4, "1.00");
    drive->answer(0x12, inquiry);
    QByteArray page(60, '\0');
    // The page starts after 8 bytes of header: its code at 8, its length at 9. Bit 0 of byte 11
    // says whether the drive writes CD-R, and it is the only difference in this page between a
    // reader and a recorder.
    page[8] = char(0x2A);
    page[9] = char(50);
    page[11] = char(records ? 0x01 : 0x00);
    drive->answer(0x5A, page);
    return drive;
}
} // namespace

TEST_F(SettingsDialog, theDriveListHoldsTheRecordersFoundAtLoad)
{
    // The dialog took its drives when the fixture loaded it, before there were any. It has to be
    // unloaded and loaded again after the scan.
    frmProjectSettings::Unload();
    {
        // The fake drives are installed for the scan only. What is loaded afterwards works from
        // the results kept in burnerList.
        fakeScsi::Installed installed({fakeDrive("/dev/sr0", "READER", false), fakeDrive("/dev/sr1", "WRITER", true)});
        ASSERT_TRUE(burnerList->scanDevices());
    }
    // Both drives are found, but the dialog lists only the one that records.
    ASSERT_EQ(burnerList->deviceCount(), 2);
    frmProjectSettings::Load();
    dialog = frmProjectSettings::window.get();
    ASSERT_EQ(dialog->cmbDrives->count(), 1);
    // Vendor, product and revision appear without their padding, followed by the device node in
    // brackets.
    EXPECT_EQ(dialog->cmbDrives->itemText(0), "ACME WRITER 1.00 (/dev/sr1)");
    EXPECT_EQ(dialog->cmbDrives->currentIndex(), 0);

    // A project's drive that is not listed keeps the list's choice, which Accept stores.
    project->burnerName = "OTHER (/dev/sr5)";
    project->enableBurning = 0;
    fill();
    // There is a recorder now, so the box can be used although the project does not ask for
    // burning; the list of drives waits for the tick.
    EXPECT_TRUE(dialog->chkBurnToDisc->isEnabled());
    EXPECT_FALSE(dialog->cmbDrives->isEnabled());
    dialog->chkBurnToDisc->setChecked(true);
    EXPECT_TRUE(dialog->cmbDrives->isEnabled());
    dialog->Accept();
    // The project's own drive is replaced by the one on display, since the list could not select
    // it.
    EXPECT_EQ(project->burnerName, "ACME WRITER 1.00 (/dev/sr1)");
    EXPECT_EQ(project->enableBurning, 1);
}
