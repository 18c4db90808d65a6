// bmp2png: converts a Windows bitmap into a PNG file.
//
//   bmp2png [-X] [-0 ... -9] [-P index] [-E] [-O output.png] input.bmp
//
// -X reads and writes files, never standard input and output (the only way this tool works).
// -0 to -9 choose the compression level (default 6). -P makes that palette entry transparent
// through a tRNS chunk; a true-colour bitmap has no palette and ignores it. -E deletes the input
// once the PNG file is written. -O names the output, which is otherwise the input with ".png".
// A palette bitmap becomes a palette PNG with the same table; 24-bit and 32-bit bitmaps become
// RGB (RGBA when the bitmap carries alpha). Any failure prints a message on standard error, exits
// with status 1 and leaves no output file.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

struct Options {
    QString input;
    QString output;
    int level = 6;
    int transparentIndex = -1;
    bool deleteInput = false;
};

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "bmp2png: %s\n", message.toLocal8Bit().constData());
    std::exit(1);
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        const auto value = [&] {
            if (++i >= argc)
                fail(QStringLiteral("%1 needs a value").arg(arg));
            return QFile::decodeName(argv[i]);
        };
        if (arg == u"-X") {
        } else if (arg == u"-E") {
            options.deleteInput = true;
        } else if (arg == u"-O") {
            options.output = value();
        } else if (arg == u"-P") {
            bool ok = false;
            options.transparentIndex = value().toInt(&ok);
            if (!ok || options.transparentIndex < 0 || options.transparentIndex > 255)
                fail(QStringLiteral("-P needs a palette index from 0 to 255"));
        } else if (arg.size() == 2 && arg[0] == u'-' && arg[1].isDigit()) {
            options.level = arg[1].digitValue();
        } else if (arg.startsWith(u'-') || !options.input.isEmpty()) {
            fail(QStringLiteral("unknown argument %1\n"
                                "usage: bmp2png [-X] [-0 ... -9] [-P index] [-E] [-O output.png] input.bmp")
                     .arg(arg));
        } else {
            options.input = arg;
        }
    }
    if (options.input.isEmpty())
        fail(QStringLiteral("no input file\nusage: bmp2png [-X] [-0 ... -9] [-P index] [-E] [-O output.png] input.bmp"));
    if (options.output.isEmpty()) {
        const QFileInfo info(options.input);
        options.output = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".png");
    }
    return options;
}

uint32_t crc32(const QByteArray& bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(uint32_t value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(static_cast<uint32_t>(data.size())) + typed + bigEndian(crc32(typed));
}

QByteArray encodePng(const QImage& image, int level, int transparentIndex)
{
    const bool palette = image.format() == QImage::Format_Indexed8;
    const bool alpha = !palette && image.hasAlphaChannel();
    const QImage pixels = palette ? image : image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int bytesPerPixel = palette ? 1 : alpha ? 4 : 3;
    const auto rowBytes = static_cast<qsizetype>(pixels.width()) * bytesPerPixel;

    QByteArray header = bigEndian(static_cast<uint32_t>(pixels.width())) + bigEndian(static_cast<uint32_t>(pixels.height()));
    header += char(8);                                  // bits per sample
    header += char(palette ? 3 : alpha ? 6 : 2);        // colour type
    header += QByteArray(3, '\0');                      // deflate, adaptive filtering, no interlace

    QByteArray raw;
    raw.reserve((rowBytes + 1) * pixels.height());
    int highestIndex = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const char*>(pixels.constScanLine(y));
        raw += '\0'; // filter type None
        raw.append(row, rowBytes);
        if (palette)
            for (qsizetype x = 0; x < rowBytes; ++x)
                highestIndex = std::max(highestIndex, int(static_cast<uint8_t>(row[x])));
    }

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    if (palette) {
        // A bitmap whose pixels point past its table gets black entries up to the highest one
        // used, so that every reader accepts the file.
        const int entries = std::max({int(image.colorCount()), highestIndex + 1, 1});
        QByteArray table;
        for (int i = 0; i < entries; ++i) {
            const QRgb colour = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
            table += char(qRed(colour));
            table += char(qGreen(colour));
            table += char(qBlue(colour));
        }
        png += chunk("PLTE", table);
        if (transparentIndex >= 0) {
            if (transparentIndex >= entries)
                fail(QStringLiteral("palette index %1 is not in the bitmap's table of %2 colours").arg(transparentIndex).arg(entries));
            QByteArray opacity(transparentIndex + 1, char(0xFF));
            opacity[transparentIndex] = '\0';
            png += chunk("tRNS", opacity);
        }
    }
    png += chunk("IDAT", qCompress(raw, level).mid(4)); // qCompress puts the length before the zlib stream
    png += chunk("IEND", {});
    return png;
}

}

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);

    QImageReader reader(options.input, "bmp");
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        fail(options.input + QStringLiteral(": ") + reader.errorString());
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_Indexed8);

    const QByteArray png = encodePng(image, options.level, options.transparentIndex);
    QSaveFile output(options.output);
    if (!output.open(QIODevice::WriteOnly) || output.write(png) != png.size() || !output.commit())
        fail(options.output + QStringLiteral(": ") + output.errorString());

    if (options.deleteInput && !QFile::remove(options.input))
        std::fprintf(stderr, "bmp2png: %s: could not be deleted\n", options.input.toLocal8Bit().constData());
    return 0;
}
