/*
 * Runs the built bmp2png program as a separate process and judges it by exit status, error text
 * and the PNG it writes. The input bitmaps come from Qt's own BMP writer or are put together byte
 * by byte in patternBitmap. Results are checked at two levels: raw PNG chunks, where palette and
 * transparency must be exact, and pixels as Qt reads them back. One test also hands the PNG to
 * spumux, so it needs ffmpeg, ffprobe and spumux installed.
 */
#include "support/testSupport.h"
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>
#include <gtest/gtest.h>

using testSupport::readBytes;
using testSupport::TempFolder;

namespace {

struct Result {
    int exitCode;
    QByteArray errors;
};

Result bmp2png(const QStringList& args)
{
    QProcess tool;
    tool.start(testSupport::programDir() + "bin/bmp2png", args);
    tool.waitForFinished(30000);
    // A crash becomes -1, which matches neither the 0 nor the 1 the tests expect, so it cannot
    // pass for an ordinary refusal.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAllStandardError()};
}

// The chunks of a PNG file by type, in file order.
QList<std::pair<QByteArray, QByteArray>> pngChunks(const QByteArray& png)
{
    QList<std::pair<QByteArray, QByteArray>> chunks;
    // The first 8 bytes are the PNG signature. A chunk is a 4-byte length, a 4-byte type, the data
    // and a 4-byte checksum, so the loop needs 12 more bytes to go on: IHDR with its 13 data bytes
    // starts at 8, the next chunk at 8 + 12 + 13 = 33. The checksum is not compared.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        chunks.append({png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

// Takes the first chunk of the type. A missing chunk gives an empty array, so callers that index
// into the result rely on the chunk being there.
QByteArray chunkData(const QByteArray& png, const QByteArray& type)
{
    for (const auto& [name, data] : pngChunks(png))
        if (name == type)
            return data;
    return {};
}

// A 720 x 576 subtitle-like picture in four colours of a 256-entry table: background 0,
// a white block of 1 with a black edge of 2 and a grey middle of 3.
QImage subtitlePicture()
{
    QImage image(720, 576, QImage::Format_Indexed8);
    // Entry 2 repeats the black of entry 0, so edge and background differ by index alone; a
    // conversion that merged equal colours would turn the edge transparent.
    QList<QRgb> table(256, qRgb(0, 0, 0));
    table[1] = qRgb(255, 255, 255);
    table[2] = qRgb(0, 0, 0);
    table[3] = qRgb(128, 128, 128);
    // No pixel uses this entry; it shows whether unused colours reach the PNG in their place.
    table[200] = qRgb(12, 34, 56);
    image.setColorTable(table);
    image.fill(0);
    for (int y = 480; y < 540; ++y)
        for (int x = 200; x < 520; ++x) {
            const bool edge = y < 482 || y >= 538 || x < 202 || x >= 518;
            image.setPixel(x, y, edge ? 2 : (x < 360 ? 1 : 3));
        }
    return image;
}

}

TEST(bmp2png, aPaletteBitmapBecomesAPalettePngWithOnlyIndex0Transparent)
{
    TempFolder dir;
    const QImage picture = subtitlePicture();
    ASSERT_TRUE(picture.save(dir.file("sub.bmp"), "BMP"));

    const Result result = bmp2png({"-X", "-0", "-P", "0", "-E", dir.file("sub.bmp"), "-O", dir.file("sub.png")});
    EXPECT_EQ(result.exitCode, 0) << result.errors.constData();
    EXPECT_FALSE(QFile::exists(dir.file("sub.bmp")));

    const QByteArray png = readBytes(dir.file("sub.png"));
    // Byte 9 of IHDR follows the width and height of 4 bytes each and the bit depth.
    EXPECT_EQ(chunkData(png, "IHDR").at(9), 3); // colour type: palette
    const QByteArray table = chunkData(png, "PLTE");
    ASSERT_EQ(table.size(), 256 * 3);
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = picture.color(i);
        const char rgb[] = {char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour))};
        EXPECT_EQ(table.mid(i * 3, 3), QByteArray(rgb, 3)) << i;
    }
    // tRNS may be shorter than the palette, and entries beyond its end are opaque, so a single
    // zero byte makes index 0 transparent and leaves the other 255 solid.
    EXPECT_EQ(chunkData(png, "tRNS"), QByteArray(1, '\0'));

    const QImage back(dir.file("sub.png"));
    ASSERT_EQ(back.format(), QImage::Format_Indexed8);
    EXPECT_EQ(qAlpha(back.color(0)), 0);
    EXPECT_EQ(qAlpha(back.color(1)), 255);
    // The steps still meet the edge of the block: column 200 is 5 x 40 and row 539 is 7 x 77.
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 5)
            ASSERT_EQ(back.pixelIndex(x, y), picture.pixelIndex(x, y)) << x << "," << y;

    // spumux takes it as a subtitle of a PAL stream.
    const QString mpeg = dir.file("in.mpg");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=720x576:rate=25", "-t", "1", "-target", "pal-dvd", mpeg}),
              0);
    testSupport::writeBytes(dir.file("spu.xml"), "<subpictures><stream><spu start=\"00:00:00.00\" end=\"00:00:00.80\" "
                                                 "image=\"" + dir.file("sub.png").toUtf8() + "\"/></stream></subpictures>\n");
    QProcess spumux;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VIDEO_FORMAT", "PAL");
    spumux.setProcessEnvironment(environment);
    spumux.setStandardInputFile(mpeg);
    spumux.setStandardOutputFile(dir.file("out.mpg"));
    spumux.start("spumux", {"-m", "dvd", dir.file("spu.xml")});
    ASSERT_TRUE(spumux.waitForFinished(60000));
    const QByteArray spumuxErrors = spumux.readAllStandardError();
    EXPECT_EQ(spumux.exitCode(), 0) << spumuxErrors.constData();
    // The text is searched as well as the status, so an error that spumux merely reports fails the
    // test too.
    EXPECT_FALSE(spumuxErrors.contains("ERR")) << spumuxErrors.constData();
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", dir.file("out.mpg")});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_TRUE(probe.readAllStandardOutput().contains("dvd_subtitle"));
}

TEST(bmp2png, trueColourBitmapsBecomeRgbAndNoIndexLeavesNoTransparency)
{
    TempFolder dir;
    QImage picture(31, 17, QImage::Format_RGB32);
    // The factors keep each channel within a byte: at most 30 x 8 = 240, 16 x 15 = 240 and 46 x 5
    // = 230. Red follows x and green follows y, so a flipped picture shows.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 8, y * 15, (x + y) * 5));
    ASSERT_TRUE(picture.save(dir.file("frame.bmp"), "BMP"));

    // Without -O the output takes the input's name; without -E the input stays.
    const Result result = bmp2png({"-X", "-9", dir.file("frame.bmp")});
    EXPECT_EQ(result.exitCode, 0) << result.errors.constData();
    EXPECT_TRUE(QFile::exists(dir.file("frame.bmp")));
    const QByteArray png = readBytes(dir.file("frame.png"));
    EXPECT_EQ(chunkData(png, "IHDR").at(9), 2); // colour type: RGB
    EXPECT_TRUE(chunkData(png, "tRNS").isEmpty());
    // QImage counts images of different formats as unequal, hence the conversion first.
    EXPECT_EQ(QImage(dir.file("frame.png")).convertToFormat(QImage::Format_RGB32), picture);
}

TEST(bmp2png, badInputGivesAMessageStatus1AndNoOutput)
{
    TempFolder dir;
    QImage small(8, 8, QImage::Format_Indexed8);
    small.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    small.fill(1);
    ASSERT_TRUE(small.save(dir.file("small.bmp"), "BMP"));
    const QByteArray bitmap = readBytes(dir.file("small.bmp"));
    testSupport::writeBytes(dir.file("text.bmp"), "this is not a bitmap\n");
    // 60 bytes hold the file and info headers (14 + 40) but end before the pixels.
    testSupport::writeBytes(dir.file("short.bmp"), bitmap.left(60));
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(dir.file("picture.bmp"), "PNG"));

    const struct {
        QStringList args;
        const char* what;
    } cases[] = {
        {{"-X", dir.file("text.bmp"), "-O", dir.file("out.png")}, "text"},
        {{"-X", dir.file("short.bmp"), "-O", dir.file("out.png")}, "truncated bitmap"},
        {{"-X", dir.file("picture.bmp"), "-O", dir.file("out.png")}, "a PNG named .bmp"},
        {{"-X", dir.file("missing.bmp"), "-O", dir.file("out.png")}, "missing file"},
        {{"-X", "-P", "9", dir.file("small.bmp"), "-O", dir.file("out.png")}, "index outside the table"},
        {{"-X", "-P", dir.file("small.bmp"), "-O", dir.file("out.png")}, "index missing"},
        {{"-X", "-Q", dir.file("small.bmp"), "-O", dir.file("out.png")}, "unknown option"},
        {{"-X", "-O", dir.file("out.png")}, "no input"},
    };
    // The cases share one output name, so a file left by one would fail those after it too.
    for (const auto& c : cases) {
        const Result result = bmp2png(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.what;
        EXPECT_TRUE(result.errors.startsWith("bmp2png: ")) << c.what << ": " << result.errors.constData();
        EXPECT_FALSE(QFile::exists(dir.file("out.png"))) << c.what;
    }
    EXPECT_TRUE(QFile::exists(dir.file("small.bmp")));
}

namespace {

// The bytes go out in the machine's own order. BMP fields are little-endian, so both helpers rely
// on a little-endian machine.
void putWord(QByteArray& bytes, uint16_t value) { bytes.append(reinterpret_cast<const char*>(&value), 2); }
void putLong(QByteArray& bytes, uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); }

// A bitmap file of 9 x 5 pixels, every pixel different, in the given depth: a table of tableSize
// entries up to 8 bits, masks (with an alpha mask) in a version 4 header for bit fields.
QByteArray patternBitmap(int bpp, int tableSize, bool bitFields, bool topDown)
{
    const int width = 9, height = 5;
    // Rows are padded to whole units of 4 bytes. Nine pixels leave padding at each depth used here
    // except 32 bits: 9 x 24 = 216 bits round up to 224, so 27 bytes of pixels take 28.
    const int stride = ((width * bpp + 31) & ~31) / 8;
    const uint32_t headerSize = bitFields ? 108 : 40;
    const uint32_t table = bpp <= 8 ? uint32_t(tableSize) * 4 : 0;
    // The pixels start after the 14-byte file header, the info header and the table: with 20
    // entries at 8 bits, 14 + 40 + 80 = 134.
    const uint32_t offset = 14 + headerSize + table;
    QByteArray bytes("BM");
    putLong(bytes, offset + uint32_t(stride * height));
    putLong(bytes, 0);
    putLong(bytes, offset);
    putLong(bytes, headerSize);
    putLong(bytes, uint32_t(width));
    // A negative height marks rows stored from the top down; the cast keeps its two's complement
    // bits.
    putLong(bytes, uint32_t(topDown ? -height : height));
    putWord(bytes, 1);
    putWord(bytes, uint16_t(bpp));
    putLong(bytes, bitFields ? 3 : 0);
    putLong(bytes, uint32_t(stride * height));
    putLong(bytes, 2835);
    putLong(bytes, 2835);
    putLong(bytes, bpp <= 8 ? uint32_t(tableSize) : 0);
    putLong(bytes, 0);
    if (bitFields) {
        if (bpp == 16) {
            putLong(bytes, 0xF800), putLong(bytes, 0x07E0), putLong(bytes, 0x001F), putLong(bytes, 0);
        } else {
            putLong(bytes, 0x00FF0000), putLong(bytes, 0x0000FF00), putLong(bytes, 0x000000FF), putLong(bytes, 0xFF000000);
        }
        // The 40 basic bytes and the four masks make up the first 56 of the 108.
        bytes.append(QByteArray(108 - 56, '\0')); // colour space, end points and gamma: none
    }
    // 37 is odd, so i * 37 modulo 256 differs for each i below 256. The lowest byte, blue, thus
    // keeps the entries distinct, which the comparison by colour in the test below needs.
    for (int i = 0; i < tableSize && bpp <= 8; ++i)
        putLong(bytes, uint32_t((i * 37) & 0xFF) | (uint32_t((i * 91) & 0xFF) << 8) | (uint32_t((i * 13) & 0xFF) << 16));
    for (int row = 0; row < height; ++row) {
        QByteArray line(stride, '\0');
        for (int x = 0; x < width; ++x) {
            // The product wraps at 32 bits and the shift leaves 25 of them, which scatters the
            // values of neighbouring pixels. Pixel 1 of row 0 gives 20737779, so index 3 in a
            // table of 16 and 19 in one of 20. At 1 bit the leftmost pixel takes the highest bit
            // of its byte, at 4 bits the high half; wider pixels are stored low byte first.
            const uint32_t v = uint32_t(row * width + x) * 2654435761u >> 7;
            if (bpp == 1)
                line[x / 8] = char(line[x / 8] | ((v & 1) << (7 - x % 8)));
            else if (bpp == 4)
                line[x / 2] = char(line[x / 2] | ((v % uint32_t(tableSize)) << (x % 2 ? 0 : 4)));
            else if (bpp == 8)
                line[x] = char(v % uint32_t(tableSize));
            else
                for (int b = 0; b < bpp / 8; ++b)
                    line[x * (bpp / 8) + b] = char(v >> (8 * b));
        }
        bytes += line;
    }
    return bytes;
}

}

TEST(bmp2png, everyDepthGivesThePictureQtReadsFromTheSameFile)
{
    TempFolder dir;
    const struct {
        int bpp, tableSize;
        bool bitFields, topDown;
    } cases[] = {
        {1, 2, false, false}, {4, 16, false, false}, {4, 7, false, true}, {8, 256, false, false}, {8, 20, false, true},
        {16, 0, false, false}, {16, 0, true, false}, {24, 0, false, false}, {24, 0, false, true}, {32, 0, false, false},
        {32, 0, true, false},
    };
    for (const auto& c : cases) {
        const QString what = QStringLiteral("%1 bits, table %2, fields %3, top-down %4")
                                 .arg(c.bpp).arg(c.tableSize).arg(c.bitFields).arg(c.topDown);
        testSupport::writeBytes(dir.file("in.bmp"), patternBitmap(c.bpp, c.tableSize, c.bitFields, c.topDown));
        const QImage expected(dir.file("in.bmp"), "BMP");
        ASSERT_FALSE(expected.isNull()) << qPrintable(what);
        const Result result = bmp2png({"-X", dir.file("in.bmp"), "-O", dir.file("out.png")});
        // out.png keeps its name from case to case; stopping here prevents the picture of an
        // earlier case from being compared.
        ASSERT_EQ(result.exitCode, 0) << qPrintable(what) << result.errors.constData();
        const QImage png(dir.file("out.png"), "PNG");
        ASSERT_EQ(png.size(), expected.size()) << qPrintable(what);
        EXPECT_EQ(png.format() == QImage::Format_Indexed8, c.bpp <= 8) << qPrintable(what);
        // Indices are compared through the colours: the palettes' entries all differ.
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) {
                ASSERT_EQ(png.pixel(x, y), expected.pixel(x, y)) << qPrintable(what) << " " << x << "," << y;
            }
    }
}
