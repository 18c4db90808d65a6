#include "core/clsError.h"
#include "render/clsGDIImage.h"
#include "render/modPicture.h"
#include "support/testSupport.h"
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

// Bitmap files come from templates, project archives and the converter's callers: random and
// mutated ones go through the bitmap loader, the operations that follow a load, and bmp2png.
// Each must return or fail cleanly, whatever the bytes.
namespace {

void putWord(QByteArray& bytes, uint16_t value) { bytes.append(reinterpret_cast<const char*>(&value), 2); }
void putLong(QByteArray& bytes, uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); }

// An uncompressed bottom-up bitmap of 8 bits with a table of tableSize entries, or of 24 bits.
QByteArray bitmapFile(int width, int height, int bpp, int tableSize, std::mt19937& random)
{
    const int stride = ((width * bpp + 31) & ~31) / 8;
    const uint32_t table = bpp == 8 ? uint32_t(tableSize) * 4 : 0;
    QByteArray bytes("BM");
    putLong(bytes, 54 + table + uint32_t(stride * height));
    putLong(bytes, 0);
    putLong(bytes, 54 + table);
    putLong(bytes, 40);
    putLong(bytes, uint32_t(width));
    putLong(bytes, uint32_t(height));
    putWord(bytes, 1);
    putWord(bytes, uint16_t(bpp));
    putLong(bytes, 0);
    putLong(bytes, uint32_t(stride * height));
    putLong(bytes, 2835);
    putLong(bytes, 2835);
    putLong(bytes, bpp == 8 ? uint32_t(tableSize) : 0);
    putLong(bytes, 0);
    for (uint32_t i = 0; i < table + uint32_t(stride * height); ++i)
        bytes.append(static_cast<char>(random()));
    return bytes;
}

// Values that header fields break on.
constexpr uint32_t edgeValues[] = {0, 1, 2, 3, 4, 8, 16, 24, 32, 255, 256, 257, 0xFFFF, 0x10000, 40000,
                                   0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};

QByteArray mutated(QByteArray bytes, std::mt19937& random)
{
    const auto below = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
    for (size_t edits = 1 + below(4); edits > 0; --edits) {
        switch (below(5)) {
        case 0: // a 32-bit header field (sizes, offsets, planes and depth, compression, table size) set to an edge value
            if (bytes.size() >= 54) {
                const qsizetype at = static_cast<qsizetype>(2 + 4 * below(13));
                const uint32_t value = edgeValues[below(std::size(edgeValues))];
                qToLittleEndian(value, bytes.data() + at);
            }
            break;
        case 1: // the depth or the compression named outright
            if (bytes.size() >= 54) {
                static const uint16_t depths[] = {0, 1, 4, 8, 16, 24, 32, 64};
                if (below(2))
                    qToLittleEndian(depths[below(std::size(depths))], bytes.data() + 28);
                else
                    qToLittleEndian(static_cast<uint32_t>(below(7)), bytes.data() + 30);
            }
            break;
        case 2: // a random byte in the header or the table
            if (!bytes.isEmpty())
                bytes[static_cast<qsizetype>(below(std::min<size_t>(size_t(bytes.size()), 1078)))] = static_cast<char>(random());
            break;
        case 3: // a random byte anywhere
            if (!bytes.isEmpty())
                bytes[static_cast<qsizetype>(below(size_t(bytes.size())))] = static_cast<char>(random());
            break;
        default:
            bytes.truncate(static_cast<qsizetype>(below(size_t(bytes.size()) + 1)));
            break;
        }
    }
    return bytes;
}

QByteArray fuzzedBitmap(int round, std::mt19937& random)
{
    const auto below = [&](size_t n) { return static_cast<int>(random() % n); };
    if (round % 10 == 0) {
        QByteArray bytes(below(200), Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(random());
        if (round % 20 == 0 && bytes.size() >= 2)
            bytes.replace(0, 2, "BM");
        return bytes;
    }
    const int bpp = below(2) ? 8 : 24;
    const QByteArray seed = bitmapFile(1 + below(40), 1 + below(30), bpp, 1 + below(256), random);
    return round % 10 == 1 ? seed : mutated(seed, random);
}

// What the program does with a loaded bitmap: a copy, a resize, drawing and saving it again.
void useLoaded(clsGDIImage& image, const QString& saveTo)
{
    clsGDIImage other;
    other.copyFrom(&image, -1);
    other.copyFrom(&image, image.BPP() == 8 ? 32 : 8);
    image.Resize(17, 9, 4);
    image.renderImage(&other, -3, -2, 40, 30, 1, 3, 0);
    image.renderBox(1, 1, 5, 5, 0x00FF00);
    modPicture::SavePicture(image.getPicture(), saveTo);
}

}

TEST(bitmapFuzz, everyBitmapLoadsOrIsRefusedAndBmp2pngFailsCleanly)
{
    testSupport::TempFolder dir;
    std::mt19937 random(20241221);
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        const QByteArray bytes = fuzzedBitmap(round, random);
        testSupport::writeBytes(dir.file("fuzz.bmp"), bytes);
        clsGDIImage image;
        try {
            if (image.openFrom(dir.file("fuzz.bmp"))) {
                ++loaded;
                EXPECT_TRUE(image.BPP() == 8 || image.BPP() == 32) << "round " << round;
                useLoaded(image, dir.file("again.bmp"));
            }
        } catch (const clsError&) {
        }
    }
    EXPECT_GT(loaded, 300);

    // A sanitizer's report would end the tool with status 1 too; it gets a status of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "exitcode=99");
    environment.insert("UBSAN_OPTIONS", "exitcode=99");
    int converted = 0;
    for (int round = 0; round < 300; ++round) {
        const QByteArray bytes = fuzzedBitmap(round, random);
        testSupport::writeBytes(dir.file("in.bmp"), bytes);
        QFile::remove(dir.file("out.png"));
        QProcess tool;
        tool.setProcessEnvironment(environment);
        QStringList args = {"-X", "-9"};
        if (round % 2)
            args << "-P" << "0";
        tool.start(testSupport::programDir() + "bin/bmp2png", args << dir.file("in.bmp") << "-O" << dir.file("out.png"));
        ASSERT_TRUE(tool.waitForFinished(30000)) << "round " << round;
        const QByteArray errors = tool.readAllStandardError();
        ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << "round " << round << errors.constData();
        ASSERT_TRUE(tool.exitCode() == 0 || tool.exitCode() == 1) << "round " << round << errors.constData();
        if (tool.exitCode() == 0) {
            ++converted;
            EXPECT_FALSE(QImage(dir.file("out.png")).isNull()) << "round " << round;
        } else {
            EXPECT_TRUE(errors.contains("bmp2png: ")) << "round " << round << errors.constData();
            EXPECT_FALSE(QFile::exists(dir.file("out.png"))) << "round " << round;
        }
    }
    EXPECT_GT(converted, 30);
}
