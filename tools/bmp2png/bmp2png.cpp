// bmp2png: converts a Windows bitmap into a PNG file.
//
//   bmp2png [-X] [-0 ... -9] [-P index] [-E] [-O output.png] input.bmp
//
// -X reads and writes files, never standard input and output (the only way this tool works).
// -0 to -9 choose the compression level (default 6). -P makes that palette entry transparent
// through a tRNS chunk; a true-colour bitmap has no palette and ignores it. -E deletes the input
// once the PNG file is written. -O names the output, which is otherwise the input with ".png".
// A palette bitmap (1, 4 or 8 bits) becomes a palette PNG with the same table and indices; 16, 24
// and 32-bit bitmaps become RGB, or RGBA when the bitmap names an alpha mask. Uncompressed and
// bit-field bitmaps are read; run-length compressed ones are refused. Any failure prints a message
// on standard error, exits with status 1 and leaves no output file.
//
// The subtitle stage runs this once for every subtitle entry, so it is plain C++ with zlib: a run
// costs a few milliseconds.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const usage = "usage: bmp2png [-X] [-0 ... -9] [-P index] [-E] [-O output.png] input.bmp";

struct Options {
    std::string input;
    std::string output;
    int level = 6;
    int transparentIndex = -1;
    bool deleteInput = false;
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "bmp2png: %s\n", message.c_str());
    std::exit(1);
}

bool wholeNumber(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoi(text);
    return true;
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&] {
            if (++i >= argc)
                fail(arg + " needs a value");
            return std::string(argv[i]);
        };
        if (arg == "-X") {
        } else if (arg == "-E") {
            options.deleteInput = true;
        } else if (arg == "-O") {
            options.output = value();
        } else if (arg == "-P") {
            if (!wholeNumber(value(), options.transparentIndex) || options.transparentIndex > 255)
                fail("-P needs a palette index from 0 to 255");
        } else if (arg.size() == 2 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9') {
            options.level = arg[1] - '0';
        } else if (arg.starts_with('-') || !options.input.empty()) {
            fail("unknown argument " + arg + "\n" + usage);
        } else {
            options.input = arg;
        }
    }
    if (options.input.empty())
        fail(std::string("no input file\n") + usage);
    if (options.output.empty()) {
        // The input's name with its last extension replaced.
        const size_t slash = options.input.rfind('/');
        const size_t dot = options.input.rfind('.');
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
        options.output = (hasExtension ? options.input.substr(0, dot) : options.input) + ".png";
    }
    return options;
}

std::vector<uint8_t> readFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        fail(fileName + ": " + std::strerror(errno));
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A picture as the PNG file takes it: rows top-down, one byte per index or per sample.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 1;                  // 1 palette index, 3 RGB, 4 RGBA
    std::vector<uint8_t> palette;      // RGB triples of the bitmap's table
    std::vector<uint8_t> pixels;       // height rows of width * channels bytes
};

class bitmapReader {
public:
    bitmapReader(const std::string& name, const std::vector<uint8_t>& bytes) : name_(name), bytes_(bytes) {}

    Picture read()
    {
        if (bytes_.size() < 26 || bytes_[0] != 'B' || bytes_[1] != 'M')
            refuse("not a BMP file");
        const uint32_t dataOffset = u32(10);
        const uint32_t headerSize = u32(14);
        int64_t width = 0, height = 0;
        uint32_t bpp = 0, compression = 0, tableCount = 0;
        uint32_t tableEntrySize = 4;
        if (headerSize == 12) {
            width = u16(18);
            height = int16_t(u16(20));
            if (u16(22) != 1)
                refuse("bad plane count");
            bpp = u16(24);
            tableEntrySize = 3;
        } else if (headerSize >= 40 && headerSize <= 124) {
            need(14 + uint64_t(headerSize));
            width = int32_t(u32(18));
            height = int32_t(u32(22));
            if (u16(26) != 1)
                refuse("bad plane count");
            bpp = u16(28);
            compression = u32(30);
            tableCount = u32(46);
        } else {
            refuse("unknown header size");
        }
        const bool topDown = height < 0;
        height = topDown ? -height : height;
        if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
            refuse("bad picture size");

        Picture picture;
        picture.width = uint32_t(width);
        picture.height = uint32_t(height);
        uint32_t masks[4] = {0, 0, 0, 0};
        if (compression == 3 && (bpp == 16 || bpp == 32)) {
            // The masks follow a 40-byte header, or are part of a longer one.
            need(14 + 40 + 12);
            for (int i = 0; i < 3; ++i)
                masks[i] = u32(54 + 4 * i);
            if (headerSize >= 56)
                masks[3] = u32(66);
        } else if (compression != 0) {
            refuse("compressed bitmaps are not supported");
        } else if (bpp == 16) {
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        } else if (bpp == 32) {
            masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        }
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            refuse("unsupported bits per pixel");

        if (bpp <= 8) {
            const uint32_t most = 1u << bpp;
            const uint32_t entries = tableCount == 0 || tableCount > most ? most : tableCount;
            const uint64_t tableAt = 14 + uint64_t(headerSize);
            // A table cut short by the pixel data keeps the entries before it.
            const uint64_t room = dataOffset > tableAt ? (dataOffset - tableAt) / tableEntrySize : 0;
            const uint32_t kept = uint32_t(std::min<uint64_t>(entries, room));
            need(tableAt + uint64_t(kept) * tableEntrySize);
            for (uint32_t i = 0; i < kept; ++i) {
                const uint8_t* entry = &bytes_[size_t(tableAt + uint64_t(i) * tableEntrySize)];
                picture.palette.insert(picture.palette.end(), {entry[2], entry[1], entry[0]});
            }
        } else {
            picture.channels = masks[3] != 0 ? 4 : 3;
        }

        const uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
        need(uint64_t(dataOffset) + stride * uint64_t(height));
        picture.pixels.resize(size_t(width) * size_t(height) * size_t(picture.channels));
        for (int64_t y = 0; y < height; ++y) {
            const uint8_t* row = &bytes_[size_t(dataOffset + stride * uint64_t(topDown ? y : height - 1 - y))];
            uint8_t* out = &picture.pixels[size_t(y) * size_t(width) * size_t(picture.channels)];
            for (int64_t x = 0; x < width; ++x)
                pixel(row, size_t(x), bpp, masks, out + size_t(x) * size_t(picture.channels));
        }
        return picture;
    }

private:
    [[noreturn]] void refuse(const std::string& why) const { fail(name_ + ": " + why); }

    void need(uint64_t size) const
    {
        if (size > bytes_.size())
            refuse("the file is cut short");
    }

    uint16_t u16(size_t at) const
    {
        need(at + 2);
        return uint16_t(bytes_[at] | (bytes_[at + 1] << 8));
    }

    uint32_t u32(size_t at) const
    {
        need(at + 4);
        return uint32_t(bytes_[at]) | (uint32_t(bytes_[at + 1]) << 8) | (uint32_t(bytes_[at + 2]) << 16) |
               (uint32_t(bytes_[at + 3]) << 24);
    }

    // The masked field as 8 bits, its top bits at the top as the platform reads them (a 5-bit
    // field of 31 is 248); 0 without a mask.
    static uint8_t field(uint32_t value, uint32_t mask)
    {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        int bits = 0;
        while (bits + shift < 32 && ((mask >> (shift + bits)) & 1))
            ++bits;
        const uint32_t v = (value & mask) >> shift;
        return uint8_t(bits <= 8 ? v << (8 - bits) : v >> (bits - 8));
    }

    static void pixel(const uint8_t* row, size_t x, uint32_t bpp, const uint32_t* masks, uint8_t* out)
    {
        switch (bpp) {
        case 1:
            out[0] = (row[x / 8] >> (7 - x % 8)) & 1;
            return;
        case 4:
            out[0] = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
            return;
        case 8:
            out[0] = row[x];
            return;
        case 24:
            out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
            return;
        default: {
            const uint8_t* p = row + x * (bpp / 8);
            const uint32_t value = bpp == 16 ? uint32_t(p[0] | (p[1] << 8))
                                             : uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
            for (int i = 0; i < (masks[3] ? 4 : 3); ++i)
                out[i] = field(value, masks[i]);
        }
        }
    }

    const std::string& name_;
    const std::vector<uint8_t>& bytes_;
};

void putBigEndian(std::string& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xFF);
}

void putChunk(std::string& png, const char* type, const std::string& data)
{
    putBigEndian(png, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    putBigEndian(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

std::string encodePng(const Picture& picture, int level, int transparentIndex)
{
    std::string header;
    putBigEndian(header, picture.width);
    putBigEndian(header, picture.height);
    header += char(8);                                                            // bits per sample
    header += char(picture.channels == 1 ? 3 : picture.channels == 4 ? 6 : 2);    // colour type
    header += std::string(3, '\0');                                               // deflate, adaptive filtering, no interlace

    const size_t rowBytes = size_t(picture.width) * size_t(picture.channels);
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * picture.height);
    for (uint32_t y = 0; y < picture.height; ++y) {
        raw.push_back(0); // filter type None
        const auto row = picture.pixels.begin() + ptrdiff_t(size_t(y) * rowBytes);
        raw.insert(raw.end(), row, row + ptrdiff_t(rowBytes));
    }

    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    if (picture.channels == 1) {
        // A bitmap whose pixels point past its table gets black entries up to the highest one
        // used, so that every reader accepts the file.
        const int highest = picture.pixels.empty() ? 0 : *std::max_element(picture.pixels.begin(), picture.pixels.end());
        const int colours = int(picture.palette.size() / 3);
        const int entries = std::max({colours, highest + 1, 1});
        std::string table(picture.palette.begin(), picture.palette.end());
        table.resize(size_t(entries) * 3, '\0');
        putChunk(png, "PLTE", table);
        if (transparentIndex >= 0) {
            if (transparentIndex >= entries)
                fail("palette index " + std::to_string(transparentIndex) + " is not in the bitmap's table of " +
                     std::to_string(entries) + " colours");
            std::string opacity(size_t(transparentIndex) + 1, char(0xFF));
            opacity[size_t(transparentIndex)] = '\0';
            putChunk(png, "tRNS", opacity);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), uLong(raw.size()), level) != Z_OK)
        fail("the picture could not be compressed");
    packed.resize(packedSize);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

// Writes the file beside its final name first, so that a failure leaves no partial output.
void writeFile(const std::string& fileName, const std::string& bytes)
{
    std::string temporary = fileName + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        fail(fileName + ": " + std::strerror(errno));
    // mkstemp makes the file readable by its owner only; give it the ordinary mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    const int error = written == bytes.size() ? 0 : errno;
    if (::close(fd) != 0 || error != 0 || std::rename(temporary.c_str(), fileName.c_str()) != 0) {
        const int reported = error ? error : errno;
        std::remove(temporary.c_str());
        fail(fileName + ": " + std::strerror(reported));
    }
}

}

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    const std::vector<uint8_t> bytes = readFile(options.input);
    const Picture picture = bitmapReader(options.input, bytes).read();
    writeFile(options.output, encodePng(picture, options.level, options.transparentIndex));
    if (options.deleteInput && std::remove(options.input.c_str()) != 0)
        std::fprintf(stderr, "bmp2png: %s: could not be deleted\n", options.input.c_str());
    return 0;
}
