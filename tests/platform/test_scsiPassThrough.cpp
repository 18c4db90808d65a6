/*
 * Opens nodes through the transport and sends commands to them, checking how failures come back: a
 * failed open gives a null device and the system's message, a failed command gives an answer with
 * carriedOut false and no data. The last test needs no device, as it turns a list of names into
 * drive paths.
 */
#include "platform/scsiPassThrough.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

// The system's channel, tried on things that are not drives: no test opens a real device.

TEST(scsiPassThrough, reportsWhyANodeCannotBeOpened)
{
    testSupport::TempFolder folder;
    QString error;
    EXPECT_EQ(scsiPassThrough::transport().open(folder.file("sr9"), error), nullptr);
    EXPECT_EQ(error, "No such file or directory");
}

TEST(scsiPassThrough, reportsACommandThatIsNotCarriedOut)
{
    // A plain file opens but refuses the SG_IO request.
    testSupport::TempFolder folder;
    testSupport::writeBytes(folder.file("sr0"), QByteArray(64, 'x'));
    QString error;
    auto device = scsiPassThrough::transport().open(folder.file("sr0"), error);
    ASSERT_NE(device, nullptr) << error.toStdString();
    // The length is given because the block holds zero bytes.
    const QByteArray inquiry("\x12\x00\x00\x00\xFF\x00", 6);
    // A whole block and one cut to two bytes must fail in the same way.
    for (const QByteArray& block : {inquiry, inquiry.left(2)}) {
        const scsiPassThrough::Answer answer = device->send(block, 952, 1000);
        EXPECT_FALSE(answer.carriedOut);
        EXPECT_TRUE(answer.data.isEmpty());
    }
}

TEST(scsiPassThrough, takesTheDriveNodesInNumericOrder)
{
    // Sorting as text would put sr10 before sr2. Names count only as sr and a plain number, so the
    // leading zero of sr01 drops it.
    EXPECT_EQ(scsiPassThrough::driveNodesOf({"sr10", "sda", "sr2", "sda1", "loop0", "sr0", "sr", "srx", "sr01", "sr-1"}),
              QStringList({"/dev/sr0", "/dev/sr2", "/dev/sr10"}));
    EXPECT_TRUE(scsiPassThrough::driveNodesOf({}).isEmpty());
}
