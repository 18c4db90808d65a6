/*
 * Feeds 3000 generated subtitle files to clsSubFile and passes as long as the calls return or
 * throw clsError. A round builds its bytes either from scratch or by editing a fixture, writes
 * them to one reused temporary file, then opens, repairs and converts them with a fresh object.
 * The fixed seed repeats the same files in each run.
 */
#include "core/clsError.h"
#include "render/clsSubFile.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>
#include <random>

// Random and mutated files through the probes, the parsers and the repairs: every read returns,
// whatever the bytes. Errors of the run time (an overflowing frame conversion) are a return too.
TEST(clsSubFileFuzz, everyInputReturns)
{
    const char* fixtures[] = {"subrip.srt", "substation.ssa", "microdvd.sub", "subviewer.sub"};
    std::vector<QByteArray> seeds;
    for (const char* name : fixtures)
        seeds.push_back(testSupport::readBytes(testSupport::sourceDir() + "tests/render/fixtures/" + name));
    // Characters the parsers split and test on.
    static const char specialChars[] = "{}<>\\:,.|[]; \r\n0123456789-\xEF\xBB\xBF\xFF\xFE\x00";
    // The last byte written is a zero of its own; the minus 1 drops just the literal's terminator.
    const QByteArray special(specialChars, sizeof specialChars - 1);

    std::mt19937 random(20240601);
    const auto below = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
    testSupport::TempFolder folder;
    const QString path = folder.file("fuzz.sub");
    int recognised = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        if (round % 4 == 0) {
            bytes.resize(static_cast<qsizetype>(below(400)));
            for (char& c : bytes)
                c = static_cast<char>(round % 8 == 0 ? random() : special[below(special.size())]);
        } else {
            bytes = seeds[below(seeds.size())];
            for (size_t edits = 1 + below(8); edits > 0; --edits) {
                // The position may equal the size, so an insert can append and an emptied file
                // still has position 0; the overwrite below has to check for it.
                const qsizetype at = static_cast<qsizetype>(below(static_cast<size_t>(bytes.size()) + 1));
                switch (below(4)) {
                case 0: bytes.insert(at, special[below(special.size())]); break;
                case 1: bytes.remove(at, 1 + below(6)); break;
                case 2:
                    if (at < bytes.size())
                        bytes[at] = static_cast<char>(random());
                    break;
                default: bytes.truncate(at); break;
                }
            }
        }
        testSupport::writeBytes(path, bytes);
        clsSubFile sub;
        try {
            const int32_t codePage = round % 3 == 0 ? 1251 : -1;
            if (sub.openFrom(path, codePage))
                ++recognised;
            sub.fixOverlaps(false);
            sub.fixShorts(true);
            if (sub.FPS() != 0) {
                sub.convertToFPS(29.97f);
                sub.convertFramesToTime();
            }
        } catch (const clsError&) {
        }
    }
    // Without this the test would also pass if openFrom refused every file.
    EXPECT_GT(recognised, 0);
}
