/*
 * Keeps a DVD title's lists and settings, fills them from an analysed source or a saved record,
 * and works out the encoding target from them. scanFile passes a source's streams to addVideo and
 * addTrack, which append an item only once it has accepted its stream. Serialize and unSerialize
 * share one set of key names, and whatever cannot be restored is reported to the project by
 * position. setThumbTimeIndex, addSub and encodeInfo read item 0 of Videos unchecked, so a video
 * has to be in the list before they are called.
 */
#include "model/clsTitle.h"
#include "core/modConvert.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "model/modModel.h"
#include "model/modSettings.h"
#include <functional>

namespace {

constexpr double filmRate = 23.976;
constexpr double ntscRate = 29.97;

// Sets Format, FPS, Height, GOP and Pulldown for a target format (0 PAL, 1 NTSC, 2 NTSC film) and
// rate. A 23.976 target is always flagged for pulldown: without the flags it is no DVD-Video.
void addTarget(Dictionary& info, int32_t format, double rate)
{
    info.Add(QStringLiteral("Format"), format);
    // PAL ignores the rate argument and stores 25 as a whole number; the other formats store the
    // rate as a double.
    if (format == 0)
        info.Add(QStringLiteral("FPS"), int16_t(25));
    else
        info.Add(QStringLiteral("FPS"), rate);
    info.Add(QStringLiteral("Height"), int16_t(format == 0 ? 576 : 480));
    info.Add(QStringLiteral("GOP"), int32_t(format == 0 ? 12 : 15));
    // The exact comparison of doubles holds because callers pass the filmRate constant itself, not
    // a rate read from a stream.
    info.Add(QStringLiteral("Pulldown"), int16_t(format != 0 && rate == filmRate ? 1 : 0));
}

// A nested block of records under key + position.
std::shared_ptr<Dictionary> blockOf(const QString& key, int32_t count, const auto& recordAt)
{
    auto block = Dictionary::create();
    // Keys count from 0 ("Video0", "Video1"), while readBlock reports positions from 1.
    for (int32_t i = 0; i < count; ++i)
        block->Add(key + QString::number(i), recordAt(i));
    return block;
}

// Each record of a nested block restored into a new T, appended to list when it restores; restored
// is told each such item with its 1-based position. The positions of the records that did not restore.
template <class T>
QList<int32_t> readBlock(const Variant& block, clsObjectArray<T>& list,
                         const std::function<void(int32_t, const T&)>& restored = {})
{
    QList<int32_t> dropped;
    int32_t position = 0;
    for (const auto& entry : modModel::entriesOf(block)) {
        // Counted for failed records too, so positions match the saved order and not the list. If
        // the second of three records fails, the list holds two items, the third is still
        // announced as 3, and the result is {2}.
        ++position;
        auto item = std::make_shared<T>();
        if (item->unSerialize(modModel::recordOf(entry.second))) {
            list.Add(item);
            if (restored)
                restored(position, *item);
        } else {
            dropped << position;
        }
    }
    return dropped;
}

} // namespace

clsTitle::clsTitle() { resetTitle(); }

// Runs from the constructor and again at the start of unSerialize, so restoring into a used title
// doesn't mix old items with new ones. Menus is left as it is.
void clsTitle::resetTitle()
{
    Videos.Clear();
    audioTracks.Clear();
    Subtitles.Clear();
    Name = unnamed;
    chapterInterval = -1;
    chapterCount = -1;
    chapterOnSource = 1;
    targetAspect = 0;
    // Set directly: setThumbTimeIndex would read the first video, and Videos has just been
    // emptied.
    thumbTime_ = 0;
    copyTS = 0;
}

void clsTitle::setThumbTimeIndex(int32_t newValue)
{
    if (thumbBusy)
        return;
    thumbBusy = true;
    // The destructor lowers the flag on every way out, an exception included; otherwise one failed
    // grab would block all later calls.
    struct clearBusy {
        bool& busy;
        ~clearBusy() { busy = false; }
    } guard{thumbBusy};
    thumbTime_ = newValue;
    const auto& first = Videos.Item(0);
    first->Source->createStreamThumb(first->streamIndex(), newValue);
}

// Menus is not written, since generateMenus makes it anew. A key changed here has to change in
// unSerialize as well.
std::shared_ptr<Dictionary> clsTitle::Serialize() const
{
    auto record = Dictionary::create();
    record->Add(QStringLiteral("Name"), Name);
    record->Add(QStringLiteral("chapterInterval"), chapterInterval);
    record->Add(QStringLiteral("chapterCount"), chapterCount);
    record->Add(QStringLiteral("chapterOnSource"), chapterOnSource);
    record->Add(QStringLiteral("targetAspect"), targetAspect);
    record->Add(QStringLiteral("copyTS"), copyTS);
    record->Add(QStringLiteral("thumbTimeIndex"), thumbTime_);
    record->Add(QStringLiteral("Videos"), blockOf(QStringLiteral("Video"), Videos.Count(),
                                                  [&](int32_t i) { return Videos.Item(i)->Serialize(); }));
    record->Add(QStringLiteral("audioTracks"), blockOf(QStringLiteral("audioTrack"), audioTracks.Count(),
                                                       [&](int32_t i) { return audioTracks.Item(i)->Serialize(); }));
    record->Add(QStringLiteral("Subtitles"), blockOf(QStringLiteral("Subtitle"), Subtitles.Count(),
                                                     [&](int32_t i) { return Subtitles.Item(i)->Serialize(); }));
    return record;
}

bool clsTitle::unSerialize(const std::shared_ptr<Dictionary>& myDict)
{
    resetTitle();
    const auto item = [&](const char* key) { return myDict->Item(QString::fromLatin1(key)); };
    Name = CStr(item("Name"));
    chapterInterval = CLng(item("chapterInterval"));
    chapterCount = CLng(item("chapterCount"));
    chapterOnSource = CByte(item("chapterOnSource"));
    targetAspect = CLng(item("targetAspect"));
    copyTS = CByte(item("copyTS"));
    // Stored as it is: the thumbnail comes with the project file.
    thumbTime_ = CLng(item("thumbTimeIndex"));
    // Videos are read first because a title without one is refused. In that case the lost parts
    // are not reported one by one; the false result is all the caller gets.
    const QList<int32_t> lostVideos = readBlock(item("Videos"), Videos);
    if (Videos.Count() == 0)
        return false;
    // Whatever is left out of a title that stays says so: a title that plays shorter than it was
    // saved is no disc to make unattended. A subtitle says so itself.
    const QString ofTitle = QStringLiteral(" of title \"") + Name + QStringLiteral("\" could not be added.");
    for (const int32_t part : lostVideos)
        project->dropItem(QStringLiteral("Video part ") + QString::number(part) + ofTitle);
    // Called while the tracks are being read, for tracks that restored but lack parts. These
    // messages therefore come before those for whole tracks: with track 1 lost and track 2 missing
    // part 3, part 3 of track 2 is reported first.
    const auto tellLostParts = [&](int32_t track, const clsAudioTrack& restored) {
        for (const int32_t part : restored.lostParts())
            project->dropItem(QStringLiteral("Part ") + QString::number(part) + QStringLiteral(" of audio track ") +
                              QString::number(track) + ofTitle);
    };
    // The type is spelled out because the compiler cannot deduce T from a lambda passed as a
    // std::function.
    for (const int32_t track : readBlock<clsAudioTrack>(item("audioTracks"), audioTracks, tellLostParts))
        project->dropItem(QStringLiteral("Audio track ") + QString::number(track) + ofTitle);
    readBlock(item("Subtitles"), Subtitles);
    return true;
}

std::shared_ptr<clsVideo> clsTitle::addVideo(const std::shared_ptr<clsSource>& Source, int32_t Stream)
{
    auto video = std::make_shared<clsVideo>();
    if (!video->openFrom(Source, Stream))
        return nullptr;
    Videos.Add(video);
    return video;
}

void clsTitle::addSub(const subFileFacts& subFile)
{
    auto sub = std::make_shared<clsSubtitle>();
    Subtitles.Add(sub);
    sub->fileName = subFile.fileName;
    sub->frameBased = subFile.frameBased ? 1 : 0;
    sub->fileFormat = subFile.fileFormat;
    // The first video's rate is the fallback; a rate given by the subtitle file replaces it. With
    // a 25 fps video, a file rate of 0 leaves 25 and a file rate of 23.976 gives 23.976.
    sub->FPS = Videos.Item(0)->streamInfo()->Item(QStringLiteral("FPS")).toSingle();
    if (subFile.FPS != 0)
        sub->FPS = subFile.FPS;
    sub->codePage = subFile.codePage;
}

bool clsTitle::scanFile(const std::shared_ptr<clsSource>& Source)
{
    for (int32_t i = 0; i < Source->streamCount(); ++i) {
        const auto info = Source->streamInfo(i);
        const int32_t type = info->Item(QStringLiteral("Type")).toLong();
        if (type == streamType::video) {
            const auto video = addVideo(Source, i);
            // A refused video ends the scan, and items appended before it stay in the lists. A
            // refused audio stream is merely passed over.
            if (!video)
                return false;
            const float pixelAR = info->Item(QStringLiteral("pixelAR")).toSingle();
            // pixelAR is 1 for square pixels and otherwise already the display aspect, so sourceAR
            // is needed only in the square case.
            const float aspect = pixelAR != 1 ? pixelAR : info->Item(QStringLiteral("sourceAR")).toSingle();
            // The limit lies about midway between 4:3 (1.333) and 16:9 (1.778). A 720x576 stream
            // with SAR 64:45 has 1024/576 = 1.778 and becomes 1.
            targetAspect = aspect >= 1.56f ? 1 : 0;
            // A tenth of the duration, so 5400 seconds gives 540. This must follow addVideo, as
            // the setter grabs from the first video.
            setThumbTimeIndex(CLng(static_cast<double>(info->Item(QStringLiteral("Duration")).toSingle()) / 10));
            if (!video->Thumbnail())
                frmDialog::Display(QStringLiteral("No thumbnail could be generated for the file ") + Source->fileName() +
                                       QStringLiteral(". This usually means the file is damaged or truncated."),
                                   33);
        } else if (type == streamType::audio) {
            if (const auto track = addTrack(Source, i))
                track->Language = modSettings::readLong(QStringLiteral("titleAudioLanguage"), track->Language);
        }
    }
    return true;
}

std::shared_ptr<Dictionary> clsTitle::encodeInfo() const
{
    const float f = Videos.Item(0)->streamInfo()->Item(QStringLiteral("FPS")).toSingle();
    const bool pulldown = project->Pulldown == 1;
    auto info = Dictionary::create();
    switch (project->targetFormat) {
    case 0: addTarget(*info, 0, 25); break;
    // The constant is narrowed to float first: a stream's 23.976f widened to double would not
    // equal 23.976.
    case 1: addTarget(*info, 1, pulldown && f == static_cast<float>(filmRate) ? filmRate : ntscRate); break;
    case 2: addTarget(*info, 2, filmRate); break;
    case 3:
        // The format follows the first video's rate, with the same limits as
        // clsVideo::guessedFormat: 29.97 gives NTSC, 25 gives PAL, and exactly 24 or less gives
        // NTSC, at 23.976 with pulldown on and 29.97 without.
        if (f > 27)
            addTarget(*info, 1, ntscRate);
        else if (f > 24)
            addTarget(*info, 0, 25);
        else
            addTarget(*info, 1, pulldown ? filmRate : ntscRate);
        break;
    }
    // halfRes narrows only the width, and has no effect while WideMenu is set.
    info->Add(QStringLiteral("Width"), int16_t(project->WideMenu == 0 && project->halfRes != 0 ? 352 : 720));
    return info;
}

std::shared_ptr<clsAudioTrack> clsTitle::addTrack(const std::shared_ptr<clsSource>& Source, int32_t streamIndex)
{
    auto track = std::make_shared<clsAudioTrack>();
    if (!track->addSource(Source, streamIndex))
        return nullptr;
    audioTracks.Add(track);
    return track;
}

float clsTitle::Duration() const
{
    float total = 0;
    for (const auto& video : Videos)
        total += video->streamInfo()->Item(QStringLiteral("Duration")).toSingle();
    return total;
}

void clsTitle::readChapterSettings()
{
    // The current values are handed in as fallbacks, so call this before the user's own choices
    // are stored in these fields.
    chapterCount = modSettings::readLong(QStringLiteral("titleChapterCount"), chapterCount);
    chapterInterval = modSettings::readLong(QStringLiteral("titleChapterInterval"), chapterInterval);
    chapterOnSource = modSettings::readByte(QStringLiteral("titleChapterOnSource"), chapterOnSource);
}
