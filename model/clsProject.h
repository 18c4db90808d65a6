#pragma once
#include "core/Dictionary.h"
#include "core/clsObjectArray.h"
#include "model/clsSource.h"
#include "model/clsTitle.h"
#include "model/modModel.h"
#include "model/modSettings.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QDir;
class clsMenuTemplate;

// The values the project settings window allows for the bounded settings (list positions, the disc
// size, the bitrate, the volume); a stored value outside them gives the default. The custom bitrate
// also keeps 0, the value of a project that never chose one; the thread count 0 lets the encoders choose.
namespace settingRanges {
inline constexpr settingRange targetSize{0, 8}, customSize{1, 2097151}, encodePriority{0, 3}, targetFormat{0, 3},
    encodeProfile{0, 3}, targetBitrate{0, 8}, channelCount{0, 3}, audioBitRate{0, 5}, whenPlayed{0, 4}, dcPrecision{8, 11},
    customBitrate{0, 100000}, volumeMod{1, 500}, threadCount{0, 1024};
}

// The open project: its settings, its titles in disc order, the menus of its menu system and the
// cache of the source files its titles use. There is one, the global project; "New project" resets
// it and "Open project" reloads it. Switches hold 1 for on and 0 for off; a choice holds the 0-based
// position in the list the project settings window shows.
class clsProject {
public:
    // Reads the settings; the configuration store must exist. Destruction releases the titles and
    // the cache and reads nothing.
    clsProject();
    clsProject(const clsProject&) = delete;
    clsProject& operator=(const clsProject&) = delete;

    // The most titles a project holds: addTitle and a load stop there.
    static constexpr int32_t maxTitles = 50;

    QString Title;                 // disc title
    int32_t targetFormat = 0;      // 0 PAL, 1 NTSC, 2 NTSC-film, 3 mixed
    int32_t encodeProfile = 0;     // 0 fastest to 3 best
    QString destinationDir;        // no trailing "/"
    uint8_t keepFiles = 0;         // keep the intermediate encoded audio and video
    int32_t threadCount = 0;
    uint8_t AudioEncodeOnly = 0;
    uint8_t WideMenu = 0;          // 16:9 menus
    // Set by the subtitle window before it asks for a preview; the preview, finding 1, draws one
    // preview in a 4:3 frame and clears it. Never read from or written to the settings.
    uint8_t CancelByOne = 0;
    uint8_t loopPlayback = 0;
    int32_t whenPlayed = 0;        // 0 next title, 1 again, 2 stop, 3 menu, 4 title menu
    uint8_t enableFirstSub = 0;
    int32_t targetSize = 0;        // 0 custom, 1 CD-650 ... 8 Mini-DVD DL
    int32_t customSize = 0;        // MB of 1024 KiB
    int32_t encodePriority = 0;    // 0 above normal, 1 normal, 2 below normal, 3 idle
    int32_t targetBitrate = 0;     // 0 fitted to the disc, 1 to 7 fixed, 8 custom
    int32_t customBitrate = 0;     // kbit/s when targetBitrate is not 0
    uint8_t Pulldown = 0;
    int32_t volumeMod = 0;         // percent
    int32_t channelCount = 0;      // 0 automatic, 1 mono, 2 stereo, 3 5.1
    int32_t audioBitRate = 0;      // 0 automatic, 1 64, 2 128, 3 256, 4 384, 5 448 kbit/s
    uint8_t PSNR = 0;
    uint8_t halfRes = 0;
    uint8_t overscanBorders = 0;
    float overscanSize = 0;        // percent
    uint8_t Deinterlace = 0;
    uint8_t MPEG2Copy = 0;
    uint8_t dcPrecision = 0;       // bits
    uint8_t createISO = 0;
    QString discLabel;
    QString burnerName;            // the chosen drive as the drive list shows it
    uint8_t deleteISO = 0;
    uint8_t eraseRW = 0;
    uint8_t enableBurning = 0;
    QString burnSpeed;             // "1x" to "16x"
    uint8_t verifyDisc = 0;
    uint8_t ejectTray = 0;
    QString menuTemplateName;      // a folder under templates/; "None": a disc without menus
    uint8_t menuAutoPlay = 0;
    uint8_t menuShowSubtitleFirst = 0;
    uint8_t menuShowAudioFirst = 0;

    bool Modified = false;         // unsaved changes
    QString fileName;              // the project file last saved or loaded; "" after Reset
    clsObjectArray<clsTitle> Titles;
    // The menus of the menu system (menu objects by name), in menu-number order. Reset leaves them.
    std::shared_ptr<Dictionary> Menus = Dictionary::create();

    // The analysed source of a media file: the cached one while the file is unchanged, else a fresh
    // analysis. None when the file does not exist or cannot be analysed. An analysis leaves the status
    // window showing; the caller hides it.
    std::shared_ptr<clsSource> getSource(const QString& myFileName);
    // Appends a new title; none, after a message, when the project already holds maxTitles.
    std::shared_ptr<clsTitle> addTitle();
    // Empties the titles and the source cache and reads every setting anew.
    void Reset();
    // 576 for PAL and mixed targets, else 480.
    int32_t menuHeight() const;
    int32_t nSources() const { return sourceCache.Count(); }
    // The cached source at a 0-based position in cache order; outside it raises error 9.
    std::shared_ptr<clsSource> getSourceIndex(int32_t Index) const;

    // The disc budget (clsProjectBudget.cpp). A new sizeBudget: "discSize" (KiB), "sizeUsed" (KiB,
    // the multiplexing counted) and "avgBitRate" (kbit/s: the fixed rate, the rate fitted to the
    // disc within 2000 to 9000, or 0 without any duration).
    std::shared_ptr<Dictionary> calculateSizes() const;
    // Seconds: the titles' durations added.
    float Duration() const;
    // KiB of the menus: none for "None" (exactly), else 2048 and 6144 a title.
    // The sizes are summed in 64 bits: no duration or disc size that a file can hold overflows them.
    int64_t getMenuSize() const;
    int64_t getAudioSize() const;
    int64_t getSubSize() const;
    // KiB of the titles' video when the average rate is avgRate.
    int64_t getVideoSize(int32_t avgRate) const;

    // The menu system, built from an opened template's menus by name and defined beside the menu
    // types (render/clsProjectMenus.cpp). generateMenus makes Menus anew, the root menu "title" and
    // the title-select pages "titleselect_" 1, 2..., and each title's menus; it raises -1 from
    // "generateMenus" for a template whose title menu cannot show the titles.
    void generateMenus(const Dictionary& Templates);
    // Renders every project menu, then every title menu.
    void renderMenus(clsMenuTemplate& Template);
    // From the 768 x 576 canvas to 720 x menuHeight.
    void rescaleMenus();
    // Writes every menu's files; false at the first menu that fails. Then deletes the menus'
    // pictures (PNG) and nothing else.
    bool generateMenuFiles();
    // The menu system's part of the authoring file: <vmgm> with the first-play program that jumps
    // to the title in g0, and the menus' program chains.
    QString generateAuthorData() const;

    // The project file (projectFile.cpp). Writes the project; true when the new file is in place,
    // and then fileName is its path. On false the old file and fileName stay as they were.
    bool Serialize(const QString& myFileName);
    // Loads a project file into this project (the global one: the titles' references resolve through
    // it). True when loaded, and when the user declined to load a file of an older version (nothing
    // changed then). False when the file does not exist (after a message), is no project archive or
    // is damaged: the open project is then as it was.
    bool unSerialize(const QString& myFileName);
    // What the last load named but could not restore: one line for each title, audio track and
    // subtitle it left out, as the message shown for it says it. An unattended run encodes no
    // project that lost any.
    QStringList droppedItems;
    // Shows the message of an item the load leaves out, and records it in droppedItems.
    void dropItem(const QString& message);

private:
    // The steps of unSerialize after the file has been parsed (projectFile.cpp).
    struct loadState;
    loadState setStateAside() const;
    // Puts back what setStateAside kept, after a load that failed part way.
    void restore(const loadState& saved);
    // The stored sources into the cache with their thumbnails from the unpacked folder; the sources
    // whose files are gone leave it again, with one message each.
    void loadSources(const Variant& block, const QDir& folder);
    // The stored titles, up to maxTitles; a title that cannot be restored is dropped.
    void loadTitles(const Variant& block);
    // Counts each cached source's uses by the titles into its refCount, just before a save.
    void countSourceRefs();

    // Every analysed source of the project under the path it was requested by, compared exactly
    // (names are case-sensitive), in the order the sources were first analysed.
    Dictionary sourceCache;
};

extern std::unique_ptr<clsProject> project;

// One of the forty project settings: its key in the settings file (read by Reset, written by "Use
// as defaults"), its root key in project.cfg, the field it fills, its default, and for a number the
// project settings window bounds, the values it allows.
struct projectSetting {
    const char16_t* settingKey;
    const char16_t* fileKey;
    modModel::fieldOf<clsProject> field;
    Variant defaultValue;
    settingRange range = {};
    // A project.cfg without the key leaves the value Reset took from the settings file.
    bool fileKeepsReset = false;
};

// The forty settings in the order Reset reads them and project.cfg holds them. Made on each call:
// some defaults are the first-run defaults that start-up sets.
QList<projectSetting> projectSettings();
// The settings-file key of a field's setting.
QString projectSettingKey(const modModel::fieldOf<clsProject>& field);
// A bitrate choice other than automatic encodes at the custom bitrate, which must then be one the
// window allows (above 0): without one the choice is automatic, and the main log names the setting
// (by the key given, of the settings file or of project.cfg).
void settleBitrateChoice(clsProject& p, const QString& key);
