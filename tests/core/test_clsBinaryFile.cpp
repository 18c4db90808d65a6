/*
 * Writes and reads small binary files in a temporary folder and compares the results with the raw
 * bytes on disk. Numbers are stored low byte first, and a string is a 4-byte character count
 * followed by two bytes per character. Reads and writes share one position, which fileSeek moves.
 * Reads past the end give zeros, but a string count that the remaining bytes cannot satisfy raises
 * an error.
 */
#include "core/clsBinaryFile.h"
#include "support/testSupport.h"
#include <QFile>
#include <gtest/gtest.h>

using testSupport::TempFolder;

TEST(clsBinaryFile, roundTripsIntegersAndStrings)
{
    TempFolder dir;
    const QString name = dir.file("tetris.dat");
    {
        clsBinaryFile file;
        ASSERT_TRUE(file.fileOpen(name, true));
        EXPECT_TRUE(file.writeString("AB"));
        EXPECT_TRUE(file.writeLong(-2));
        EXPECT_TRUE(file.writeInteger(-2));
        EXPECT_TRUE(file.writeByte(255));
        EXPECT_TRUE(file.writeString(""));
        EXPECT_TRUE(file.writeString(QString::fromUtf8("Zoë 😀")));
    }
    const QByteArray bytes = testSupport::readBytes(name);
    // Count 2 in four bytes, A and B in two bytes each, -2 in four bytes, -2 in two bytes and 255
    // in one: 4 + 4 + 4 + 2 + 1 = 15.
    EXPECT_EQ(bytes.left(15), QByteArray("\x02\0\0\0A\0B\0\xFE\xFF\xFF\xFF\xFE\xFF\xFF", 15));

    clsBinaryFile file;
    ASSERT_TRUE(file.fileOpen(name, false));
    EXPECT_EQ(file.fileLength(), bytes.size());
    EXPECT_EQ(file.readString(), "AB");
    EXPECT_EQ(file.readLong(), -2);
    EXPECT_EQ(file.readInteger(), -2);
    EXPECT_EQ(file.readByte(), 255);
    EXPECT_EQ(file.readString(), "");
    EXPECT_EQ(file.readString(), QString::fromUtf8("Zoë 😀"));
    // At the end: zeros and the empty text.
    EXPECT_EQ(file.readLong(), 0);
    EXPECT_EQ(file.readString(), "");

    EXPECT_TRUE(file.fileSeek(3));
    EXPECT_EQ(file.readByte(), 0);
    EXPECT_TRUE(file.fileSeek(4));
    EXPECT_EQ(file.readByte(), 'A');
    EXPECT_FALSE(file.fileSeek(-1));
    // Opened for reading only: nothing is written.
    EXPECT_FALSE(file.writeLong(1));
    EXPECT_FALSE(file.writeString("x"));
    EXPECT_EQ(testSupport::readBytes(name), bytes);
}

TEST(clsBinaryFile, readsPastTheEndAsZeros)
{
    TempFolder dir;
    // The literal is split because c and d are hexadecimal digits and would otherwise be taken
    // into the \xFF escape.
    testSupport::writeBytes(dir.file("b.bin"), "ab\xFE\xFF" "cd");
    clsBinaryFile file;
    ASSERT_TRUE(file.fileOpen(dir.file("b.bin"), false));
    ASSERT_TRUE(file.fileSeek(2));
    EXPECT_EQ(file.readInteger(), -2);
    // Unlike readString, this takes one byte per character and no count: c and d are left, and two
    // zero characters fill up the four.
    EXPECT_EQ(file.readStringData(4), QString("cd") + QChar(0) + QChar(0));
    EXPECT_EQ(file.readByte(), 0);
    ASSERT_TRUE(file.fileSeek(5));
    // Only the last byte remains. It becomes the low byte and the missing three count as zero,
    // giving 0x64.
    EXPECT_EQ(file.readLong(), 'd');
    EXPECT_EQ(file.readStringData(0), "");
    EXPECT_EQ(file.readStringData(-1), "");
    // Beyond the end every read gives zeros: a string count of 0, the empty text.
    ASSERT_TRUE(file.fileSeek(20));
    EXPECT_EQ(file.readString(), "");
    EXPECT_EQ(file.readLong(), 0);
}

TEST(clsBinaryFile, aDamagedStringCountRaisesError5)
{
    TempFolder dir;
    // Three characters need 6 bytes where 4 follow, and two need 4 where 3 follow. The last two
    // counts are 0x7FFFFFFF and -2.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated string", QByteArray("\x03\0\0\0A\0B\0", 8)},
        {"odd byte short", QByteArray("\x02\0\0\0A\0B", 7)},
        {"huge count", QByteArray("\xFF\xFF\xFF\x7F", 4)},
        {"negative count", QByteArray("\xFE\xFF\xFF\xFF", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testSupport::writeBytes(dir.file("d.dat"), c.bytes);
        clsBinaryFile file;
        ASSERT_TRUE(file.fileOpen(dir.file("d.dat"), false));
        EXPECT_EQ(testSupport::raisedNumber([&] { file.readString(); }), vbErrors::invalidArgument);
        // The object stays usable.
        EXPECT_TRUE(file.fileSeek(0));
    }
}

TEST(clsBinaryFile, opensWithoutCreatingForReading)
{
    TempFolder dir;
    clsBinaryFile file;
    EXPECT_EQ(file.fileLength(), 0);
    EXPECT_FALSE(file.fileSeek(0));
    EXPECT_EQ(file.readLong(), 0);
    EXPECT_EQ(file.readString(), "");
    EXPECT_EQ(file.readStringData(4), "");
    EXPECT_FALSE(file.writeByte(1));

    EXPECT_FALSE(file.fileOpen(dir.file("missing.dat"), false));
    EXPECT_FALSE(QFile::exists(dir.file("missing.dat")));
    EXPECT_EQ(file.fileLength(), 0);

    // Opening for writing creates a missing file and never truncates an existing one.
    ASSERT_TRUE(file.fileOpen(dir.file("new.dat"), true));
    EXPECT_EQ(file.fileLength(), 0);
    EXPECT_TRUE(file.writeLong(7));
    // Reopening on the same object starts again at position 0, so the long written before is read
    // back.
    ASSERT_TRUE(file.fileOpen(dir.file("new.dat"), true));
    EXPECT_EQ(file.fileLength(), 4);
    EXPECT_EQ(file.readLong(), 7);
    EXPECT_FALSE(file.fileOpen(dir.path(), false));
    EXPECT_FALSE(file.writeLong(1)); // the failed open closed the file held
}
