/*
 * Checks how the encode checks answer about a destination folder, and how another set of checks
 * can be put in their place. The machine's own checks are fed with fake optical drives and a fake
 * disk query, both global state that the first test sets up and changes step by step. The second
 * test swaps the whole iEncodeChecks object and puts the original back.
 */
#include "../core/fakeScsiTransport.h"
#include "core/clsBurnerDeviceEnum.h"
#include "encode/modEncodeChecks.h"
#include "platform/diskSpace.h"
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file systems as the test gives them; it records the folders asked about.
class recordingDisks : public diskSpace::Query {
public:
    // Kept in the order of the calls, so a test sees both which folder was asked about and how
    // often.
    QStringList asked;
    diskSpace::volume at(const QString& path) override
    {
        asked << path;
        diskSpace::volume found;
        found.fileSystem = "vfat";
        return found;
    }
    QList<diskSpace::volume> mounted() override { return {}; }
};

// The optical drives found at start-up: one drive for each node.
void scanDrives(const QStringList& nodes)
{
    QList<std::shared_ptr<fakeScsi::Drive>> drives;
    for (const QString& node : nodes) {
        auto drive = std::make_shared<fakeScsi::Drive>();
        drive->node = node;
        // A standard INQUIRY answer of 36 bytes. The text fills bytes 8 to 35: 8 for the vendor,
        // 16 for the product and 4 for the revision, each padded with spaces to its full width.
        QByteArray inquiry(36, '\0');
        inquiry[0] = 5;
        inquiry.replace(8, 28, "ACME    DVDRW DRIVE     1.00");
        drive->answer(0x12, inquiry);
        drives << drive;
    }
    // Has to stand before the scan, which is to find these drives.
    fakeScsi::Installed installed(drives);
    burnerList = std::make_unique<clsBurnerDeviceEnum>();
    burnerList->scanDevices();
}

// Fixed answers that differ from the fake query's, so a reply shows which object gave it.
class scriptedChecks : public iEncodeChecks {
public:
    QString burnerDriveOf(const QString&) override { return "/dev/sr9"; }
    QList<modEncode::diskSpaceNeed> diskSpaceFigures() override { return {}; }
    QString fileSystemType(const QString&) override { return "scripted"; }
    double estimateDiskSpace() override { return 0; }
    void encodeProject() override {}
};

} // namespace

// A destination still to be made is judged by its nearest existing folder: the drive it would lie
// on and that drive's file system.
TEST(encodeChecks, theMachinesChecksLookAtTheNearestExistingFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString destination = folder.path() + "/not/made/yet";
    iEncodeChecks& machine = modEncodeChecks::checks();

    // The real device under the temporary folder; a fake drive with this node makes the folder
    // appear to lie on an optical drive.
    const QString device = QString::fromLocal8Bit(QStorageInfo(folder.path()).device());
    ASSERT_FALSE(device.isEmpty());
    scanDrives({"/dev/sr0", device});
    EXPECT_EQ(machine.burnerDriveOf(destination), device);
    // The same folder with no drive of a matching node must give no drive.
    scanDrives({"/dev/sr0"});
    EXPECT_EQ(machine.burnerDriveOf(destination), "");
    // With no drive list at all the question must still be answered, in the same way as for no
    // match.
    burnerList.reset();
    EXPECT_EQ(machine.burnerDriveOf(destination), "");

    auto disks = std::make_unique<recordingDisks>();
    // Taken before the move below, because the pointer is empty afterwards; used only while the
    // query is still installed.
    recordingDisks& asked = *disks;
    diskSpace::setQuery(std::move(disks));
    EXPECT_EQ(machine.fileSystemType(destination), "vfat");
    // Exactly one question, about the existing folder; the three levels still to be made are not
    // asked about.
    EXPECT_EQ(asked.asked, QStringList{folder.path()});
    diskSpace::setQuery(nullptr);
}

TEST(encodeChecks, installedChecksAnswerUntilNullPutsTheMachinesBack)
{
    iEncodeChecks* machine = &modEncodeChecks::checks();
    scriptedChecks scripted;
    modEncodeChecks::install(&scripted);
    EXPECT_EQ(&modEncodeChecks::checks(), &scripted);
    EXPECT_EQ(modEncodeChecks::checks().fileSystemType("/"), "scripted");
    // The installed object is a local of this test, so it has to be taken out before the test
    // ends.
    modEncodeChecks::install(nullptr);
    EXPECT_EQ(&modEncodeChecks::checks(), machine);
}
