/*
 * Writes errorlog.txt into the destination folder, a plain text report of the project's settings,
 * warnings, titles, source streams, run logs, destination files and drives. writeErrorLog builds
 * it from top to bottom, and each line passes through one local function that shortens the home
 * folder's path. The report describes a run that may have failed early, so logs that are absent or
 * cannot be opened leave blanks and do not end it. It reads the shared project and encodeWarnings
 * and changes neither.
 */
#include "core/clsBinaryFile.h"
#include "core/clsLog.h"
#include "core/clsTextFile.h"
#include "core/modConvert.h"
#include "core/modDestinationFiles.h"
#include "core/modMain.h"
#include "core/modStrings.h"
#include "core/modUtil.h"
#include "encode/modEncodeStages.h"
#include "model/clsProject.h"
#include "platform/diskSpace.h"
#include <QDir>
#include <QFileInfo>

namespace modEncode {

namespace {

// The report names nothing of the user's but what it must: the home folder reads "~/".
QString privateText(const QString& text)
{
    const QString home = QDir::homePath();
    // An empty home would make the search text a lone slash and turn each slash of a path into
    // "~/"; a home of "/" would search for a double slash.
    if (home.isEmpty() || home == u"/")
        return text;
    QString shown = text;
    // The slash is part of the search text, so with the home /home/u the path /home/u/a.mkv
    // becomes ~/a.mkv while /home/u2/a.mkv stays as it is.
    return shown.replace(home + u'/', QStringLiteral("~/"));
}

// The destination's files in the file system's order (by name).
QFileInfoList destinationFilesNow(const QString& destination)
{
    // Hidden and system entries are included so that the listing shows what really lies in the
    // folder.
    return QDir(destination).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The last 448 bytes of a log as text, left-aligned in 1024 characters.
QString logTail(const QString& path)
{
    clsBinaryFile file;
    // A log that cannot be opened yields blanks of the same width, which keeps the sections alike.
    if (!file.fileOpen(path, false))
        return QString(1024, u' ');
    const qint64 length = file.fileLength();
    // A log of 1000 bytes is read from offset 552; one of 300 bytes is read whole from the start.
    file.fileSeek(length > 448 ? length - 448 : 0);
    // The path is shortened before the padding, since doing it afterwards would change the width
    // of 1024. The last argument also cuts text that is longer.
    return privateText(file.readStringData(448)).leftJustified(1024, u' ', true);
}

QString megabytes(qint64 bytes) { return QString::number(CLng(static_cast<double>(bytes) / 1024 / 1024)); }

}

void writeErrorLog()
{
    const QString D = project->destinationDir;
    clsLog report;
    report.Start(D + QStringLiteral("/errorlog.txt"), false, false);
    // Everything goes into the report through this function; a direct report.Add would let the
    // home folder's path through.
    const auto add = [&](const QString& text, int indent = 0) { report.Add(privateText(text), indent); };
    const auto n = [](qint64 value) { return QString::number(value); };

    // Opens the block that the last line of the report closes; the two tags belong together.
    add(QStringLiteral("[code]"));
    add(QStringLiteral("Vorlan error log"));
    add(QStringLiteral("Version ") + modStrings::versionText());
    add(modUtil::windowsVersionText());

    add(QStringLiteral("*** Project info"));
    const clsProject& p = *project;
    add(QStringLiteral("EncodeProf ") + n(p.encodeProfile));
    add(QStringLiteral("Threads ") + n(p.threadCount));
    add(QStringLiteral("OverScan ") + n(p.overscanBorders) + QStringLiteral(", ") + localNumberText(p.overscanSize));
    add(QStringLiteral("TargetRate ") + n(p.targetBitrate));
    add(QStringLiteral("TargetFormat ") + n(p.targetFormat));
    add(QStringLiteral("TargetSize ") + n(p.targetSize));
    add(QStringLiteral("CreateISO ") + n(p.createISO));
    add(QStringLiteral("CustRate ") + n(p.customBitrate));
    add(QStringLiteral("EnableBurn ") + n(p.enableBurning));
    add(QStringLiteral("EraseRW ") + n(p.eraseRW));
    add(QStringLiteral("HalfRes ") + n(p.halfRes));
    add(QStringLiteral("LoopPlayb ") + n(p.loopPlayback));
    add(QStringLiteral("AutoPlayMenu ") + n(p.menuAutoPlay));
    add(QStringLiteral("MenuTemplt ") + p.menuTemplateName);
    add(QStringLiteral("VolumeMod ") + n(p.volumeMod));
    add(QStringLiteral("WhenPlayed ") + n(p.whenPlayed));

    add(QStringLiteral("*** Warnings given"));
    add(encodeWarnings);

    add(QStringLiteral("*** Titles"));
    // Title numbers here count from zero, as in the names of the files listed further down.
    for (int32_t t = 0; t < p.Titles.Count(); ++t) {
        const auto& title = *p.Titles.Item(t);
        add(n(t) + QStringLiteral(" - ") + title.Name);
        add(QStringLiteral("ChaptCount ") + n(title.chapterCount), 1);
        add(QStringLiteral("ChaptInt ") + n(title.chapterInterval), 1);
        add(QStringLiteral("ChaptSource ") + n(title.chapterOnSource), 1);
        add(QStringLiteral("TargetAR ") + n(title.targetAspect), 1);
        add(QStringLiteral("ThumbIndex ") + n(title.thumbTimeIndex()), 1);
    }

    add(QStringLiteral("*** Project sources"));
    for (int32_t i = 0; i < p.nSources(); ++i) {
        const auto source = p.getSourceIndex(i);
        add(source->fileName(), 1);
        for (int32_t s = 0; s < source->streamCount(); ++s) {
            const auto info = source->streamInfo(s);
            // Reads one property of the current stream as text. It captures info by reference, so
            // it is made anew for each stream.
            const auto v = [&](const char* key) { return info->Item(QLatin1String(key)).toText(); };
            add(QStringLiteral("Stream ") + n(s) + QStringLiteral(" (") + v("Type") + u')', 1);
            add(QStringLiteral("Dur ") + v("Duration"), 2);
            add(QStringLiteral("StartT ") + v("startTime"), 2);
            add(QStringLiteral("Compr ") + v("Compression"), 2);
            add(QStringLiteral("BitR ") + v("bitRate"), 2);
            // Type 1 gets the audio properties and type 2 the picture properties; a stream of
            // another type keeps just the common lines above.
            const int32_t type = info->Item(QStringLiteral("Type")).toLong();
            if (type == 1) {
                add(QStringLiteral("Chnnls ") + v("Channels"), 2);
                add(QStringLiteral("SRate ") + v("sampleRate"), 2);
                add(QStringLiteral("Delay ") + v("Delay"), 2);
            } else if (type == 2) {
                add(v("Width") + u'x' + v("Height") + u' ' + v("FPS") + QStringLiteral(" FPS"), 2);
                add(QStringLiteral("PAR ") + v("pixelAR"), 2);
                add(QStringLiteral("SAR ") + v("sourceAR"), 2);
            }
        }
    }

    add(QStringLiteral("*** vorlan.log"));
    const QString logPath = D + QStringLiteral("/vorlan.log");
    QString logText;
    // A run whose log could not be made still reports the rest.
    if (QFileInfo(logPath).isFile() && QFileInfo(logPath).size() <= 10485760) {
        clsTextFile log;
        if (log.fileOpen(logPath, 0))
            logText = log.readAll();
    }
    add(logText);

    for (const QFileInfo& file : destinationFilesNow(D)) {
        // The report is itself a text file in this folder, so it is skipped here to keep it from
        // quoting its own unfinished end.
        if (!modDestinationFiles::isRunLog(file.fileName()) || file.fileName() == u"errorlog.txt")
            continue;
        add(QStringLiteral("*** ") + file.fileName());
        add(logTail(file.filePath()));
    }

    add(QStringLiteral("*** Project destination folder"));
    // The folder is listed afresh and without the filter above, so media files appear with their
    // sizes in bytes too.
    for (const QFileInfo& file : destinationFilesNow(D))
        add(file.fileName() + u'\t' + n(file.size()), 1);

    add(QStringLiteral("*** Drives"));
    for (const diskSpace::volume& drive : diskSpace::query().mounted()) {
        // A drive that is not ready gets one line, and the loop goes on with the next.
        if (!drive.ready) {
            add(drive.mountPoint + QStringLiteral(" - not ready"));
            continue;
        }
        add(drive.mountPoint + QStringLiteral(" - ") + drive.label + QStringLiteral(" - ") + n(drive.type), 1);
        add(QStringLiteral("FS ") + drive.fileSystem, 1);
        // The sizes come in bytes and are divided by 1024 twice: 1073741824 is shown as 1024.
        add(QStringLiteral("AvailSpace ") + megabytes(drive.available), 1);
        add(QStringLiteral("FreeSpace ") + megabytes(drive.free), 1);
        add(QStringLiteral("TotalSize ") + megabytes(drive.total), 1);
    }
    add(QStringLiteral("[/code]"));
}

}
