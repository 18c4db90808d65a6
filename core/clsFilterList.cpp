/*
 * Collects file types and joins them into filter texts for the open dialogs. initFileTypes feeds
 * the tables below through one list and fills the three global texts, which are empty until it has
 * run.
 */
#include "core/clsFilterList.h"
#include <algorithm>

QString videoFileFilter;
QString audioFileFilter;
QString subtitleFileFilter;

void clsFilterList::addType(const QString& description, const QString& extension)
{
    fileTypes_.append({description, extension});
}

void clsFilterList::Clear() { fileTypes_.clear(); }

void clsFilterList::Sort()
{
    std::stable_sort(fileTypes_.begin(), fileTypes_.end(),
                     [](const fileType& a, const fileType& b) { return a.description < b.description; });
}

QString clsFilterList::fullString()
{
    // Reorders the stored list itself, so types added later are merged in by the next call.
    Sort();
    QStringList patterns;
    QString entries;
    for (const fileType& type : fileTypes_) {
        patterns.append(type.extension);
        entries += type.description + QStringLiteral(" (") + type.extension + QStringLiteral(")|") + type.extension
                   + u'|';
    }
    // With only AVI files added, the result is "All supported types|*.avi|AVI files
    // (*.avi)|*.avi|All files (*.*)|*.*". The combined entry comes first, so a 1-based filter
    // index of 1 selects it.
    return QStringLiteral("All supported types|") + patterns.join(u';') + u'|' + entries
           + QStringLiteral("All files (*.*)|*.*");
}

namespace {

struct fileTypeRow {
    const char* description;
    const char* extension;
};

constexpr fileTypeRow videoTypes[] = {
    {"3GPP files", "*.3gp;*.3g2"},
    {"AVI files", "*.avi"},
    {"AviSynth script files", "*.avs"},
    {"DivX video files", "*.divx"},
    {"Flash Video files", "*.flv"},
    {"HD QuickTime files", "*.hdmov"},
    {"Matroska files", "*.mkv"},
    {"Motion-JPEG video files", "*.mjpg"},
    {"MPEG video files", "*.mpg;*.m2v;*.mpeg;*.mpv"},
    {"MPEG-4 files", "*.mp4;*.m4v"},
    {"Nullsoft Video files", "*.nsv"},
    {"NUT files", "*.nut"},
    {"QuickTime files", "*.qt;*.mov"},
    {"RealMedia files", "*.rm"},
    {"Smacker files", "*.smk"},
    {"MPEG-2 Transport Stream files", "*.ts"},
    {"Vorbis files", "*.ogm"},
    {"Windows Media Video files", "*.wmv;*.asf"},
};

constexpr fileTypeRow audioTypes[] = {
    {"Advanced Audio Coding files", "*.aac"},
    {"Dolby AC3 files", "*.ac3"},
    {"Digital Theatre System files", "*.dts"},
    {"FLAC files", "*.flac"},
    {"Matroska Audio files", "*.mka"},
    {"MPEG Layer 3 files", "*.mp3"},
    {"MPEG Layer 2 files", "*.mp2"},
    {"MPEG Audio files", "*.mpa"},
    {"OGG Vorbis files", "*.ogg"},
    {"PCM WAV files", "*.wav"},
    {"Windows Media Audio files", "*.wma"},
};

// Patterns shared by two rows are not merged. Sorted, the combined entry reads
// "*.sub;*.txt;*.txt;*.ass;*.ssa;*.srt;*.sub".
constexpr fileTypeRow subtitleTypes[] = {
    {"MicroDVD files", "*.sub;*.txt"},
    {"SSA\\ASS files", "*.ass;*.ssa"},
    {"SubRip files", "*.srt"},
    {"SubView files", "*.sub"},
    {"Other text-based files", "*.txt"},
};

// The row count is deduced from the array, so a table can grow without a change here.
template <size_t n> void addTypes(clsFilterList& list, const fileTypeRow (&rows)[n])
{
    for (const fileTypeRow& row : rows)
        list.addType(QString::fromUtf8(row.description), QString::fromUtf8(row.extension));
}

} // namespace

namespace modUtil {

void initFileTypes()
{
    clsFilterList list;
    addTypes(list, videoTypes);
    videoFileFilter = list.fullString();
    // The video types are still in the list, so the audio filter offers both kinds, sorted
    // together. The Clear below keeps them out of the subtitle filter.
    addTypes(list, audioTypes);
    audioFileFilter = list.fullString();
    list.Clear();
    addTypes(list, subtitleTypes);
    subtitleFileFilter = list.fullString();
}

} // namespace modUtil
