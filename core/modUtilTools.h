#pragma once
#include "core/Dictionary.h"
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <memory>

// Small services that the model, the renderers and the windows share: tool wrappers, file and
// folder services, picture arithmetic, codec lists and the subtitle probe. The routines keep no
// state; the tool wrappers wait for their tool through the runners, which keep the windows alive.
namespace modUtil {

// The dictionary's value for the key, or the default when it does not hold the key (the
// dictionary is not changed; no dictionary gives the default).
Variant dictValue(const std::shared_ptr<Dictionary>& dictionary, const QString& key, const Variant& defaultValue);

// Converts a bitmap into a PNG file with bmp2png, which deletes the bitmap once done; a
// transparentIndex other than -1 makes that palette entry transparent. Piped runs write the tool
// log bmp2png.txt in logFolder (the project's destination folder); the others go through the
// shell runner. True when the PNG file exists afterwards.
bool convertBmpToPng(const QString& bmpPath, const QString& pngPath, int transparentIndex, bool piped,
                     const QString& logFolder = QString());

// Replaces the archive by a ZIP of the folder's contents (sub-folders included). The new archive is
// made under a unique name beside the old one and takes its place only when the archiver's own test
// of it passes, so a failure (a killed archiver, a full disc) keeps the old archive and leaves no
// partial file. True when the new archive is in place.
bool zipFolder(const QString& archivePath, const QString& folderPath);
// The largest member unzipFile unpacks, and the largest sum of them.
constexpr qint64 maxArchiveMember = 64ll << 20;
constexpr qint64 maxArchiveTotal = 256ll << 20;
// Unpacks a ZIP archive into the folder, which should be new and empty. The archive is refused
// whole, before anything is written, unless the archiver's own test passes (a checksum that fails,
// a cut archive) and every entry is a regular file (no folder, no link; no file-type bits count as
// a regular file)
// whose whole name memberNames matches, within the sizes above; after unpacking the folder must
// hold exactly those files at their listed sizes, and the extraction must have succeeded. True when it does; on false the folder may hold
// part of the archive and is the caller's to discard.
bool unzipFile(const QString& archivePath, const QString& folderPath, const QRegularExpression& memberNames);

// Logs "Attempting to delete " and the path, then deletes it: a file, or with "*" in its name
// every file of its folder that the pattern ("*" and "?") matches. A path that does not exist is
// only logged ("File does not exist."); a pattern that matches nothing raises 53 and a file that
// cannot be deleted 70.
void deleteFile(const QString& path);
// Empties a destination folder of what an earlier encoding run wrote there, and of nothing else:
// exactly the names of modDestinationFiles in the folder, and the IFO, BUP and VOB files of its
// dvd/VIDEO_TS. A link at one of these names (dvd and dvd/VIDEO_TS included) is removed itself,
// never followed: what it names stays. A user's files and other folders stay. True for a folder
// that does not exist; false when anything could not be deleted (which stops the clean-up).
bool cleanOutputFolder(const QString& folderPath);
// Opens the file as a new one for writing (mode is added to WriteOnly): a file or a link at its name
// is removed first (a link itself, never what it names), and the open creates the file and refuses
// a name that exists by then, a link included. So nothing is ever written through a link. Anything
// else at the name (a device, a pipe, a folder) is left alone and refused. False when the old
// entry cannot be removed or the file cannot be created.
bool createNew(QFile& file, QIODevice::OpenMode mode = {});
// Creates every missing level of the folder path; false when one cannot be made, with the system's
// reason in reason when it is given.
bool createFolderPath(const QString& folderPath, QString* reason = nullptr);

// The largest scale at which a width x height picture fits the box; at equal ratios the height
// decides. 1 when any argument is 0.
double fitFactor(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight);
// The display aspect of a target aspect code: 0 gives 4/3, 1 gives 16/9, others 0.
float aspectFactor(int32_t code);

// The name that audioMaps (videoMaps) gives the analyser's codec name, else the name unchanged.
QString mapAudioCodec(const QString& name);
QString mapVideoCodec(const QString& name);
// The mapped codec names that the program cannot use (exact, case-sensitive names).
bool isUnsupportedAudio(const QString& name);
bool isUnsupportedVideo(const QString& name);

// Why the path cannot be read as a file, as a message for the user that names it; the empty text
// when it names a regular file (after following links) or nothing at all (each reader reports a
// missing file in its own way). Anything else is refused before a reader
// or a tool opens it: a FIFO or a device would block the open (ffmpeg -i on a FIFO waits for ever
// and ignores SIGTERM), a folder or a socket gives nothing to read. A name that is not valid UTF-8
// cannot be reached through Qt at all: the message asks the user to rename the file.
QString unreadableFileReason(const QString& path);
// Raises the path/file access error (75) with unreadableFileReason's message when it has one.
// Analysis, subtitle reading, the text reader, the settings reader, and so project and template
// loading, check their files with these two.
void requireRegularFile(const QString& path);

// True when the first 10240 bytes of the file look binary (a byte 0, 1 or 2), unless the file
// begins with a UTF-16 byte-order mark (either byte order). Raises 0x80040000 "Unable to open binary
// file" when the file cannot be opened.
bool isGraphicalSubtitle(const QString& path);

}
