/*
 * Feeds clsConfiguration, clsTextFile and clsBinaryFile with bytes that mutator makes from the
 * seeds and special characters of each test. One generator per test supplies both the bytes and
 * the choices made with them, such as the code page or the next read, so adding or moving a draw
 * changes what follows. The reads run inside returnsOrRaisesRunTimeError. The first two tests also
 * count successes, so a reader that refuses nearly everything does not pass.
 */
#include "core/clsBinaryFile.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsTextFile.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>
#include <random>

// Random and mutated settings texts, text files and binary files: every read returns or raises the
// run time's error, whatever the bytes. A crash, a hang or any other exception fails the test.
namespace {

class mutator {
public:
    explicit mutator(const QByteArray& special) : special_(special) {}

    // Gives 0 to n - 1, and 0 for n = 0, where the remainder would divide by zero.
    size_t below(size_t n) { return n ? static_cast<size_t>(random_() % n) : 0; }

    // Either bytes made from nothing (random, or drawn from the special characters) or a seed with
    // a few insertions, deletions, changed bytes, duplicated pieces and cuts.
    QByteArray next(int round, const std::vector<QByteArray>& seeds)
    {
        QByteArray bytes;
        // Rounds 0, 8 and 16 get fully random bytes, rounds 4, 12 and 20 special characters only;
        // the three rounds between change a seed.
        if (round % 4 == 0) {
            bytes.resize(static_cast<qsizetype>(below(300)));
            for (char& c : bytes)
                c = static_cast<char>(round % 8 == 0 ? random_() : special_[below(special_.size())]);
            return bytes;
        }
        bytes = seeds[below(seeds.size())];
        for (size_t edits = 1 + below(8); edits > 0; --edits) {
            // The position may equal the size, so an insertion can also append. There remove and
            // truncate change nothing, and case 2 needs its check because no byte exists to
            // overwrite.
            const qsizetype at = static_cast<qsizetype>(below(static_cast<size_t>(bytes.size()) + 1));
            switch (below(5)) {
            case 0: bytes.insert(at, special_[below(special_.size())]); break;
            case 1: bytes.remove(at, static_cast<qsizetype>(1 + below(6))); break;
            case 2:
                if (at < bytes.size())
                    bytes[at] = static_cast<char>(random_());
                break;
            case 3: bytes.insert(at, bytes.mid(static_cast<qsizetype>(below(bytes.size() + 1)), 1 + below(12))); break;
            default: bytes.truncate(at); break;
            }
        }
        return bytes;
    }

    uint32_t raw() { return random_(); }

private:
    QByteArray special_;
    // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random_{20261221};
};

// The bytes of a literal, NUL characters included.
template <size_t n> QByteArray bytesOf(const char (&literal)[n]) { return QByteArray(literal, n - 1); }

// Only clsError is caught; another exception passes on to the test framework, which reports a
// failure. After an error the rest of the callable is skipped, counters included.
template <class F> void returnsOrRaisesRunTimeError(F&& read)
{
    try {
        read();
    } catch (const clsError&) {
    }
}

} // namespace

TEST(untrustedInputFuzz, settingsTexts)
{
    const std::vector<QByteArray> seeds = {
        "n = 5;\r\ns = \"a\\\\b\";\r\nt = -1;\r\n\r\nblk\r\n{\r\n\tk = 1.5;\r\n}\r\n\r\n",
        "// settings\nwindowTop = 600; windowLeft = &H10; lastBrowseDir = \"/home/me/V\\065ideos\";\n"
        "/* a block */ project { title { name = \"x\\\"y\\n\"; size = 4,5; flag; } e = 1e3; }\n",
        "a { b { c { d = \"\\123\\0\\t\"; } } } z = -2147483648; y = 2147483647; x = .5;",
    };
    static const char specialChars[] = "{}=;\"\\/*\r\n\t &-.,eE0123456789H\xC3\xA9\xFF";
    mutator mutate(bytesOf(specialChars));
    int loaded = 0;
    for (int round = 0; round < 4000; ++round) {
        const QByteArray bytes = mutate.next(round, seeds);
        clsConfiguration cfg;
        returnsOrRaisesRunTimeError([&] {
            // fromUtf8 replaces invalid sequences, so lone surrogates cannot come from here; the
            // second loop builds its texts from code units instead.
            cfg.LoadText(QString::fromUtf8(bytes));
            ++loaded;
            // What was read writes out and reads back.
            clsConfiguration().LoadText(cfg.Text("\r\n", true));
        });
    }
    // Texts of any UTF-16 code units, lone surrogates included.
    for (int round = 0; round < 500; ++round) {
        QString text(static_cast<qsizetype>(mutate.below(200)), QChar());
        for (QChar& c : text)
            c = QChar(static_cast<char16_t>(mutate.raw()));
        clsConfiguration cfg;
        returnsOrRaisesRunTimeError([&] { cfg.LoadText(text); });
    }
    EXPECT_GT(loaded, 100);
}

TEST(untrustedInputFuzz, textFiles)
{
    // Literals are split where the next letter is a hex digit: unsplit, "\xFEA" would be read as
    // one escape.
    const std::vector<QByteArray> seeds = {
        bytesOf("\xFF\xFE" "A\0\r\0\n\0B\0"),
        bytesOf("\xFE\xFF\0a\0\n\0b"),
        "\xEF\xBB\xBF" "caf\xC3\xA9\r\nline two\r\n",
        "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0\n",
        "1\n00:00:01,000 --> 00:00:02,000\n\x82\xA0\x82\xA2\x1B$B\x30\x21\x1B(B\n",
    };
    static const char specialChars[] = "\r\n\xEF\xBB\xBF\xFF\xFE\x00\x80\xC0\xE0\xF0\xF8\x1B$B(+-a";
    // The set has a NUL in the middle, where a plain conversion to QByteArray would stop.
    mutator mutate(bytesOf(specialChars));
    // Code pages of every kind: the system's, UTF-8, single-byte, multi-byte, stateful, UTF-16 and
    // one without a converter.
    const int codePages[] = {0, -1, 65001, 1252, 1251, 932, 936, 949, 950, 874, 50220, 65000, 1200, 1201, 99999};
    testSupport::TempFolder folder;
    const QString path = folder.file("fuzz.txt");
    int opened = 0;
    for (int round = 0; round < 3000; ++round) {
        testSupport::writeBytes(path, mutate.next(round, seeds));
        clsTextFile file;
        returnsOrRaisesRunTimeError([&] {
            // Leaves only the lambda: a refused open is not counted and the next round goes on.
            if (!file.fileOpen(path, codePages[mutate.below(std::size(codePages))]))
                return;
            ++opened;
            int lines = 0;
            do {
                file.readLine();
                // A file here has fewer than 300 bytes, so this many lines means the end is never
                // reported.
                ASSERT_LT(++lines, 100000);
            } while (!file.fileEndReached());
            file.readAll();
        });
    }
    EXPECT_GT(opened, 1000);
}

TEST(untrustedInputFuzz, binaryFiles)
{
    const std::vector<QByteArray> seeds = {
        bytesOf("\x02\0\0\0A\0B\0\xFE\xFF\xFF\xFF\xFE\xFF\xFF\0\0\0\0\x03\0\0\0Z\0o\0\xEB\0"),
        bytesOf("\xFF\xFF\xFF\x7F" "abcd"),
        bytesOf("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8"),
    };
    static const char specialChars[] = "\x00\x01\x02\x7F\x80\xFE\xFF";
    mutator mutate(bytesOf(specialChars));
    testSupport::TempFolder folder;
    const QString path = folder.file("fuzz.bin");
    for (int round = 0; round < 3000; ++round) {
        testSupport::writeBytes(path, mutate.next(round, seeds));
        clsBinaryFile file;
        ASSERT_TRUE(file.fileOpen(path, false));
        // The steps share one open file, so each read starts in the state the last one left, even
        // after an error.
        for (int step = 0; step < 12; ++step) {
            returnsOrRaisesRunTimeError([&] {
                switch (mutate.below(7)) {
                case 0: file.readByte(); break;
                case 1: file.readInteger(); break;
                case 2: file.readLong(); break;
                case 3: file.readString(); break;
                // Lengths run from -8 to 71, so negative ones and ones beyond the data both occur;
                // a draw of 3 gives -5.
                case 4: file.readStringData(static_cast<int32_t>(mutate.below(80)) - 8); break;
                // Positions 0 to 63 can lie past the end of a short file.
                case 5: file.fileSeek(static_cast<qint64>(mutate.below(64))); break;
                default: file.fileLength(); break;
                }
            });
        }
    }
}
