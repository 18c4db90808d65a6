/*
 * Pictures are read through Qt's reader, while BMP files are written byte by byte from a buffer
 * built whole before the file is created. The three functions report failure differently:
 * LoadPicture throws, loadBitmapFile returns a null image and SavePicture returns false.
 * loadBitmapFile yields only the two formats SavePicture accepts; a LoadPicture result keeps
 * whatever format the reader chose, so it may need converting before it can be saved.
 */
#include "render/modPicture.h"
#include "core/clsError.h"
#include "core/modUtilTools.h"
#include "render/gdiDrawing.h"
#include "render/modGDI.h"
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace modPicture {

namespace {

constexpr long invalidPicture = 481;

// Low byte first on every host, as BMP headers need: putLong of 1078 appends 36 04 00 00 (hex).
void putWord(QByteArray& bytes, uint16_t value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

void putLong(QByteArray& bytes, uint32_t value)
{
    putWord(bytes, static_cast<uint16_t>(value & 0xFFFF));
    putWord(bytes, static_cast<uint16_t>(value >> 16));
}

} // namespace

QImage LoadPicture(const QString& fileName)
{
    // A folder is no file either, so its path also raises 53.
    if (!QFileInfo(fileName).isFile())
        throw runTimeError(vbErrors::fileNotFound);
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw clsError(invalidPicture, appProjectName, QStringLiteral("Invalid picture"));
    return picture;
}

QImage loadBitmapFile(const QString& fileName)
{
    // Naming the format and turning content detection off leaves only the BMP reader to try, so a
    // JPEG named .bmp comes back null.
    QImageReader reader(fileName, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB ||
        image.format() == QImage::Format_Indexed8) {
        image = image.convertToFormat(QImage::Format_Indexed8);
        // Set after the conversion, so that every possible index byte has an entry, even in a
        // picture that came with two colours.
        image.setColorTable(gdiDrawing::fullTable(image));
        return image;
    }
    // The colour bits stay as the file has them; a fourth byte is no transparency here.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    // Relabels the pixels without converting them; RGB32 expects the top byte to be 255, which the
    // loop has just ensured.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

bool SavePicture(const QImage& picture, const QString& fileName)
{
    const bool indexed = picture.format() == QImage::Format_Indexed8;
    if (picture.isNull() || (!indexed && picture.format() != QImage::Format_RGB32))
        return false;
    const int16_t bpp = indexed ? 8 : 32;
    const uint32_t stride = static_cast<uint32_t>(modGDI::getStride(picture.width(), bpp));
    const uint32_t tableSize = indexed ? modGDI::paletteEntries * modGDI::paletteEntrySize : 0;
    // Pixels start at 54 in a 32-bit file and at 54 + 1024 = 1078 in an 8-bit one.
    const uint32_t offset = 14 + 40 + tableSize;
    const uint32_t imageSize = stride * static_cast<uint32_t>(picture.height());

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(offset + imageSize));
    bytes.append("BM");
    putLong(bytes, offset + imageSize);
    putLong(bytes, 0);
    putLong(bytes, offset);
    putLong(bytes, 40);
    putLong(bytes, static_cast<uint32_t>(picture.width()));
    putLong(bytes, static_cast<uint32_t>(picture.height())); // positive: bottom-up rows
    putWord(bytes, 1);
    putWord(bytes, static_cast<uint16_t>(bpp));
    putLong(bytes, 0); // no compression
    putLong(bytes, imageSize);
    putLong(bytes, 0);
    putLong(bytes, 0);
    putLong(bytes, indexed ? modGDI::paletteEntries : 0);
    putLong(bytes, 0);
    if (indexed) {
        for (QRgb entry : gdiDrawing::fullTable(picture)) {
            bytes.append(static_cast<char>(qBlue(entry)));
            bytes.append(static_cast<char>(qGreen(entry)));
            bytes.append(static_cast<char>(qRed(entry)));
            bytes.append('\0');
        }
    }
    // Only real pixels are copied, since the bytes QImage pads a row with are not defined; zeros
    // fill the rest. An 8-bit row of 5 pixels gets 3 zeros to reach its stride of 8.
    const qsizetype used = static_cast<qsizetype>(picture.width()) * (bpp / 8);
    for (int y = picture.height() - 1; y >= 0; --y) {
        bytes.append(reinterpret_cast<const char*>(picture.constScanLine(y)), used);
        bytes.append(static_cast<qsizetype>(stride) - used, '\0');
    }

    QFile file(fileName);
    // A short write counts as failure too.
    return modUtil::createNew(file) && file.write(bytes) == bytes.size();
}

}
