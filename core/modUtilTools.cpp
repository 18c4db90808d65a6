#include "core/modUtilTools.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modDestinationFiles.h"
#include "core/modMain.h"
#include "core/modPipes.h"
#include "core/modShellEx.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>
#include <filesystem>

namespace modUtil {

namespace {

void logLine(const QString& text, int indent)
{
    if (mainLog)
        mainLog->Add(text, indent);
}

// 7-Zip's command-line archiver: 7za, or 7z where only that is installed.
QString archiverPath()
{
    const QString archiver = modPipes::toolPath(QStringLiteral("7za"));
    return QFileInfo(archiver).isExecutable() ? archiver : modPipes::toolPath(QStringLiteral("7z"));
}

// Runs the archiver as the project archives do: hidden, waiting, the windows kept alive. False
// when it could not be started.
bool runArchiver(const QStringList& args)
{
    QString archiver = archiverPath();
    return modShellEx::shellExecute(archiver, args, 0, true, true);
}

// A name pattern of the file system: "*" any run of characters, "?" one character, the rest literal.
QRegularExpression namePattern(const QString& pattern)
{
    QString expression;
    for (const QChar c : pattern)
        expression += c == u'*' ? QStringLiteral(".*") : c == u'?' ? QStringLiteral(".") : QRegularExpression::escape(c);
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

void removeOrRaise(const QString& path)
{
    if (!QFile::remove(path))
        throw runTimeError(vbErrors::permissionDenied);
}

// The archiver's output for a run, from a tool log in tempPath that is removed again; empty when
// the archiver wrote none. exitStatus gets its exit status.
QString archiverOutput(const QStringList& args, const QString& logName, int& exitStatus)
{
    const QString log = tempPath + logName;
    exitStatus = -1;
    modPipes::runPiped(archiverPath(), args, log, 0, 1, QString(), {}, &exitStatus);
    QFile file(log);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    file.close();
    QFile::remove(log);
    return text;
}

// The archiver's own verdict on a run: exit status 0 and "Everything is Ok".
bool archiverSucceeds(const QStringList& args, const QString& logName)
{
    int exitStatus = -1;
    return archiverOutput(args, logName, exitStatus).contains(QStringLiteral("Everything is Ok")) && exitStatus == 0;
}

// A member that unzipFile may unpack: its name and its size as the listing gives them.
struct archiveMember {
    QString name;
    qint64 size = 0;
};

// Reads the archiver's technical listing of a ZIP archive into members; false unless every entry
// is a regular file with a name the pattern takes, no larger than maxArchiveMember, and all of them
// together no larger than maxArchiveTotal. Each entry must give its name, kind, size and attributes,
// so a name with a line break in it cannot pass for two entries.
bool listArchive(const QString& archivePath, const QRegularExpression& memberNames, QList<archiveMember>& members)
{
    int exitStatus = 0;
    const QString listing = archiverOutput({QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-tzip"), archivePath},
                                           QStringLiteral("7za_list.txt"), exitStatus);
    if (exitStatus != 0)
        return false;
    const QStringList lines = listing.split(u'\n');
    // The entries follow the line of dashes; before it the archive itself is described.
    qsizetype start = lines.indexOf(QStringLiteral("----------"));
    if (start < 0)
        start = lines.indexOf(QStringLiteral("----------\r"));
    if (start < 0)
        return false;

    QMap<QString, QString> entry;
    qint64 total = 0;
    const auto takeEntry = [&]() {
        if (entry.isEmpty())
            return true;
        const QString attributes = entry.value(QStringLiteral("Attributes"));
        // "<Windows attributes> [<hex>] <Unix mode>": the Unix part is a type character and nine
        // permission characters. Type "0", no type bits at all, is a regular file, as unzip and
        // 7-Zip themselves take it; an archive made on Windows gives no Unix part.
        const QString unixMode = attributes.section(u' ', 1).section(u' ', -1);
        bool sizeRead = false;
        const qint64 size = entry.value(QStringLiteral("Size")).toLongLong(&sizeRead);
        const QString name = entry.value(QStringLiteral("Path"));
        const bool regular = entry.value(QStringLiteral("Folder")) == u"-" && entry.contains(QStringLiteral("Attributes")) &&
                             !attributes.section(u' ', 0, 0).contains(u'D') && (unixMode.isEmpty() || (unixMode.size() == 10 && (unixMode.startsWith(u'-') || unixMode.startsWith(u'0')))) &&
                             entry.value(QStringLiteral("Symbolic Link")).isEmpty() && entry.value(QStringLiteral("Hard Link")).isEmpty();
        if (!regular || !sizeRead || size < 0 || size > maxArchiveMember || !memberNames.match(name).hasMatch())
            return false;
        total += size;
        members.append({name, size});
        entry.clear();
        return total <= maxArchiveTotal;
    };
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const QString line = lines[i].endsWith(u'\r') ? lines[i].chopped(1) : lines[i];
        if (line.isEmpty()) {
            if (!takeEntry())
                return false;
            continue;
        }
        // "Field = value", or "Field =" for an empty value; any other line is not the listing's.
        qsizetype equals = line.indexOf(QStringLiteral(" = "));
        if (equals < 0 && line.endsWith(QStringLiteral(" =")))
            equals = line.size() - 2;
        if (equals < 0)
            return false;
        const QString field = line.left(equals);
        const QString value = line.mid(equals + 3);
        // A field given twice in one entry (a second "Path" from a name that holds a line break).
        if (entry.contains(field))
            return false;
        entry.insert(field, value);
    }
    return takeEntry() && !members.isEmpty();
}

// After unpacking, the folder must hold exactly the listed members, each a regular file of its
// listed size: nothing the archiver made on the way (a link, a folder, a renamed entry) stays unseen.
bool folderHoldsMembers(const QString& folderPath, const QList<archiveMember>& members)
{
    const QFileInfoList entries = QDir(folderPath).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() != members.size())
        return false;
    for (const archiveMember& member : members) {
        const QFileInfo file(QDir(folderPath).filePath(member.name));
        if (file.isSymLink() || !file.isFile() || file.size() != member.size)
            return false;
    }
    return true;
}


}

Variant dictValue(const std::shared_ptr<Dictionary>& dictionary, const QString& key, const Variant& defaultValue)
{
    return dictionary && dictionary->Exists(key) ? dictionary->Item(key) : defaultValue;
}

bool convertBmpToPng(const QString& bmpPath, const QString& pngPath, int transparentIndex, bool piped,
                     const QString& logFolder)
{
    QStringList args = {QStringLiteral("-X"), QStringLiteral("-0")};
    if (transparentIndex != -1)
        args << QStringLiteral("-P") << QString::number(transparentIndex);
    args << QStringLiteral("-E") << bmpPath << QStringLiteral("-O") << pngPath;
    QString converter = modPipes::toolPath(QStringLiteral("bmp2png"));
    if (piped)
        modPipes::runPiped(converter, args, QDir(logFolder).filePath(QStringLiteral("bmp2png.txt")), 0, 1, QString());
    else
        modShellEx::shellExecute(converter, args, 0, true, true);
    return QFileInfo::exists(pngPath);
}

bool zipFolder(const QString& archivePath, const QString& folderPath)
{
    const QString archive = QFileInfo(archivePath).absoluteFilePath();
    // A new, uniquely named file beside the archive: the archiver would add to a file that exists.
    QString newArchive;
    {
        QTemporaryFile placeholder(archive + QStringLiteral(".XXXXXX.new"));
        if (!placeholder.open())
            return false;
        newArchive = placeholder.fileName();
    }
    runArchiver({QStringLiteral("a"), QStringLiteral("-y"), QStringLiteral("-r"), QStringLiteral("-tzip"),
                 QStringLiteral("-mx=5"), newArchive, QDir(folderPath).absoluteFilePath(QStringLiteral("*"))});
    // An archiver that was killed or ran out of room leaves a partial archive: only one that the
    // archiver itself tests whole may replace the old file.
    const bool whole = QFileInfo(newArchive).isFile() &&
                       archiverSucceeds({QStringLiteral("t"), QStringLiteral("-tzip"), newArchive}, QStringLiteral("7za_test.txt"));
    std::error_code error;
    if (whole)
        std::filesystem::rename(QFile::encodeName(newArchive).toStdString(), QFile::encodeName(archive).toStdString(), error);
    if (!whole || error) {
        QFile::remove(newArchive);
        return false;
    }
    return true;
}

bool unzipFile(const QString& archivePath, const QString& folderPath, const QRegularExpression& memberNames)
{
    const QString archive = QFileInfo(archivePath).absoluteFilePath();
    QList<archiveMember> members;
    // A member whose checksum fails would unpack all the same, its damaged text read as defaults:
    // only an archive that the archiver tests whole is read.
    if (!archiverSucceeds({QStringLiteral("t"), QStringLiteral("-tzip"), archive}, QStringLiteral("7za_test.txt")) ||
        !listArchive(archive, memberNames, members)) {
        logLine(QStringLiteral("Archive refused: ") + archive, 0);
        return false;
    }
    // -tzip: without it the archiver would open any kind of archive under the name.
    if (!archiverSucceeds({QStringLiteral("x"), QStringLiteral("-tzip"), archive, QStringLiteral("-y"),
                           QStringLiteral("-o") + QDir(folderPath).absolutePath()},
                          QStringLiteral("7za_extract.txt")) ||
        !folderHoldsMembers(folderPath, members)) {
        logLine(QStringLiteral("Archive refused: ") + archive, 0);
        return false;
    }
    return true;
}

void deleteFile(const QString& path)
{
    logLine(QStringLiteral("Attempting to delete ") + modPipes::visibleText(path), 0);
    const QFileInfo info(path);
    if (info.fileName().contains(u'*')) {
        const QRegularExpression pattern = namePattern(info.fileName());
        QStringList matches;
        for (const QFileInfo& entry : info.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (pattern.match(entry.fileName()).hasMatch())
                matches << entry.filePath();
        if (matches.isEmpty())
            throw runTimeError(vbErrors::fileNotFound);
        for (const QString& match : matches)
            removeOrRaise(match);
    } else if (info.isFile() || info.isSymLink()) {
        removeOrRaise(path);
    } else {
        logLine(QStringLiteral("File does not exist."), 1);
    }
}

bool cleanOutputFolder(const QString& folderPath)
{
    static const QRegularExpression discFiles(
        QRegularExpression::anchoredPattern(QStringLiteral("[^/]*\\.(IFO|BUP|VOB)")));
    // A link at a name of the run is removed itself, so the run creates its file anew there and
    // never writes through it; whatever it names stays.
    const auto removeLink = [](const QString& path) { return !QFileInfo(path).isSymLink() || QFile::remove(path); };
    const auto clean = [](const QString& folder, const auto& isRunName) {
        const QDir dir(folder);
        if (!dir.isReadable())
            return false;
        for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (isRunName(entry.fileName()) && !QFile::remove(entry.filePath()))
                return false;
        return true;
    };
    const QFileInfo folder(folderPath);
    if (!folder.isDir())
        return true;
    if (folder.isSymLink())
        return false;
    if (!clean(folderPath, modDestinationFiles::isRunFile))
        return false;
    const QString dvd = folderPath + QStringLiteral("/dvd"), videoTs = dvd + QStringLiteral("/VIDEO_TS");
    if (!removeLink(dvd))
        return false;
    if (!QFileInfo(dvd).isDir())
        return true;
    if (!removeLink(videoTs))
        return false;
    return !QFileInfo(videoTs).isDir() ||
           clean(videoTs, [](const QString& name) { return discFiles.match(name).hasMatch(); });
}

bool createNew(QFile& file, QIODevice::OpenMode mode)
{
    // Only a file or a link is ours to replace: a device, a pipe or a folder at the name stays,
    // and the open below refuses it.
    std::error_code error;
    const auto type = std::filesystem::symlink_status(QFile::encodeName(file.fileName()).toStdString(), error).type();
    if ((type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink) &&
        !QFile::remove(file.fileName()))
        return false;
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | mode);
}

bool createFolderPath(const QString& folderPath, QString* reason)
{
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folderPath).toStdString()), failure);
    if (failure && reason)
        *reason = QString::fromLocal8Bit(failure.message());
    return !failure;
}

double fitFactor(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight)
{
    if (width == 0 || height == 0 || boxWidth == 0 || boxHeight == 0)
        return 1;
    const double widthRatio = double(width) / boxWidth;
    const double heightRatio = double(height) / boxHeight;
    return heightRatio >= widthRatio ? double(boxHeight) / height : double(boxWidth) / width;
}

float aspectFactor(int32_t code)
{
    switch (code) {
    case 0:
        return 4.0f / 3.0f;
    case 1:
        return 16.0f / 9.0f;
    default:
        return 0;
    }
}

QString mapAudioCodec(const QString& name)
{
    return dictValue(audioMaps, name, name).toText();
}

QString mapVideoCodec(const QString& name)
{
    return dictValue(videoMaps, name, name).toText();
}

bool isUnsupportedAudio(const QString& name)
{
    return name == u"Windows Media Audio Professional v9" || name == u"Windows Media Audio v9" ||
           name.contains(QStringLiteral(" / ")) || name.contains(QStringLiteral("0x"));
}

bool isUnsupportedVideo(const QString& name)
{
    static const QStringList unsupported = {"Windows Media Video 9", "iTunes DRM", "Microsoft Photostory 2",
                                            "RealVideo 4", "Microsoft Windows Screen Video", "Picture To Exe Video"};
    return unsupported.contains(name);
}

QString unreadableFileReason(const QString& path)
{
    const QString shown = modPipes::visibleText(path);
    const QFileInfo info(path);
    if (info.isFile())
        return {};
    // Bytes of a name that are not UTF-8 come out of Qt as U+FFFD, which names another file.
    if (!info.exists() && path.contains(QChar::ReplacementCharacter))
        return QStringLiteral("The name of the file ") + shown +
               QStringLiteral(" is not valid UTF-8 text, so the file cannot be opened. Please rename it.");
    if (!info.exists())
        return {}; // each reader reports a missing file as it always has
    const QString kind = info.isDir() ? QStringLiteral("a folder") : QStringLiteral("a pipe, device or socket");
    return QStringLiteral("The file ") + shown + QStringLiteral(" cannot be read: it is ") + kind +
           QStringLiteral(", not a regular file.");
}

void requireRegularFile(const QString& path)
{
    const QString reason = unreadableFileReason(path);
    if (!reason.isEmpty())
        throw clsError(vbErrors::pathFileAccess, appProjectName, reason);
}

bool isGraphicalSubtitle(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw clsError(vbErrors::objectError, appProjectName, QStringLiteral("Unable to open binary file"));
    const QByteArray bytes = file.read(10240);
    // Text in UTF-16 has a zero in every other byte; its byte-order mark, either way round, says so.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    return bytes.contains('\0') || bytes.contains('\x01') || bytes.contains('\x02');
}

}
