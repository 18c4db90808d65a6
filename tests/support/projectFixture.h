#pragma once
#include "support/testSupport.h"
#include <QList>
#include <QString>
#include <memory>

class clsSource;
class clsTitle;

namespace testSupport {

// While it lives: the program folders, an empty settings store, the language list, a main log in
// the temporary folder and a fresh global project. Afterwards these globals are gone again.
class ProjectFixture {
public:
    ProjectFixture();
    ~ProjectFixture();
    QString tempFile(const QString& name) const { return folders_.tempFile(name); }
    // The main log's text so far.
    QString logText() const;

private:
    ProgramFolders folders_;
};

// A stream of a source made from a record, as an analysis would have left it.
struct streamSpec {
    int32_t type;            // 1 audio, 2 video
    QString compression;
    int32_t bitRate = 0;
    int32_t width = 0, height = 0;
    float fps = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
};
streamSpec videoStream(const QString& compression = QStringLiteral("mpeg4"), int32_t width = 720, int32_t height = 576,
                       int32_t bitRate = 5000, float fps = 25);
streamSpec audioStream(const QString& compression = QStringLiteral("mp2"), int32_t channels = 2, int32_t bitRate = 192);

// A source of the file (which need not exist) with the duration and streams, not analysed.
std::shared_ptr<clsSource> recordedSource(const QString& fileName, float duration, const QList<streamSpec>& streams);

// A title appended to the global project: one video a source (its stream 0), then one track of
// stream 1 of the first source for each of audioTracks, and subtitles default subtitles.
// A title, in no project, whose one video is a 4:3 stream of 25 frames per second of the given
// size, taken from a saved source record (no file is analysed).
std::shared_ptr<clsTitle> fourThreeTitle(int32_t width, int32_t height);
std::shared_ptr<clsTitle> addRecordedTitle(const QList<std::shared_ptr<clsSource>>& videos, int audioTracks = 1,
                                           int subtitles = 0);

// Runs a program to its end (at most five minutes) with extra "NAME=value" environment entries;
// its exit code, -1 when it did not start or end. output gets its standard output and error.
int runTool(const QString& program, const QStringList& args, const QStringList& environment = {},
            QString* output = nullptr);

// Makes a multiplexed title file as the encoding run does: the lavfi picture (a source text such as
// "testsrc2=size=352x288:rate=25", cut to the seconds) encoded to PAL MPEG-2 with the video stage's rate options at
// rate - 50 kbit/s, one AC-3 track at 192 kbit/s per entry of trackChannels, joined by mplex.
// True when the file was written.
bool makeTitleFile(const QString& fileName, const QString& picture, float seconds, int32_t rate,
                   const QList<int>& trackChannels);

// Writes dvdauthor.xml of the global project into its destination folder as the authoring stage
// frames it (the menu system's part, then each title's) and runs dvdauthor on it with the
// project's video format. True when dvd/VIDEO_TS/VIDEO_TS.IFO was written; log gets its output.
bool authorProject(QString* log = nullptr);

// Bytes of every file under the folder.
qint64 folderBytes(const QString& folder);

}
