// The project file (*.vlproj): a ZIP archive of version.txt, project.cfg (the settings and the
// model's records) and the video streams' thumbnails as thumb<j>-<s>.bmp.
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/clsTextFile.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modUtilTools.h"
#include "model/clsProject.h"
#include "model/iThumbnailFiles.h"
#include "model/modModel.h"
#include "model/modSettings.h"
#include "platform/codePage.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

iThumbnailFiles* thumbnailFiles = nullptr;

constexpr int32_t fileVersion = 1;
// The largest thumbnail a source makes; a larger picture in an archive is not a thumbnail of ours.
constexpr int32_t maxThumbWidth = 340;
constexpr int32_t maxThumbHeight = 256;

const QRegularExpression projectMembers(QStringLiteral("^(version\\.txt|project\\.cfg|thumb[0-9]+-[0-9]+\\.bmp)$"));

// The settings as project.cfg's root keys, with the fields' own types.
void writeSettings(const clsProject& p, Dictionary& root)
{
    for (const projectSetting& s : projectSettings())
        std::visit([&](auto field) { root.Add(QString::fromUtf16(s.fileKey), Variant(p.*field)); }, s.field);
}

// Each setting from its key, converted to the field's type; a value that does not convert raises
// the conversion's error (13, 6). A number outside the values its setting allows takes the default,
// and the main log says so: the windows and the encoding run rely on those bounds.
void readSettings(clsProject& p, const std::shared_ptr<Dictionary>& root)
{
    for (const projectSetting& s : projectSettings()) {
        const QString key = QString::fromUtf16(s.fileKey);
        std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(p.*field)>;
                const Variant defaultValue = s.fileKeepsReset ? Variant(p.*field) : s.defaultValue;
                p.*field = modModel::fieldValue<T>(modUtil::dictValue(root, key, defaultValue));
                if constexpr (std::is_integral_v<T>) {
                    if (s.range.holds(p.*field))
                        return;
                    modSettings::logInvalid(key);
                    p.*field = modModel::fieldValue<T>(defaultValue);
                }
            },
            s.field);
    }
    settleBitrateChoice(p, QStringLiteral("targetBitrate"));
}

// A stored source record holds what an analysis gives: a Duration above 0, and for each video
// stream a picture with an area and frames. Else the file is damaged (5); the negations refuse NaN too.
void requireSourceInRange(const std::shared_ptr<Dictionary>& record)
{
    if (!(CSng(record->Item(QStringLiteral("Duration"))) > 0))
        throw runTimeError(vbErrors::invalidArgument);
    for (const auto& [key, value] : record->entries()) {
        const std::shared_ptr<Dictionary> stream = value.dictionary();
        if (!key.startsWith(QStringLiteral("Stream")) || !stream || CLng(stream->Item(QStringLiteral("Type"))) != streamType::video)
            continue;
        if (!(CLng(stream->Item(QStringLiteral("Width"))) > 0 && CLng(stream->Item(QStringLiteral("Height"))) > 0 &&
              CSng(stream->Item(QStringLiteral("FPS"))) > 0))
            throw runTimeError(vbErrors::invalidArgument);
    }
}

// A stored title's targetAspect is 0 (4:3) or 1 (16:9): the encode parameters hold nothing for another.
void requireTitleInRange(const std::shared_ptr<Dictionary>& record)
{
    const int32_t aspect = CLng(record->Item(QStringLiteral("targetAspect")));
    if (aspect != 0 && aspect != 1)
        throw runTimeError(vbErrors::invalidArgument);
}

QString thumbName(int32_t sourceNumber, int32_t stream)
{
    return QStringLiteral("thumb") + QString::number(sourceNumber) + u'-' + QString::number(stream) + QStringLiteral(".bmp");
}

// The picture size a BMP file's header gives fits a thumbnail; false for a file too short to say.
bool fitsThumbnail(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(26);
    if (header.size() < 26 || !header.startsWith("BM"))
        return false;
    const auto int32At = [&](int offset) {
        return static_cast<int32_t>(static_cast<uint32_t>(uint8_t(header[offset])) | uint32_t(uint8_t(header[offset + 1])) << 8 |
                                    uint32_t(uint8_t(header[offset + 2])) << 16 | uint32_t(uint8_t(header[offset + 3])) << 24);
    };
    const int64_t width = int32At(18);
    const int64_t height = std::abs(static_cast<int64_t>(int32At(22)));   // negative: stored top down
    return width > 0 && width <= maxThumbWidth && height > 0 && height <= maxThumbHeight;
}

bool isVideoStream(const clsSource& source, int32_t stream)
{
    return source.streamInfo(stream)->Item(QStringLiteral("Type")).toLong() == streamType::video;
}

// The first line of version.txt as a whole number; 0 when there is none.
int32_t readVersion(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return 0;
    clsTextFile file;
    if (!file.fileOpen(fileName, codePage::utf8))
        return 0;
    bool whole = false;
    const int32_t version = file.readLine().trimmed().toInt(&whole);
    return whole ? version : 0;
}

// Why a project file could not be written or read, for the main log; the caller reports the
// failure itself.
void logError(const QString& path, const clsError& error)
{
    if (mainLog)
        mainLog->Add(QStringLiteral("Project file ") + path + QStringLiteral(": ") + error.message(), 1);
}

// A project file that can be opened: one that exists and whose reading cannot hang (a FIFO would hold
// the archiver in its open() for good). Else false, after a message.
bool checkArchive(const QString& myFileName)
{
    if (!QFileInfo::exists(myFileName)) {
        frmDialog::Display(QStringLiteral("The project file ") + myFileName + QStringLiteral(" does not exist."), 33);
        return false;
    }
    const QString unreadable = modUtil::unreadableFileReason(myFileName);
    if (!unreadable.isEmpty()) {
        frmDialog::Display(unreadable, 33);
        return false;
    }
    return true;
}

// Unpacks the archive at path into folder and parses its project.cfg whole into store, before
// anything of the open project changes; false for no project archive or a damaged text.
bool parse(const QString& path, const QDir& folder, clsConfiguration& store)
{
    if (!modUtil::unzipFile(path, folder.path(), projectMembers))
        return false;
    const QString settingsFile = folder.filePath(QStringLiteral("project.cfg"));
    if (!QFileInfo(settingsFile).isFile())
        return false;
    try {
        store.LoadConfiguration(settingsFile);
    } catch (const clsError& error) {
        logError(path, error);
        return false;
    }
    return true;
}

// True when the file is of an older version and the user declines to load it; an unattended run
// loads it without asking.
bool declinesOlderVersion(const QDir& folder)
{
    return readVersion(folder.filePath(QStringLiteral("version.txt"))) < fileVersion && !unattended &&
           frmDialog::Display(QStringLiteral("The project file you are trying to load is from an older version of Vorlan. "
                                             "If you are sure you want to load it, please check all of it's settings. It is "
                                             "not guaranteed that it will produce a working DVD.\r\n\r\n"
                                             "Are you sure you want to load it?"),
                              36) == 8;
}

}

namespace modThumbnailFiles {
void install(iThumbnailFiles* files) { thumbnailFiles = files; }
}

void clsProject::countSourceRefs()
{
    for (const auto& entry : sourceCache.entries())
        entry.second.objectAs<clsSource>()->refCount = 0;
    for (const auto& title : Titles) {
        for (const auto& video : title->Videos)
            ++video->Source->refCount;
        for (const auto& track : title->audioTracks)
            for (const auto& part : track->Sources)
                ++part->Source->refCount;
    }
}

bool clsProject::Serialize(const QString& myFileName)
{
    const QString target = QFileInfo(myFileName).absoluteFilePath();
    // A private working folder of its own, gone whichever way this ends.
    QTemporaryDir work(tempPath + QStringLiteral("project-XXXXXX"));
    if (!work.isValid())
        return false;
    const QDir folder(work.path());

    clsTextFile version;
    if (!version.fileCreate(folder.filePath(QStringLiteral("version.txt")), 0, codePage::utf8) ||
        !version.writeText(QString::number(fileVersion), false))
        return false;
    version.fileClose();

    clsConfiguration store;
    const std::shared_ptr<Dictionary> root = store.Root(true);
    writeSettings(*this, *root);

    countSourceRefs();
    auto sources = Dictionary::create();
    int32_t j = 0;
    for (const auto& entry : sourceCache.entries()) {
        const auto source = entry.second.objectAs<clsSource>();
        if (source->refCount <= 0)
            continue;
        // Keyed by number: the settings format keeps no "/" in names. The record holds the path.
        sources->Add(QStringLiteral("Source") + QString::number(j), source->Serialize());
        for (int32_t s = 0; s < source->streamCount(); ++s) {
            const auto image = source->streamImage(s);
            if (isVideoStream(*source, s) && image && thumbnailFiles &&
                !thumbnailFiles->saveThumbnail(*image, folder.filePath(thumbName(j, s))))
                return false;
        }
        ++j;
    }
    root->Add(QStringLiteral("Sources"), sources);

    auto titles = Dictionary::create();
    for (int32_t i = 0; i < Titles.Count(); ++i)
        titles->Add(QStringLiteral("Title") + QString::number(i), Titles.Item(i)->Serialize());
    root->Add(QStringLiteral("Titles"), titles);

    try {
        store.SaveConfiguration(folder.filePath(QStringLiteral("project.cfg")), QStringLiteral("\r\n"), true);
    } catch (const clsError& error) {
        logError(target, error);
        return false;
    }
    if (!modUtil::zipFolder(target, work.path()))
        return false;
    fileName = target;
    return true;
}

void clsProject::dropItem(const QString& message)
{
    frmDialog::Display(message, 33);
    droppedItems << message;
}

// What a load replaces, kept aside until the file has been read whole.
struct clsProject::loadState {
    Dictionary settings;
    clsObjectArray<clsTitle> titles;
    Dictionary cache;
    QString fileName;
    bool modified = false;
};

clsProject::loadState clsProject::setStateAside() const
{
    loadState saved;
    auto settings = Dictionary::create();
    writeSettings(*this, *settings);
    saved.settings = *settings;
    saved.titles = Titles;
    saved.cache = sourceCache;
    saved.fileName = fileName;
    saved.modified = Modified;
    return saved;
}

void clsProject::restore(const loadState& saved)
{
    readSettings(*this, std::make_shared<Dictionary>(saved.settings));
    Titles = saved.titles;
    sourceCache = saved.cache;
    fileName = saved.fileName;
    Modified = saved.modified;
}

void clsProject::loadSources(const Variant& block, const QDir& folder)
{
    // First pass: every stored source, analysed again when its file changed since.
    int32_t j = 0;
    for (const auto& entry : modModel::entriesOf(block)) {
        auto source = std::make_shared<clsSource>();
        const auto record = modModel::recordOf(entry.second);
        requireSourceInRange(record);
        source->unSerialize(record);
        const QString sourceFile = source->fileName();
        // Only a file that can still be read is analysed again; any other is left for the second
        // pass, which drops it with its message.
        if (modModel::loadableFile(sourceFile) && source->timeStamp() != clsSource::fileTimeStamp(sourceFile)) {
            source = std::make_shared<clsSource>();
            // A file that no longer analyses stays out of the cache; the titles then drop its items.
            if (!source->openFile(sourceFile))
                source = nullptr;
        }
        if (source) {
            for (int32_t s = 0; s < source->streamCount(); ++s) {
                const QString thumb = folder.filePath(thumbName(j, s));
                if (isVideoStream(*source, s) && thumbnailFiles && fitsThumbnail(thumb))
                    source->setStreamImage(s, thumbnailFiles->loadThumbnail(thumb));
            }
            // A path stored twice is a damaged file: the cache refuses it (457).
            sourceCache.Add(sourceFile, source);
        }
        ++j;
    }

    // Second pass: the sources whose files are gone leave the cache, with one message each.
    Dictionary present;
    for (const auto& [key, value] : sourceCache.entries()) {
        if (modModel::loadableFile(key))
            present.Add(key, value);
        else
            frmDialog::Display(QStringLiteral("The file ") + key +
                                   QStringLiteral(" could not be found. Any related video or audio items will not be added to the project."),
                               33);
    }
    sourceCache = present;
}

void clsProject::loadTitles(const Variant& block)
{
    int32_t i = 0;
    for (const auto& entry : modModel::entriesOf(block)) {
        // The titles past the limit are left out: recorded as such, with the one message.
        if (Titles.Count() == maxTitles) {
            dropItem(QStringLiteral("Maximum number of titles reached."));
            break;
        }
        auto title = std::make_shared<clsTitle>();
        const auto record = modModel::recordOf(entry.second);
        requireTitleInRange(record);
        if (title->unSerialize(record))
            Titles.Add(title);
        else
            dropItem(QStringLiteral("Title ") + QString::number(i + 1) + QStringLiteral(" could not be added."));
        ++i;
    }
}

bool clsProject::unSerialize(const QString& myFileName)
{
    if (!checkArchive(myFileName))
        return false;
    const QString path = QFileInfo(myFileName).absoluteFilePath();
    droppedItems.clear();
    QTemporaryDir work(tempPath + QStringLiteral("project-XXXXXX"));
    if (!work.isValid())
        return false;
    const QDir folder(work.path());
    clsConfiguration store;
    if (!parse(path, folder, store))
        return false;
    if (declinesOlderVersion(folder))
        return true;

    const loadState saved = setStateAside();
    try {
        Reset();
        const std::shared_ptr<Dictionary> root = store.Root(true);
        readSettings(*this, root);
        loadSources(root->Item(QStringLiteral("Sources")), folder);
        loadTitles(root->Item(QStringLiteral("Titles")));
    } catch (const clsError& error) {
        logError(path, error);
        restore(saved);
        frmStatus::Hide();
        return false;
    }
    frmStatus::Hide();
    fileName = path;
    Modified = false;
    return true;
}
