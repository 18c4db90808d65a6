/*
 * Runs the drive scan and the SCSI device class against recorded drives, then checks the commands
 * sent and the fields parsed from the answers. Helper functions build answers byte by byte, a
 * Drive keeps them by operation code, and an Installed object makes the drives visible while a
 * scan runs. A drive that passes INQUIRY is then asked for its capabilities page, its features and
 * its write speeds, in that order, through one shared data buffer. The fixture replaces the global
 * logs and MMC dictionaries, which the scan uses for names and messages.
 */
#include "core/clsBurnerDeviceEnum.h"
#include "core/clsDebug.h"
#include "core/clsLog.h"
#include "core/clsSPTIDevice.h"
#include "core/modMain.h"
#include "fakeScsiTransport.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

using fakeScsi::Drive;

namespace {

// The first byte of a command block, which is also the key under which the fake drive looks up its
// answer.
constexpr uint8_t inquiryCode = 0x12, modeSenseCode = 0x5A, configurationCode = 0x46, performanceCode = 0xAC;

// SCSI fields are stored high byte first: 0x8001 becomes 80 01.
void put16(QByteArray& data, int offset, int value)
{
    data[offset] = char(value >> 8);
    data[offset + 1] = char(value);
}

// The value is 64 bits wide so that 0xFFFFFFFE can be passed as a positive number; only its low 32
// bits are stored.
void put32(QByteArray& data, int offset, int64_t value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char(value >> (24 - 8 * i));
}

// Standard INQUIRY data: peripheral type in byte 0, blank-padded identification from byte 8.
QByteArray inquiryData(int deviceType, const char* vendor, const char* product, const char* revision)
{
    // The three text fields follow the 8-byte start without gaps: 8 + 8 + 16 + 4 = 36. The padding
    // keeps each replace from changing the array's length, provided the text fits its field.
    QByteArray data(36, '\0');
    data[0] = char(deviceType);
    data.replace(8, 8, QByteArray(vendor).leftJustified(8, ' '));
    data.replace(16, 16, QByteArray(product).leftJustified(16, ' '));
    data.replace(32, 4, QByteArray(revision).leftJustified(4, ' '));
    return data;
}

// MODE SENSE (10) data: an 8-byte header, then page 2Ah with room for descriptors.
QByteArray capabilitiesPage(int length = 60)
{
    QByteArray data(length, '\0');
    data[8] = char(0x2A);
    // The page length does not count the 8 header bytes or the page's own first two, so 60 bytes
    // give 50.
    data[9] = char(length - 10);
    return data;
}

// One feature to be encoded by featureData; an empty body gives a bare 4-byte descriptor.
struct Feature {
    int code;
    QByteArray body;   // the additional bytes after the 4-byte feature header
};

// GET CONFIGURATION data: an 8-byte header, then the feature descriptors.
QByteArray featureData(const QList<Feature>& features)
{
    QByteArray data(8, '\0');
    for (const Feature& f : features) {
        QByteArray descriptor(4, '\0');
        put16(descriptor, 0, f.code);
        // The length byte counts the body alone, so the next descriptor begins 4 plus this many
        // bytes further on. A body must stay within 255 bytes to fit.
        descriptor[3] = char(f.body.size());
        data += descriptor + f.body;
    }
    // The data length leaves out its own four bytes: one feature with an 8-byte body makes 20
    // bytes in all and a length of 16. It is filled in last, when the size is known.
    put32(data, 0, data.size() - 4);
    return data;
}

// The body of feature 0: four bytes per profile, the number in the first two and the rest zero.
QByteArray profileBody(const QList<int>& profiles)
{
    QByteArray body;
    for (int p : profiles) {
        QByteArray descriptor(4, '\0');
        put16(descriptor, 0, p);
        body += descriptor;
    }
    return body;
}

// GET PERFORMANCE data, write speed type: an 8-byte header, then one 16-byte descriptor per speed.
QByteArray performanceData(const QList<int>& speeds)
{
    QByteArray data(8 + 16 * speeds.size(), '\0');
    put32(data, 0, data.size() - 4);
    // The speed is the last four bytes of its descriptor, so the second one is at 8 + 16 + 12 =
    // 36.
    for (int k = 0; k < speeds.size(); ++k)
        put32(data, 8 + 16 * k + 12, speeds[k]);
    return data;
}

// Makes a drive that the scan keeps, with only INQUIRY answered. The other commands are not
// carried out until a test records answers for them.
std::shared_ptr<Drive> mmcDrive(const QString& node, const char* product = "DVDRW DRIVE")
{
    auto drive = std::make_shared<Drive>();
    drive->node = node;
    drive->answer(inquiryCode, inquiryData(5, "ACME", product, "1.00"));
    return drive;
}

QString hexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// The MMC dictionaries and the logs, replaced for one test and put back after it.
class DriveScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The swap parks the previous log in the fixture, and TearDown moves it back. That move
        // destroys the test's log while folder_, which holds its file, still exists.
        std::swap(savedLog_, mainLog);
        std::swap(savedDebug_, debugLog);
        savedFeatures_ = mmcFeatures;
        savedProfiles_ = mmcProfiles;
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(folder_.file("main.log"), false, false);
        debugLog = std::make_unique<clsDebug>();
        // The message for a drive that cannot be opened is logged with this mode's name in front.
        debugLog->setDebugMode(clsDebug::ENCODE);
        mmcFeatures = Dictionary::create();
        // The keys are decimal texts of the feature numbers: 0x20 is looked up as 32, 0x27 as 39
        // and 0x2F as 47. Only a few numbers are entered, so that others such as 0x108 turn up as
        // unknown.
        for (auto [number, name] : {std::pair {"0", "profileList"}, {"1", "core"}, {"32", "randomWrite"},
                                    {"39", "cdRWWrite"}, {"47", "dvdMinusRW"}})
            mmcFeatures->Add(number, name);
        mmcProfiles = Dictionary::create();
        // Decimal here too: 0x08, 0x10 and 0x11.
        for (auto [number, name] : {std::pair {"8", "cdROM"}, {"16", "dvdROM"}, {"17", "dvdMinusRSequentialRecording"}})
            mmcProfiles->Add(number, name);
    }

    void TearDown() override
    {
        mainLog = std::move(savedLog_);
        debugLog = std::move(savedDebug_);
        mmcFeatures = savedFeatures_;
        mmcProfiles = savedProfiles_;
    }

    QString logText() const { return QString::fromUtf8(testSupport::readBytes(folder_.file("main.log"))); }

    // Scans the given drives and returns the one record expected.
    std::shared_ptr<const clsBurnerDevice> scanOne(std::shared_ptr<Drive> drive)
    {
        // The drives are installed only until this function returns. The record outlives the list
        // through its shared pointer, and the caller's drive still holds the commands sent. The
        // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        fakeScsi::Installed installed({drive});
        clsBurnerDeviceEnum list;
        EXPECT_TRUE(list.scanDevices());
        EXPECT_EQ(list.deviceCount(), 1);
        return list.getDevice(0);
    }

    testSupport::TempFolder folder_;

private:
    std::unique_ptr<clsLog> savedLog_;
    std::unique_ptr<clsDebug> savedDebug_;
    std::shared_ptr<Dictionary> savedFeatures_;
    std::shared_ptr<Dictionary> savedProfiles_;
};

} // namespace

TEST_F(DriveScan, sendsTheFourCommandsWithTheirExactBlocks)
{
    auto drive = mmcDrive("/dev/sr0");
    scanOne(drive);
    ASSERT_EQ(drive->sent.size(), 4);
    // Byte 4 is the allocation length, 255, though the data buffer offered with the command is 952
    // bytes.
    EXPECT_EQ(hexBytes(drive->sent[0].commandBlock), "12 00 00 00 FF 00");
    // Byte 1 asks for no block descriptors, which places the page directly after the 8-byte
    // header. Byte 2 is the page, and 03 B8 is the allocation length, 952.
    EXPECT_EQ(hexBytes(drive->sent[1].commandBlock), "5A 08 2A 00 00 00 00 03 B8 00");
    EXPECT_EQ(hexBytes(drive->sent[2].commandBlock), "46 00 00 00 00 00 00 03 B8 00");
    // At most 0x20 = 32 descriptors are asked for, and type 03 selects write speeds.
    EXPECT_EQ(hexBytes(drive->sent[3].commandBlock), "AC 00 00 00 00 00 00 00 00 20 03 00");
    for (const auto& command : drive->sent) {
        EXPECT_EQ(command.dataLength, 952);
        EXPECT_EQ(command.timeoutMs, 1000);
    }
}

TEST_F(DriveScan, keepsOnlyDrivesThatOpenAndAnswerInquiryAsMmcDevices)
{
    // The device type is the low five bits of byte 0: 0x25 & 0x1F = 5, so qualifier bits do not
    // cost a drive its place. An answer with a status other than 0 is refused even when its data
    // would fit.
    struct Case {
        const char* what;
        QByteArray inquiry;
        uint8_t status;
        bool answered;
        bool kept;
    } cases[] = {
        {"type 5", inquiryData(5, "ACME", "DVDRW", "1.00"), 0, true, true},
        {"type 5 with qualifier bits", inquiryData(0x25, "ACME", "DVDRW", "1.00"), 0, true, true},
        {"type 0, a disk", inquiryData(0, "ACME", "DISK", "1.00"), 0, true, false},
        {"check condition", inquiryData(5, "ACME", "DVDRW", "1.00"), 2, true, false},
        {"not carried out", {}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drive = std::make_shared<Drive>();
        drive->node = "/dev/sr0";
        if (c.answered)
            drive->answer(inquiryCode, c.inquiry, c.status);
        fakeScsi::Installed installed({drive});
        clsBurnerDeviceEnum list;
        // The result tells that the system reported drives, not that one was kept: it is true for
        // the dropped ones as well.
        EXPECT_TRUE(list.scanDevices());
        EXPECT_EQ(list.deviceCount(), c.kept ? 1 : 0);
        // A dropped drive is asked nothing beyond INQUIRY.
        EXPECT_EQ(drive->sent.size(), c.kept ? 4 : 1);
    }
}

TEST_F(DriveScan, keepsDrivesInTheirOrderAndDropsOneThatCannotBeOpened)
{
    auto first = mmcDrive("/dev/sr2", "FIRST");
    auto locked = mmcDrive("/dev/sr3");
    locked->openError = "Permission denied";
    auto disk = std::make_shared<Drive>();
    disk->node = "/dev/sr4";
    disk->answer(inquiryCode, inquiryData(0, "ACME", "DISK", "1.00"));
    auto second = mmcDrive("/dev/sr10", "SECOND");
    // The list follows the order in which the transport names the drives. Sorting the nodes as
    // text would put /dev/sr10 before /dev/sr2.
    fakeScsi::Installed installed({first, locked, disk, second});

    clsBurnerDeviceEnum list;
    EXPECT_TRUE(list.scanDevices());
    ASSERT_EQ(list.deviceCount(), 2);
    EXPECT_EQ(list.getDevice(0)->deviceName, "ACME FIRST 1.00");
    EXPECT_EQ(list.getDevice(0)->deviceDriveChar, "/dev/sr2");
    EXPECT_EQ(list.getDevice(1)->deviceDriveChar, "/dev/sr10");
    // An index outside the list gives null instead of an error.
    EXPECT_EQ(list.getDevice(2), nullptr);
    EXPECT_EQ(list.getDevice(-1), nullptr);
    EXPECT_TRUE(logText().contains("ENCODE: Cannot open drive /dev/sr3: Permission denied\r\n"));

    // A second scan builds the list anew.
    EXPECT_TRUE(list.scanDevices());
    // Appending to the first scan's records would give 4.
    EXPECT_EQ(list.deviceCount(), 2);
}

TEST_F(DriveScan, findsNothingWhenTheSystemReportsNoDrives)
{
    fakeScsi::Installed installed({});
    clsBurnerDeviceEnum list;
    EXPECT_EQ(list.deviceCount(), 0);
    EXPECT_FALSE(list.scanDevices());
    EXPECT_EQ(list.deviceCount(), 0);
    EXPECT_EQ(list.getDevice(0), nullptr);
}

TEST_F(DriveScan, namesTheDriveFromVendorProductAndRevision)
{
    auto drive = std::make_shared<Drive>();
    drive->node = "/dev/sr0";
    // The vendor fills its 8 characters, while the 15 characters of the product get one padding
    // blank. That blank must go before the fields are joined with a single one.
    drive->answer(inquiryCode, inquiryData(5, "HL-DT-ST", "DVDRAM GH24NSD1", "LG00"));
    EXPECT_EQ(scanOne(drive)->deviceName, "HL-DT-ST DVDRAM GH24NSD1 LG00");

    // Only trailing blanks go; a blank inside a field stays.
    drive->answer(inquiryCode, inquiryData(5, " TS", "DVD  RW  ", "A"));
    EXPECT_EQ(scanOne(drive)->deviceName, " TS DVD  RW A");
}

TEST_F(DriveScan, readsTheCapabilityBitsInTheirOrder)
{
    auto drive = mmcDrive("/dev/sr0");
    QByteArray page = capabilitiesPage();
    page[10] = char(0x3F);   // every read bit
    page[11] = char(0x37);   // every write bit
    page[12] = char(0x40);   // Multisession
    page[15] = char(0x20);   // readRawLeadIn
    drive->answer(modeSenseCode, page);
    const auto device = scanOne(drive);
    // Six bits of 0x3F, five of 0x37 and the two single ones make thirteen keys. The order is that
    // in which the scan tests the bits, moving between bytes 10 and 11, not the order in the page.
    // A clear bit adds no key, so canEject below reads as empty.
    EXPECT_EQ(device->deviceCaps->Keys(),
              QStringList({"readCDR", "readCDRW", "writeCDR", "writeCDRW", "readDVDROM", "readDVDR", "readDVDRAM",
                           "writeDVDR", "writeDVDRAM", "allowMethod2", "writeTesting", "Multisession",
                           "readRawLeadIn"}));
    EXPECT_TRUE(device->deviceCaps->Item("writeDVDR").toBool());
    EXPECT_TRUE(device->deviceCaps->Item("canEject").isEmpty());
}

TEST_F(DriveScan, readsTheLoadingMechanism)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Caddy"}, {1, "Tray"}, {2, "Popup"}, {3, ""}, {4, "Changer (individual)"}, {5, "Changer (magazine)"}, {7, ""},
    };
    for (auto [type, name] : cases) {
        SCOPED_TRACE(type);
        auto drive = mmcDrive("/dev/sr0");
        QByteArray page = capabilitiesPage();
        // The type is the top three bits: type 4 gives 0x9F. From 4 on the byte's highest bit is
        // set, so the value must be shifted as unsigned to come out as 4 again.
        page[14] = char(type << 5 | 0x1F);   // the lower bits are capability bits
        drive->answer(modeSenseCode, page);
        EXPECT_EQ(scanOne(drive)->deviceLoadMechanism, name);
    }
}

TEST_F(DriveScan, readsThePageNumbersAsSignedSixteenBitFields)
{
    auto drive = mmcDrive("/dev/sr0");
    QByteArray page = capabilitiesPage();
    // Read as signed, 0x8000 is -32768 and 0xFFFF is -1. The values 256 and 2048 would come out as
    // 1 and 8 if the two bytes were swapped.
    put16(page, 16, 0x8000);   // read speed
    put16(page, 18, 256);      // volume levels
    put16(page, 20, 2048);     // buffer size
    put16(page, 26, 0xFFFF);   // write speed
    drive->answer(modeSenseCode, page);
    const auto device = scanOne(drive);
    EXPECT_EQ(device->deviceReadSpeed, -32768);
    EXPECT_EQ(device->deviceVolumeLevels, 256);
    EXPECT_EQ(device->deviceBufferSize, 2048);
    EXPECT_EQ(device->deviceWriteSpeed, -1);
}

TEST_F(DriveScan, ignoresAPageThatIsNotTheCapabilitiesPageOrTooShort)
{
    QByteArray otherPage = capabilitiesPage();
    otherPage[8] = char(0x2B);
    QByteArray shortPage = capabilitiesPage(26);
    for (QByteArray page : {otherPage, shortPage}) {
        // Both pages carry a write bit and a buffer size, so a page that was parsed by mistake
        // would show in the record.
        page[11] = char(0x01);
        put16(page, 20, 2048);
        auto drive = mmcDrive("/dev/sr0");
        drive->answer(modeSenseCode, page);
        const auto device = scanOne(drive);
        EXPECT_EQ(device->deviceCaps->Count(), 0);
        EXPECT_EQ(device->deviceBufferSize, 0);
    }
    // Twenty-seven bytes are enough.
    QByteArray page = capabilitiesPage(27);
    page[11] = char(0x01);
    auto drive = mmcDrive("/dev/sr0");
    drive->answer(modeSenseCode, page);
    EXPECT_TRUE(scanOne(drive)->deviceCaps->Exists("writeCDR"));
}

TEST_F(DriveScan, takesWriteSpeedsFromThePageFirstAndThenFromGetPerformance)
{
    auto drive = mmcDrive("/dev/sr0");
    QByteArray page = capabilitiesPage();
    // Offset 38 counts the page's 4-byte speed descriptors, which start at 40 and hold the speed
    // in their last two bytes, at 42 and 46.
    put16(page, 38, 2);
    put16(page, 42, 4234);
    put16(page, 46, 0);
    drive->answer(modeSenseCode, page);
    auto device = scanOne(drive);
    // The second descriptor's speed is zero, and a zero from the page adds no key.
    EXPECT_EQ(device->deviceSpeeds->Keys(), QStringList({"writeSpeed1"}));
    EXPECT_EQ(device->deviceSpeeds->Item("writeSpeed1").toLong(), 4234);

    // The page's first speed stays; the second descriptor of GET PERFORMANCE adds its speed, zero included.
    drive->answer(performanceCode, performanceData({11080, 0, 5540}));
    device = scanOne(drive);
    EXPECT_EQ(device->deviceSpeeds->Keys(), QStringList({"writeSpeed1", "writeSpeed2", "writeSpeed3"}));
    // The first GET PERFORMANCE speed, 11080, would also be writeSpeed1; the page already took
    // that name, so 4234 stays.
    EXPECT_EQ(device->deviceSpeeds->Item("writeSpeed1").toLong(), 4234);
    EXPECT_EQ(device->deviceSpeeds->Item("writeSpeed2").toLong(), 0);
    EXPECT_EQ(device->deviceSpeeds->Item("writeSpeed3").toLong(), 5540);
}

TEST_F(DriveScan, addsNoPerformanceSpeedsForAnEmptyOrOversizedAnswer)
{
    // Just the 8-byte header, whose length field is then 4.
    QByteArray empty = performanceData({});
    QByteArray oversized = performanceData({11080});
    // One more than the 952 bytes of the data buffer. The descriptor itself is well formed, so
    // only the length keeps 11080 out.
    put32(oversized, 0, 953);
    for (const QByteArray& answer : {empty, oversized}) {
        auto drive = mmcDrive("/dev/sr0");
        drive->answer(performanceCode, answer);
        EXPECT_EQ(scanOne(drive)->deviceSpeeds->Count(), 0);
    }
}

TEST_F(DriveScan, walksTheFeatureListWithItsProfiles)
{
    auto drive = mmcDrive("/dev/sr0");
    // 0xFF00 has no body and its top bit set: an empty body must not end the walk, and the number
    // must be read as unsigned to be named FF00.
    drive->answer(configurationCode, featureData({
                                         {0x0000, profileBody({0x0011, 0x0010, 0x0008, 0x0052})},
                                         {0x0001, QByteArray(8, '\0')},
                                         {0x0020, QByteArray(8, '\0')},
                                         {0x0108, QByteArray(4, '\0')},
                                         {0xFF00, {}},
                                         {0x002F, QByteArray(4, '\0')},
                                     }));
    const auto device = scanOne(drive);
    // A number without an entry in the dictionary is kept under its hexadecimal text, here 52.
    EXPECT_EQ(device->deviceProfiles->Keys(), QStringList({"dvdMinusRSequentialRecording", "dvdROM", "cdROM", "52"}));
    EXPECT_EQ(device->deviceFeatures->Keys(),
              QStringList({"profileList", "core", "randomWrite", "108", "FF00", "dvdMinusRW"}));
    // The profile comes first because the profile list is walked while feature 0 is handled,
    // before the later features. The exact comparison also shows that known numbers log nothing.
    EXPECT_EQ(logText(), "    Unknown device MMC profile 52\r\n"
                         "    Unknown device MMC feature 108\r\n"
                         "    Unknown device MMC feature FF00\r\n");
}

TEST_F(DriveScan, endsTheFeatureWalkAtARepeatedName)
{
    auto drive = mmcDrive("/dev/sr0");
    drive->answer(configurationCode, featureData({
                                         {0x0000, profileBody({0x0010})},
                                         {0x0001, QByteArray(8, '\0')},
                                         {0x0001, QByteArray(8, '\0')},
                                         {0x0020, QByteArray(8, '\0')},
                                     }));
    // The second 0x0001 stops the walk, so randomWrite after it is not reached.
    EXPECT_EQ(scanOne(drive)->deviceFeatures->Keys(), QStringList({"profileList", "core"}));

    // A repeated profile ends the whole walk, features included.
    drive->answer(configurationCode, featureData({
                                         {0x0000, profileBody({0x0010, 0x0008, 0x0010, 0x0011})},
                                         {0x0020, QByteArray(8, '\0')},
                                     }));
    const auto device = scanOne(drive);
    EXPECT_EQ(device->deviceProfiles->Keys(), QStringList({"dvdROM", "cdROM"}));
    // Feature 0 is entered before its profiles are walked, so its name remains although the
    // repeated profile 0x0010 ends everything after it.
    EXPECT_EQ(device->deviceFeatures->Keys(), QStringList({"profileList"}));
}

TEST_F(DriveScan, endsTheFeatureWalkAtTheFirstEmptyDescriptorAfterTheFirst)
{
    auto drive = mmcDrive("/dev/sr0");
    // The header's data length is not read: a zero descriptor ends the walk, not the length.
    QByteArray answer = featureData({{0x0001, QByteArray(8, '\0')}, {0x0000, {}}, {0x0020, QByteArray(8, '\0')}});
    // A length of 4 claims that nothing follows the 8-byte header, yet core is found. What keeps
    // randomWrite out is the zero descriptor before it.
    put32(answer, 0, 4);
    drive->answer(configurationCode, answer);
    EXPECT_EQ(scanOne(drive)->deviceFeatures->Keys(), QStringList({"core"}));
}

TEST_F(DriveScan, walksFeaturesBeyondTheAnswerIntoTheBytesOfAnEarlierCommand)
{
    // The data buffer is shared and never cleared: after a short GET CONFIGURATION answer the walk goes
    // on through what MODE SENSE left behind, up to the first empty descriptor.
    auto drive = mmcDrive("/dev/sr0");
    QByteArray page(40, '\0');
    page[8] = char(0x2A);
    page[9] = char(30);
    put16(page, 12, 0x0020);   // read back as the feature at offset 12
    drive->answer(modeSenseCode, page);
    // This answer is 8 + 4 = 12 bytes long, so from offset 12 on the buffer still holds the page.
    // There the walk reads 0x0020 with a zero length at offset 15, moves on to 16, finds a zero
    // descriptor and stops.
    drive->answer(configurationCode, featureData({{0x0001, {}}}));
    EXPECT_EQ(scanOne(drive)->deviceFeatures->Keys(), QStringList({"core", "randomWrite"}));
}

TEST_F(DriveScan, keepsTheRecordWhenTheLaterCommandsFail)
{
    auto drive = mmcDrive("/dev/sr0");
    // The data is recorded together with status 2, so it reaches the device class but must not be
    // parsed.
    drive->answer(modeSenseCode, capabilitiesPage(), 2);
    const auto device = scanOne(drive);
    EXPECT_EQ(device->deviceName, "ACME DVDRW DRIVE 1.00");
    EXPECT_EQ(device->deviceCaps->Count(), 0);
    EXPECT_EQ(device->deviceFeatures->Count(), 0);
    EXPECT_EQ(device->deviceSpeeds->Count(), 0);
    // This is the check that shows the page was ignored: the all-zero mechanism type would read as
    // Caddy.
    EXPECT_EQ(device->deviceLoadMechanism, "");
}

TEST(clsSPTIDevice, readsTheDataBufferWithinItsBounds)
{
    auto drive = std::make_shared<Drive>();
    drive->node = "/dev/sr0";
    QByteArray data(952, '\0');
    put16(data, 0, 0x8001);
    put32(data, 4, 0xFFFFFFFE);
    data[10] = char(0x81);
    data.replace(20, 3, "ABC");
    put16(data, 950, 0x1234);
    drive->answer(inquiryCode, data);
    fakeScsi::Installed installed({drive});
    clsSPTIDevice device;
    ASSERT_TRUE(device.connectTo("/dev/sr0"));
    device.setCDBByte(0, inquiryCode);
    ASSERT_TRUE(device.sendSCSIOp(6));
    EXPECT_EQ(device.getBytesReturned(), 952);

    // 0x8001 is 32769, and 32769 - 65536 = -32767.
    EXPECT_EQ(device.getDataInt(0), -32767);
    EXPECT_EQ(device.getDataLong(4), -2);
    EXPECT_EQ(device.getDataInt(950), 0x1234);
    // The second byte would be at 952, outside the buffer, so the whole read gives 0 rather than
    // half a number.
    EXPECT_EQ(device.getDataInt(951), 0);
    EXPECT_EQ(device.getDataInt(-1), 0);
    // The last four bytes are 00 00 12 34; a long starting one byte later would need byte 952.
    EXPECT_EQ(device.getDataLong(948), 0x1234);
    EXPECT_EQ(device.getDataLong(949), 0);
    EXPECT_EQ(device.getDataByte(951), 0x34);
    EXPECT_EQ(device.getDataByte(952), 0);
    // Bit 0 is the lowest: 0x81 has bits 0 and 7 set.
    EXPECT_EQ(device.getDataBit(10, 0), 1);
    EXPECT_EQ(device.getDataBit(10, 7), 1);
    EXPECT_EQ(device.getDataBit(10, 1), 0);
    EXPECT_EQ(device.getDataBit(10, 8), 0);
    EXPECT_EQ(device.getDataBit(952, 0), 0);
    // Text positions count from 1, unlike the byte offsets above, so the text at offset 20 starts
    // at 21 and position 0 is refused.
    EXPECT_EQ(device.getDataString(21, 3), "ABC");
    EXPECT_EQ(device.getDataString(0, 3), "");
    // Start + Length may reach 951 and no further, so byte 949 is the last a text can take.
    EXPECT_EQ(device.getDataString(948, 3).size(), 3);
    // 949 + 3 and 948 + 4 both make 952, one too many. The text is then empty, not shortened.
    EXPECT_EQ(device.getDataString(949, 3), "");
    EXPECT_EQ(device.getDataString(948, 4), "");
}

TEST(clsSPTIDevice, ignoresCommandBytesOutsideTheBlockAndFailsWithoutADrive)
{
    auto drive = std::make_shared<Drive>();
    drive->node = "/dev/sr0";
    fakeScsi::Installed installed({drive});
    clsSPTIDevice device;
    EXPECT_FALSE(device.sendSCSIOp(6));
    ASSERT_TRUE(device.connectTo("/dev/sr0"));
    device.setCDBByte(15, 0xEE);
    device.setCDBByte(16, 0xFF);
    device.setCDBByte(-1, 0xFF);
    // Bytes 14 and 15 are the last pair that fits the 16-byte block, and this replaces the 0xEE
    // set above. The next call would need byte 16, so it is dropped whole and leaves no 03 at 15.
    device.setCDBInt(14, 0x0102);
    device.setCDBInt(15, 0x0304);
    EXPECT_FALSE(device.sendSCSIOp(16));   // no recorded answer: not carried out
    // The send before connectTo did not reach the drive, while the unanswered one did and was
    // recorded.
    ASSERT_EQ(drive->sent.size(), 1);
    EXPECT_EQ(hexBytes(drive->sent[0].commandBlock), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 02");
}

TEST(clsSPTIDevice, overwritesOnlyTheBytesTheDriveTransfers)
{
    auto drive = std::make_shared<Drive>();
    drive->node = "/dev/sr0";
    drive->answer(inquiryCode, QByteArray(20, char(0x11)));
    drive->answer(modeSenseCode, QByteArray(4, char(0x22)));
    fakeScsi::Installed installed({drive});
    clsSPTIDevice device;
    ASSERT_TRUE(device.connectTo("/dev/sr0"));
    device.setCDBByte(0, inquiryCode);
    ASSERT_TRUE(device.sendSCSIOp(6));
    // The argument of sendSCSIOp is the length of the command block, 6 bytes for INQUIRY and 10
    // for this command.
    device.setCDBByte(0, modeSenseCode);
    ASSERT_TRUE(device.sendSCSIOp(10));
    EXPECT_EQ(device.getBytesReturned(), 4);
    EXPECT_EQ(device.getDataByte(3), 0x22);
    // Bytes 4 to 19 are left from the first answer. A caller must therefore go by getBytesReturned
    // to tell new data from old.
    EXPECT_EQ(device.getDataByte(4), 0x11);
    EXPECT_EQ(device.getDataByte(19), 0x11);
    EXPECT_EQ(device.getDataByte(20), 0);
}

TEST(modUtil, canRecordByAnyWritingCapabilityOrFeature)
{
    // The keys are listed with blanks between them. Skipping empty parts makes an empty text add
    // no key at all.
    struct Case {
        const char* caps;
        const char* features;
        bool canRecord;
    } cases[] = {
        {"", "", false},
        {"readCDR readDVDROM canEject", "profileList core dvdRead", false},
        {"writeCDR", "", true},
        {"writeCDRW", "", true},
        {"writeDVDR", "", true},
        {"writeDVDRAM", "", true},
        {"", "randomWrite", true},
        {"", "cdRWWrite", true},
        {"", "dvdMinusRW", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caps) + "/" + c.features);
        clsBurnerDevice drive;
        for (const QString& key : QString(c.caps).split(' ', Qt::SkipEmptyParts))
            drive.deviceCaps->Add(key, true);
        for (const QString& key : QString(c.features).split(' ', Qt::SkipEmptyParts))
            drive.deviceFeatures->Add(key, true);
        EXPECT_EQ(modUtil::canRecord(drive), c.canRecord);
    }
    // A key holding False does not count.
    clsBurnerDevice drive;
    // The value decides, not the presence of the key.
    drive.deviceCaps->Add("writeDVDR", false);
    EXPECT_FALSE(modUtil::canRecord(drive));
}
