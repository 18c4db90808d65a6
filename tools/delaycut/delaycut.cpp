// delaycut: moves an AC-3 stream in time by whole frames, to correct the delay of an audio track.
//
//   delaycut -start <ms> <file.ac3>
//
// Writes <folder of file>/<name without extension>_fixed.ac3: for a positive delay, the nearest
// whole number of frames to ms of silence comes first; for a negative one, as many frames are cut
// from the start. Everything else is the input's bytes, untouched. A frame lasts 1536 samples
// (32 ms at 48 kHz). The silent frame has the first frame's sample rate, bit rate, channel mode and
// LFE channel; ffmpeg (found beside this program, else on PATH) encodes it once from its anullsrc
// source and it is repeated.
//
// A file that is not AC-3, a cut that leaves nothing, or any failure to read, encode or write gets
// a message on standard error, exit status 1 and no output file.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* usage = "usage: delaycut -start <ms> <file.ac3>";

struct Failure {
    std::string message;
};

using Bytes = std::vector<uint8_t>;

// What the frame header says of one AC-3 frame (syncinfo and the start of the bit stream info).
struct FrameHeader {
    int sampleRate = 0;
    int bitRate = 0;     // kbit/s
    size_t size = 0;     // bytes
    int channelMode = 0; // acmod
    bool lfe = false;
};

constexpr int bitRates[19] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};
constexpr int sampleRates[3] = {48000, 44100, 32000};

// Reads the header of the frame at `at`; false when no valid AC-3 frame starts there.
bool readHeader(const Bytes& data, size_t at, FrameHeader& header)
{
    if (at + 8 > data.size() || data[at] != 0x0B || data[at + 1] != 0x77)
        return false;
    const int fscod = data[at + 4] >> 6;
    const int frmsizecod = data[at + 4] & 0x3F;
    const int bsid = data[at + 5] >> 3;
    if (fscod == 3 || frmsizecod >= 38 || bsid > 10) // bsid above 10 is E-AC-3, not AC-3
        return false;
    header.sampleRate = sampleRates[fscod];
    header.bitRate = bitRates[frmsizecod >> 1];
    // The frame size in 16-bit words: bit rate x 1536 samples / sample rate / 16, where 44.1 kHz
    // leaves a remainder that the odd size codes round up by one word.
    const long words = static_cast<long>(header.bitRate) * 1000 * 1536 / header.sampleRate / 16;
    header.size = 2 * static_cast<size_t>(words + (fscod == 1 ? (frmsizecod & 1) : 0));
    // acmod (3 bits) follows bsid (5) and bsmod (3); the optional mixing levels and the Dolby
    // surround mode come between acmod and lfeon, by channel mode.
    const uint32_t bits = (uint32_t(data[at + 6]) << 8) | data[at + 7];
    header.channelMode = static_cast<int>(bits >> 13);
    int skip = 0;
    if ((header.channelMode & 1) && header.channelMode != 1)
        skip += 2; // cmixlev
    if (header.channelMode & 4)
        skip += 2; // surmixlev
    if (header.channelMode == 2)
        skip += 2; // dsurmod
    header.lfe = (bits >> (12 - skip)) & 1;
    return true;
}

double frameMilliseconds(const FrameHeader& header)
{
    return 1536.0 * 1000.0 / header.sampleRate;
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure{"cannot open " + path};
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Failure{"cannot read " + path};
    return data;
}

// Reads the header of the frame at the stream's position, which stays where it was.
bool readHeader(std::ifstream& in, FrameHeader& header)
{
    Bytes bytes(8);
    const auto at = in.tellg();
    in.read(reinterpret_cast<char*>(bytes.data()), 8);
    const bool whole = in.gcount() == 8;
    in.clear();
    in.seekg(at);
    return whole && readHeader(bytes, 0, header);
}

// ffmpeg beside this program (the program folder's bin/), else the one on PATH.
std::string ffmpegPath()
{
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length > 0) {
        self.resize(static_cast<size_t>(length));
        const std::string beside = self.substr(0, self.rfind('/') + 1) + "ffmpeg";
        if (access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return "ffmpeg";
}

// ffmpeg's channel layout with this channel mode and LFE channel, in ffmpeg's native channel
// order (another order is a custom layout, which its resampler refuses).
std::string channelLayout(const FrameHeader& header)
{
    static const char* const layouts[8] = {nullptr, "FC", "FL+FR", "FL+FR+FC", "FL+FR+BC", "FL+FR+FC+BC", "FL+FR+SL+SR", "FL+FR+FC+SL+SR"};
    static const char* const withLfe[8] = {nullptr, "FC+LFE", "FL+FR+LFE", "FL+FR+FC+LFE", "FL+FR+LFE+BC", "FL+FR+FC+LFE+BC", "FL+FR+LFE+SL+SR", "FL+FR+FC+LFE+SL+SR"};
    const char* layout = (header.lfe ? withLfe : layouts)[header.channelMode];
    if (!layout)
        throw Failure{"a dual-mono AC-3 stream cannot be padded with silence"};
    return layout;
}

int runProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One silent frame with the header values of `like`, encoded by ffmpeg into a scratch file in
// `folder`.
Bytes silentFrame(const FrameHeader& like, const std::string& folder)
{
    const std::string layout = channelLayout(like);
    std::string scratch = folder + "delaycut_silence_XXXXXX";
    const int fd = mkstemp(scratch.data());
    if (fd < 0)
        throw Failure{"cannot create a scratch file in " + folder};
    close(fd);
    const int status = runProgram({ffmpegPath(), "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "anullsrc=r=" + std::to_string(like.sampleRate) + ":cl=" + layout, "-frames:a",
                                   "1", "-c:a", "ac3", "-b:a", std::to_string(like.bitRate) + "k", "-f", "ac3",
                                   scratch});
    Bytes encoded;
    try {
        encoded = readFile(scratch);
    } catch (const Failure&) {
    }
    std::remove(scratch.c_str());
    FrameHeader header;
    if (status != 0 || !readHeader(encoded, 0, header) || header.size > encoded.size() ||
        header.sampleRate != like.sampleRate || header.bitRate != like.bitRate ||
        header.channelMode != like.channelMode || header.lfe != like.lfe)
        throw Failure{"ffmpeg could not make a silent AC-3 frame (" + std::to_string(like.sampleRate) + " Hz, " +
                      layout + ", " + std::to_string(like.bitRate) + " kbit/s)"};
    encoded.resize(header.size);
    return encoded;
}

struct Options {
    long milliseconds = 0;
    std::string input;
};

Options parseOptions(int argc, char** argv)
{
    Options options;
    if (argc != 4 || std::strcmp(argv[1], "-start") != 0)
        throw Failure{usage};
    const char* text = argv[2];
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, options.milliseconds);
    if (error != std::errc() || stop != end)
        throw Failure{std::string("the delay must be a whole number of milliseconds, not ") + text + "\n" + usage};
    options.input = argv[3];
    return options;
}

std::string fixedName(const std::string& input)
{
    const size_t slash = input.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = input.rfind('.');
    const size_t baseEnd = dot == std::string::npos || dot < nameStart ? input.size() : dot;
    return input.substr(0, baseEnd) + "_fixed.ac3";
}

void fixDelay(const Options& options)
{
    std::ifstream in(options.input, std::ios::binary);
    if (!in)
        throw Failure{"cannot open " + options.input};
    FrameHeader first;
    if (!readHeader(in, first))
        throw Failure{options.input + " is not an AC-3 file"};
    const long frames = std::lround(std::nearbyint(std::labs(options.milliseconds) / frameMilliseconds(first)));
    Bytes head;
    if (options.milliseconds > 0 && frames > 0) {
        const size_t slash = options.input.rfind('/');
        const Bytes silence = silentFrame(first, slash == std::string::npos ? "./" : options.input.substr(0, slash + 1));
        for (long i = 0; i < frames; ++i)
            head.insert(head.end(), silence.begin(), silence.end());
    } else if (options.milliseconds < 0) {
        // Frame by frame, so that the cut ends on a frame boundary; one frame must be left.
        FrameHeader header;
        for (long i = 0; i <= frames; ++i) {
            if (!readHeader(in, header))
                throw Failure{"cutting " + std::to_string(frames) + " frames leaves nothing of " + options.input};
            if (i < frames)
                in.seekg(static_cast<std::streamoff>(header.size), std::ios::cur);
        }
    }
    const std::string output = fixedName(options.input);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::vector<char> block(1 << 20);
    while (out && in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        out.write(block.data(), in.gcount());
    }
    const bool readFailed = in.bad();
    out.close();
    if (readFailed || !out) {
        std::remove(output.c_str());
        throw Failure{"cannot write " + output};
    }
}

} // namespace

int main(int argc, char** argv)
{
    try {
        fixDelay(parseOptions(argc, argv));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "delaycut: %s\n", failure.message.c_str());
        return 1;
    }
    return 0;
}
