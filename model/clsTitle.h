#pragma once
#include "core/Dictionary.h"
#include "core/clsObjectArray.h"
#include "model/clsAudioTrack.h"
#include "model/clsSubtitle.h"
#include "model/clsVideo.h"
#include <QString>
#include <cstdint>
#include <memory>

// What a title takes of a parsed subtitle file when it adds it. The subtitle reader lives above the
// model; render/modSubFacts fills this from one.
struct subFileFacts {
    QString fileName;
    bool frameBased = false;
    QString fileFormat;
    float FPS = 0;          // 0 when the file gives no frame rate of its own
    int32_t codePage = 0;
};

// One DVD title: its videos played one after the other, its audio and subtitle tracks, the chapter
// rule, the display aspect, the name and the thumbnail time. A title in the project always holds at
// least one video; the members that read the first video rely on it.
// kbit/s that the disc budget reserves for each subtitle track: twice the rate of a dense subtitle
// stream (1,500 two-line entries an hour, drawn by our renderer and multiplexed by spumux), which
// the renderer's test measures again.
constexpr int32_t subtitleTrackRate = 55;

class clsTitle {
public:
    clsTitle();

    clsObjectArray<clsVideo> Videos;
    clsObjectArray<clsAudioTrack> audioTracks;
    clsObjectArray<clsSubtitle> Subtitles;
    int32_t chapterInterval = -1;  // minutes between marks; -1 none
    int32_t chapterCount = -1;     // equal parts; -1 none
    uint8_t chapterOnSource = 1;   // a mark at every video source
    QString Name;
    // The name of a new title; a title-select menu also shows it for a name that is blank.
    static inline const QString unnamed = QStringLiteral("Unnamed title");
    int32_t targetAspect = 0;      // 0 4:3, 1 16:9
    uint8_t copyTS = 0;            // 1: the video encoding keeps the source's time stamps
    // The title's own audio and subtitle menus (menu objects by name).
    std::shared_ptr<Dictionary> Menus = Dictionary::create();

    // Whole seconds into the first video at which the thumbnail is taken.
    int32_t thumbTimeIndex() const { return thumbTime_; }
    // Stores the time and makes the first video's thumbnail there. The frame grab keeps the windows
    // painted, so a call arriving while it runs returns at once and changes nothing.
    void setThumbTimeIndex(int32_t newValue);
    // "Name", "chapterInterval", "chapterCount", "chapterOnSource", "targetAspect", "copyTS",
    // "thumbTimeIndex", then the "Videos", "audioTracks" and "Subtitles" blocks.
    std::shared_ptr<Dictionary> Serialize() const;
    // Restores the title; false, before any track or subtitle is read, when no video was restored.
    bool unSerialize(const std::shared_ptr<Dictionary>& myDict);
    // Appends a video of the stream; none when it cannot be opened.
    std::shared_ptr<clsVideo> addVideo(const std::shared_ptr<clsSource>& Source, int32_t Stream);
    // Appends a subtitle with the style defaults and the file's facts.
    void addSub(const subFileFacts& subFile);
    // Adds every video stream of a freshly analysed source and a track for every audio stream; sets
    // the aspect and the thumbnail time. False when a video stream cannot be used.
    bool scanFile(const std::shared_ptr<clsSource>& Source);
    // The MPEG-2 target of the title: "Format", "FPS", "Height", "GOP", "Pulldown" and "Width".
    std::shared_ptr<Dictionary> encodeInfo() const;
    // Appends a track whose first part is the stream; none when the track cannot take it.
    std::shared_ptr<clsAudioTrack> addTrack(const std::shared_ptr<clsSource>& Source, int32_t streamIndex);
    // Seconds: the videos' durations added.
    float Duration() const;
    // The chapter settings a title made from a file starts with (titleChapterCount,
    // titleChapterInterval, titleChapterOnSource); the window that adds a file applies them.
    void readChapterSettings();

    // kbit/s the budget counts for the title's subtitles (clsProjectBudget.cpp): subtitleTrackRate each.
    int32_t subBitRate() const;
    // kbit/s at which the video is encoded, or copied, when the project's average is avgBitRate.
    int32_t videoBitRate(int32_t avgBitRate) const;
    // kbit/s: the tracks' target rates added.
    int32_t audioBitRate() const;

    // Makes Menus anew: "audio" and "subtitle" from the template's "audioMenu" and "subtitleMenu",
    // with a button a track or subtitle the title has, and the captions replaced
    // (render/clsProjectMenus.cpp).
    void generateMenus(const Dictionary& Templates, const Dictionary& Captions);
    // The title's <titleset> element of the authoring file; titleIndex is its 0-based place in the
    // project, which names its files and decides what plays after it (render/clsProjectMenus.cpp).
    QString generateAuthorData(int32_t titleIndex) const;

private:
    void resetTitle();

    int32_t thumbTime_ = 0;
    bool thumbBusy = false;
};
