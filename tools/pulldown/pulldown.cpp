// pulldown: flags a 23.976 frames-per-second MPEG-2 video elementary stream for 2:3 pulldown, so
// that it plays as 29.97 frames-per-second NTSC video (soft telecine).
//
//   pulldown <input.m2v> <output.m2v> [<first picture>]
//
// Every sequence header gets frame rate code 4 (29.97), every sequence extension a progressive
// sequence flag of 0, and every picture coding extension (of a progressive frame) chroma_420_type 1
// and the top-field-first / repeat-first-field pair of the 2:3 cadence, chosen by the picture's
// place in display order: (1,1), (0,0), (0,1), (1,0), over and over, so four film frames show ten
// fields. The first picture's place is 0, or <first picture> when given: the number of pictures
// that play before this stream in its title, so that the cadence of a stream joined after others
// runs on where theirs ended and the field order never breaks at the join. All other bytes are
// kept, so the output has the input's size.
//
// Progress goes to standard output as "Frame = N" and a carriage return every 100 pictures and
// once at the end. A stream that is not 23.976 frames per second of progressive frame pictures,
// or that cannot be read or written, gets a message on standard error, exit status 1 and no
// output file.
#include <climits>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* usage = "usage: pulldown <input.m2v> <output.m2v> [<first picture>]";

struct Failure {
    std::string message;
};

// The pulldown cadence by display index modulo 4: top field first, repeat first field.
constexpr bool cadenceTopFirst[4] = {true, false, false, true};
constexpr bool cadenceRepeat[4] = {true, false, true, false};

class Flagger {
public:
    explicit Flagger(long firstPicture) : gopBase_(firstPicture) {}

    // Looks at one start code whose first byte (00) is at p, with at least `available` bytes from
    // there on, and rewrites its flags in place.
    void startCode(uint8_t* p, size_t available)
    {
        const uint8_t code = p[3];
        if (code == 0xB3) {
            need(available, 8, "sequence header");
            if ((p[7] & 0x0F) != 1)
                throw Failure{"the stream is not 23.976 frames per second (frame rate code " +
                              std::to_string(p[7] & 0x0F) + ")"};
            p[7] = static_cast<uint8_t>((p[7] & 0xF0) | 4);
            sawSequence_ = true;
        } else if (code == 0xB8) {
            gopBase_ += picturesInGop_;
            picturesInGop_ = 0;
        } else if (code == 0x00) {
            need(available, 6, "picture header");
            if (!sawSequence_)
                throw Failure{"a picture comes before the first sequence header"};
            if (!sequenceExtension_)
                throw Failure{"the stream is not MPEG-2 video (no sequence extension)"};
            checkPreviousPictureFlagged();
            temporalReference_ = (p[4] << 2) | (p[5] >> 6);
            ++picturesInGop_;
            ++pictures_;
            pictureOpen_ = true;
        } else if (code == 0xB5) {
            need(available, 5, "extension");
            const int id = p[4] >> 4;
            if (id == 1) {
                need(available, 10, "sequence extension");
                if (p[9] & 0x7F) // frame_rate_extension_n and _d scale the coded rate
                    throw Failure{"the stream is not 23.976 frames per second (a frame rate extension)"};
                p[5] &= ~0x08; // progressive_sequence
                sequenceExtension_ = true;
            } else if (id == 8 && pictureOpen_) {
                need(available, 9, "picture coding extension");
                if ((p[6] & 0x03) != 3)
                    throw Failure{"the stream holds field pictures"};
                if (!(p[8] & 0x80))
                    throw Failure{"the stream holds interlaced pictures"};
                const int phase = static_cast<int>((gopBase_ + temporalReference_) % 4);
                uint8_t flags = p[7] & ~(0x80 | 0x02);
                if (cadenceTopFirst[phase])
                    flags |= 0x80;
                if (cadenceRepeat[phase])
                    flags |= 0x02;
                p[7] = flags | 0x01; // chroma_420_type follows progressive_frame
                pictureOpen_ = false;
                if (pictures_ % 100 == 0)
                    progress();
            }
        }
    }

    void finish()
    {
        checkPreviousPictureFlagged();
        if (pictures_ == 0)
            throw Failure{"the file holds no MPEG-2 video pictures"};
        progress();
    }

private:
    static void need(size_t available, size_t size, const char* what)
    {
        if (available < size)
            throw Failure{std::string("the stream ends inside a ") + what};
    }

    // Every MPEG-2 picture carries the coding extension that holds the flags.
    void checkPreviousPictureFlagged() const
    {
        if (pictureOpen_)
            throw Failure{"a picture has no coding extension"};
    }

    void progress() const
    {
        std::printf("Frame = %ld\r", pictures_);
        std::fflush(stdout);
    }

    bool sawSequence_ = false;
    bool sequenceExtension_ = false;
    bool pictureOpen_ = false;
    long gopBase_ = 0;
    long picturesInGop_ = 0;
    long pictures_ = 0;
    long temporalReference_ = 0;
};

// The largest number of bytes of a start code that the flagger reads: a start code is held back
// until this many bytes of it are in the buffer, so one that straddles two blocks is seen whole.
constexpr size_t headerBytes = 12;
constexpr size_t blockSize = 1 << 20;

void flag(std::FILE* in, std::FILE* out, long firstPicture)
{
    Flagger flagger(firstPicture);
    std::vector<uint8_t> buffer;
    bool atEnd = false;
    while (!atEnd) {
        const size_t kept = buffer.size();
        buffer.resize(kept + blockSize);
        const size_t got = std::fread(buffer.data() + kept, 1, blockSize, in);
        buffer.resize(kept + got);
        if (got < blockSize) {
            if (std::ferror(in))
                throw Failure{"cannot read the input file"};
            atEnd = true;
        }
        // A start code is looked at once its first four bytes and, before the end of the file,
        // headerBytes of it are in the buffer; whatever starts at i or later waits for more.
        size_t i = 0;
        while (i + 3 < buffer.size()) {
            if (buffer[i] == 0 && buffer[i + 1] == 0 && buffer[i + 2] == 1) {
                const size_t available = buffer.size() - i;
                if (available < headerBytes && !atEnd)
                    break;
                flagger.startCode(buffer.data() + i, available);
                i += 4;
            } else {
                ++i;
            }
        }
        const size_t done = atEnd ? buffer.size() : i;
        if (std::fwrite(buffer.data(), 1, done, out) != done)
            throw Failure{"cannot write the output file"};
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(done));
    }
    flagger.finish();
}

// A place in display order: digits only, within a long.
bool readPicture(const char* text, long& picture)
{
    picture = 0;
    if (!*text)
        return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9' || picture > (LONG_MAX - 9) / 10)
            return false;
        picture = picture * 10 + (*text - '0');
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long firstPicture = 0;
    if ((argc != 3 && argc != 4) || (argc == 4 && !readPicture(argv[3], firstPicture))) {
        std::fprintf(stderr, "%s\n", usage);
        return 1;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "pulldown: cannot open %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "pulldown: cannot create %s\n", argv[2]);
        std::fclose(in);
        return 1;
    }
    try {
        flag(in, out, firstPicture);
    } catch (const Failure& failure) {
        std::fclose(in);
        std::fclose(out);
        std::remove(argv[2]);
        std::fprintf(stderr, "\npulldown: %s\n", failure.message.c_str());
        return 1;
    }
    std::fclose(in);
    if (std::fclose(out) != 0) {
        std::remove(argv[2]);
        std::fprintf(stderr, "\npulldown: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
