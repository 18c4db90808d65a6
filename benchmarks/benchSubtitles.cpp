// Subtitle bitmaps: a feature film's subtitle track (1,500 entries of two lines) rendered with the
// default style for a PAL title, each phase of a block timed apart, and the 1,500 runs of bmp2png
// that the subtitle stage makes next.
#include "benchmark.h"
#include "core/clsConfiguration.h"
#include "core/modUtilTools.h"
#include "model/clsProject.h"
#include "model/clsSource.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "model/clsVideo.h"
#include "platform/pixelOps.h"
#include "render/clsSubFile.h"
#include "render/gdiDrawing.h"
#include "render/modPicture.h"
#include "render/modRenderSub.h"
#include <QFile>

namespace benchmark {

namespace {

// Entries start 4 s apart, so 1,500 of them span 6,000 s: the last runs from 01:39:57,000 to
// 01:40:00,000, inside the title's 7,200 s.
constexpr int entryCount = 1500;

// A PAL title of one 720 x 576 video, from a saved source record: nothing is analysed.
std::shared_ptr<clsTitle> palTitle()
{
    // The literals choose the type each Variant stores: 25.0f becomes a Single, where 25.0 would
    // become a Double. Add raises an error for a repeated key, so a field can be given just once.
    auto stream = Dictionary::create();
    stream->Add("Type", int32_t{2});
    stream->Add("Index", int32_t{0});
    stream->Add("Compression", QStringLiteral("mpeg2video"));
    stream->Add("FPS", 25.0f);
    stream->Add("Width", int32_t{720});
    stream->Add("Height", int32_t{576});
    stream->Add("pixelAR", 1.0f);
    auto record = Dictionary::create();
    record->Add("fileName", QStringLiteral("/media/film.mpg"));
    record->Add("Duration", 7200.0f);
    record->Add("Stream0", stream);
    auto source = std::make_shared<clsSource>();
    source->unSerialize(record);
    auto video = std::make_shared<clsVideo>();
    video->openFrom(source, 0);
    auto title = std::make_shared<clsTitle>();
    title->Videos.Add(video);
    return title;
}

// SubRip time with zero-padded fields: 3,661,005 ms gives 01:01:01,005. Each division drops the
// smaller units and each remainder drops the larger ones; hours are not wrapped.
QString timeText(int ms)
{
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QChar('0'))
        .arg(ms / 60000 % 60, 2, 10, QChar('0'))
        .arg(ms / 1000 % 60, 2, 10, QChar('0'))
        .arg(ms % 1000, 3, 10, QChar('0'));
}

// Two lines of about 40 characters each, different for every entry.
void writeFilm(const QString& fileName)
{
    static const char* const words[] = {"the", "harbour", "lights", "were", "already", "out", "when", "she",
                                        "finally", "came", "back", "with", "nothing", "but", "a", "letter",
                                        "and", "an", "old", "map", "of", "Brittany", "folded", "twice"};
    QByteArray srt;
    // A fixed seed gives the same words on every run, so the figures of two runs can be compared.
    unsigned seed = 7;
    // seed is captured by reference, so each call continues the sequence instead of repeating the
    // same line.
    const auto line = [&] {
        QString text;
        // The test comes before a word is added, so a line ends with 36 to 44 characters: at most
        // 35, a blank and the eight letters of the longest word.
        while (text.size() < 36) {
            // Unsigned arithmetic wraps at 32 bits by definition. The word is picked from bits 16
            // and up because the low bits of such a generator repeat after very few steps.
            seed = seed * 1103515245u + 12345u;
            text += (text.isEmpty() ? "" : " ") + QString::fromLatin1(words[(seed >> 16) % std::size(words)]);
        }
        return text;
    };
    for (int i = 0; i < entryCount; ++i) {
        // Entry 0 shows from 1 s to 4 s and entry 1 starts at 5 s, so neighbours never overlap.
        const int start = 1000 + i * 4000;
        // The number fills %1 first; the four-text arg then fills %2 to %5 in a single pass. The
        // blank line at the end closes the SubRip entry.
        srt += QStringLiteral("%1\r\n%2 --> %3\r\n%4\r\n%5\r\n\r\n")
                   .arg(i + 1)
                   .arg(timeText(start), timeText(start + 3000), line(), line())
                   .toUtf8();
    }
    // The local QFile is flushed and closed when the function returns, so the file is complete
    // before it is read back.
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    file.write(srt);
}

} // namespace

// The steps depend on each other: the written film is read, its blocks are rendered to numbered
// BMP files, and those files are the input of the PNG conversion at the end. The phase timing in
// between repeats the drawing on its own bitmaps.
void subtitles(const QString& folder)
{
    configuration = std::make_unique<clsConfiguration>();
    project = std::make_unique<clsProject>();
    const auto title = palTitle();
    clsSubtitle subtitle; // Verdana 26 bold, outline 2, anti-aliased, margins 40, bottom centre
    std::printf("Subtitle bitmaps: %d entries of two lines, %s %d bold, outline %d, 720 x 576\n", entryCount,
                qPrintable(subtitle.Font), subtitle.fontSize, subtitle.Outline);

    writeFilm(folder + "film.srt");
    // Started after the film is written, so only reading and parsing it are timed.
    stopwatch clock;
    clsSubFile film;
    // 65001 is the UTF-8 code page, matching the toUtf8 call that wrote the file.
    film.openFrom(folder + "film.srt", 65001);
    report("reading the SubRip file", clock.seconds());

    clock.restart();
    modRenderSub::renderSubFile(film, *title, subtitle, folder + "spu0_0_", nullptr);
    const double total = clock.seconds();
    // The goal of 2 s for 1,500 entries allows about 1.33 ms per block.
    report("renderSubFile", total, 2.0);
    std::printf("  %-34s %8.3f ms\n", "per block", total * 1000 / entryCount);

    // The phases of a block, each over every block, in the order renderBlock takes them.
    modRenderSub::initializeRender(subtitle);
    // Sums over all blocks. The font, colours and palette are set up once before the loop, so
    // their cost is in none of the four figures.
    double text = 0, matching = 0, outline = 0, saving = 0;
    for (int i = 0; i < film.blockCount(); ++i) {
        const QString& words = film.getBlock(i).Text;
        // Every phase restarts the clock and adds its own time. The two images are destroyed at
        // the end of an iteration, before this restart, so their release is not counted and the
        // phases need not add up to the renderSubFile total.
        clock.restart();
        clsGDIImage scratch;
        const int32_t w = scratch.getTextWidth(modRenderSub::renderFont.get(), words) + 4;
        const int32_t h = scratch.getTextHeight(modRenderSub::renderFont.get(), words) + 4;
        // The 4 spare pixels are already in w and h; adding the lowest bit rounds each up to an
        // even number. A text 301 wide gives 305, then 306.
        scratch.createNew(w + (w & 1), h + (h & 1), 32, nullptr, 0);
        // The whole image gets the outline colour before the text is drawn over it.
        scratch.renderBox(0, 0, scratch.Width(), scratch.Height(), modRenderSub::renderOutlineColor);
        scratch.renderText(modRenderSub::renderFont.get(), words, 0, 0, scratch.Width(), scratch.Height(),
                           modRenderSub::renderTextColor, 5, 0, 0);
        text += clock.seconds();
        clock.restart();
        clsGDIImage bitmap;
        // Same size as the scratch image, but one byte per pixel with the subtitle palette, so the
        // colours can be matched pixel by pixel.
        bitmap.createNew(scratch.Width(), scratch.Height(), 8, modRenderSub::renderPalette.data(), 0);
        gdiDrawing::matchColors(*bitmap.Handle(), scratch.hDC(), 4);
        matching += clock.seconds();
        clock.restart();
        // The replacement has to come before the outline, which is drawn on the changed indices.
        // Both count as the outline phase.
        bitmap.colorReplace(3, 0);
        bitmap.renderOutline(subtitle.Outline, 1, 0, 3);
        outline += clock.seconds();
        clock.restart();
        // Each block overwrites the same file, which leaves the numbered files of renderSubFile
        // untouched for the conversion below.
        modPicture::SavePicture(bitmap.getPicture(), folder + "phase.bmp");
        saving += clock.seconds();
    }
    // Only after the loop, since every block uses the shared font and palette.
    modRenderSub::releaseRender();
    report("  measuring and drawing the text", text);
    report("  matching to the four colours", matching);
    report("  the outline", outline);
    report("  saving the BMP file", saving);

    clock.restart();
    int converted = 0;
    for (int i = 0; i < film.blockCount(); ++i) {
        // The same prefix that renderSubFile was given, followed by the block's index from 0.
        const QString base = folder + "spu0_0_" + QString::number(i);
        converted += modUtil::convertBmpToPng(base + ".bmp", base + ".png", 0, false);
    }
    // Read once, so the total and the time per run come from the same measurement. A failed run
    // still adds its time but lowers the converted count.
    const double conversions = clock.seconds();
    report("bmp2png, every entry", conversions);
    std::printf("  %-34s %8.3f ms (%d of %d converted)\n", "per run", conversions * 1000 / entryCount, converted,
                entryCount);
    project.reset();
    configuration.reset();
}

}
