/*
 * Encodes each video source of each title to its own stream file, one after the other. encodeVideo
 * walks titles and sources in order, and encodeSource takes one source through optional Matroska
 * extraction, an ffmpeg run, optional pulldown flagging and the noting of its picture count. The
 * order within a title matters, because the pulldown of a later source starts from the counts of
 * the sources before it. The tools' results come back partly through shared variables such as
 * lastPSNR and lastReport, which are cleared before each ffmpeg run, and abortRequested is tested
 * between steps.
 */
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modPipes.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include "encode/modElementaryStreams.h"
#include "encode/modEncode.h"
#include "encode/modEncodeMedia.h"
#include "encode/modEncodeStages.h"
#include "encode/modEncodeWindows.h"
#include "model/clsProject.h"
#include "model/modFileNames.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace modEncode {

namespace {

const QString stageName = QStringLiteral("encodeVideo");

// The analyser's number of the title's first audio stream that comes from this file, or -1.
int32_t sameFileAudio(const clsTitle& title, const QString& fileName)
{
    // Sources are matched by file name, not by object, so two source records of the same file
    // count as one. The first match in track order, then part order, wins.
    for (const auto& track : title.audioTracks)
        for (const auto& part : track->Sources)
            if (part->Source->fileName() == fileName)
                return CLng(part->streamInfo()->Item(QStringLiteral("Index")));
    return -1;
}

// The pictures of the title's sources before source v: the place in the title where the pulldown
// cadence of source v goes on, so that the field order runs on unbroken once the sources are joined.
qint64 picturesBefore(int32_t t, int32_t v)
{
    // Source 0 gives 0, as the loop does not run; for source 2 the counts of sources 0 and 1 are
    // added, so 1000 and 500 pictures give 1500.
    qint64 pictures = 0;
    for (int32_t before = 0; before < v; ++before) {
        // A negative count means the number is not known. The run then stops with a file error,
        // because a wrong sum would start the next source at the wrong place in the cadence.
        const qint64 count = modElementaryStreams::picturesOf(modStrings::videoFileName(t, before));
        if (count < 0)
            throw runTimeError(vbErrors::pathFileAccess);
        pictures += count;
    }
    return pictures;
}

// Flags a finished 23.976 stream for 2:3 pulldown with our pulldown tool, which writes
// D/pulldown.m2v; that file then takes the stream's name. A source after the title's first goes on
// with the cadence where the sources before it end.
void applyPulldown(const QString& output, int32_t titleNumber, int32_t sourceNumber, double targetFPS, float duration)
{
    const QString D = project->destinationDir;
    encodeLog->Add(QStringLiteral("Applying 2:3 pulldown"), 2);
    frmProgress::setSubStatus(QStringLiteral("Applying pulldown..."));
    frmProgress::setLblPrct(QString());
    frmProgress::showBar(true);
    frmProgress::prgBar().setValue(0);
    frmProgress::prgBar().setMax(100);
    // The flagged stream still holds the encoded pictures, at the target rate.
    pulldownFrameCount = CLng(targetFPS * duration);
    const QString flagged = D + QStringLiteral("/pulldown.m2v");
    QStringList args{output, flagged};
    // The first source gets no third argument, since no pictures come before it.
    if (sourceNumber > 0)
        args << QString::number(picturesBefore(titleNumber, sourceNumber));
    encodeLog->Add(modPipes::commandText(QString(), args).trimmed(), 2);
    const QString toolLog = D + QStringLiteral("/pulldown_title") + QString::number(titleNumber) + QStringLiteral(".txt");
    // Starts at -1 so that a status that was never filled in cannot be taken for exit code 0.
    int status = -1;
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("pulldown")), args, toolLog, 5, project->encodePriority,
                       QString(), {}, &status);
    const QString notDone = QStringLiteral("Pulldown was not performed.");
    // The result is checked before the swap below, while the unflagged stream still exists.
    checkToolOutput(flagged, status, toolLog, stageName, notDone, notDone);
    // The old stream has to go first because QFile::rename does not overwrite an existing file.
    // When the removal fails, the rename is not tried.
    if (!QFile::remove(output) || !QFile::rename(flagged, output))
        throw runTimeError(vbErrors::pathFileAccess);
}

// Takes source v of title t, both 0-based, from the source file to the finished stream
// videoFileName(t, v). The log shows these numbers as they are, while the progress window adds 1
// to each.
void encodeSource(int32_t t, int32_t v)
{
    const auto& title = *project->Titles.Item(t);
    const auto& video = *title.Videos.Item(v);
    const auto S = video.streamInfo();
    const auto E = title.encodeInfo();
    const QString D = project->destinationDir;
    // The title's rate is derived from the average in encodeBudget, so the budget must be filled
    // in before this stage starts.
    const int32_t R = title.videoBitRate(CLng(encodeBudget->Item(QStringLiteral("avgBitRate"))));
    const float duration = S->Item(QStringLiteral("Duration")).toSingle();
    const float sourceFPS = S->Item(QStringLiteral("FPS")).toSingle();

    encodeLog->Add(QStringLiteral("Title ") + QString::number(t) + QStringLiteral(", source ") + QString::number(v), 1);
    encodeLog->Add(QStringLiteral("Source         : ") + video.Source->fileName(), 2);
    encodeLog->Add(QStringLiteral("Properties     : ") + S->Item(QStringLiteral("Width")).toText() + u'x' +
                       S->Item(QStringLiteral("Height")).toText() + QStringLiteral(", ") +
                       modStrings::aspectName(S->Item(QStringLiteral("sourceAR")).toSingle()) + QStringLiteral(", ") +
                       localNumberText(sourceFPS) + QStringLiteral(" FPS, ") +
                       S->Item(QStringLiteral("Compression")).toText() + QStringLiteral(", ") +
                       localNumberText(duration) + QStringLiteral(" seconds"),
                   2);
    encodeLog->Add(QStringLiteral("Target BitRate : ") + QString::number(R) + QStringLiteral(" Kbit/s"), 2);

    const QString toolLog = D + QStringLiteral("/ffmpeg_video_title") + QString::number(t) + QStringLiteral("_source") +
                            QString::number(v) + QStringLiteral(".txt");
    // Cleared so that the PSNR of the source before cannot be logged as this one's.
    lastPSNR = 0;
    frmProgress::setStatus(QStringLiteral("Title ") + QString::number(t + 1) + QStringLiteral(" of ") +
                           QString::number(project->Titles.Count()) + QStringLiteral(", video ") +
                           QString::number(v + 1) + QStringLiteral(" of ") + QString::number(title.Videos.Count()));
    frmProgress::prgBar().setValue(0);
    frmProgress::showBar(true);

    const int32_t streamIndex = CLng(S->Item(QStringLiteral("Index")));
    const bool extracted = extractsVideo(video);
    // Each source uses the same file name, so only one extraction can be in use at a time; the
    // file is deleted after the encode.
    const QString extractedStream = D + QStringLiteral("/mkvtemp");
    QString input = QFileInfo(video.Source->fileName()).absoluteFilePath();
    if (extracted) {
        frmProgress::setSubStatus(QStringLiteral("Extracting video stream"));
        frmProgress::prgBar().setMax(100);
        if (!extractMatroskaTrack(video.Source->fileName(), streamIndex, extractedStream))
            throw clsError(-1, stageName, QStringLiteral("Could not extract stream from Matroska file."));
        input = extractedStream;
    }
    // After an abort the extraction also reports success when its file exists, even if that file
    // is cut short. Returning here keeps ffmpeg from starting on it.
    if (abortRequested)
        return;

    // The bar counts tenths of a second: a source of 90.5 seconds gives a maximum of 905.
    frmProgress::prgBar().setMax(CLng(10 * duration));
    frmProgress::setSubStatus(QStringLiteral("Encoding..."));
    const QString O = modStrings::videoFileName(t, v);

    const int32_t tW = E->Item(QStringLiteral("Width")).toLong();
    const int32_t tH = E->Item(QStringLiteral("Height")).toLong();
    const bool pulldown = E->Item(QStringLiteral("Pulldown")).toLong() == 1;
    videoLine line;
    line.input = input;
    line.extracted = extracted;
    line.sourceFPS = sourceFPS;
    // A copied stream cannot be resized, so besides the project's option and an MPEG-2 source the
    // frame sizes must be equal: a 720x480 source is copied to a 720x480 target but re-encoded for
    // 352x480.
    line.copy = project->MPEG2Copy == 1 && S->Item(QStringLiteral("Compression")).toText() == u"mpeg2video" &&
                tW == S->Item(QStringLiteral("Width")).toLong() && tH == S->Item(QStringLiteral("Height")).toLong();
    if (line.copy)
        encodeLog->Add(QStringLiteral("Copying as requested..."), 0);
    else
        encodeLog->Add(QStringLiteral("Re-encoding"), 2);
    line.geometry = fitFrame(tW, tH, title.targetAspect, S->Item(QStringLiteral("Width")).toLong(),
                             S->Item(QStringLiteral("Height")).toLong(), video.PAR, project->overscanBorders != 0,
                             project->overscanSize);
    line.targetWidth = tW;
    line.targetHeight = tH;
    line.targetFPS = E->Item(QStringLiteral("FPS")).toDouble();
    // Flagged, a film picture shows two and a half fields, and NTSC allows 36 fields in a GOP: 14
    // pictures fit, 15 do not.
    line.GOP = pulldown ? std::min(E->Item(QStringLiteral("GOP")).toLong(), 14) : E->Item(QStringLiteral("GOP")).toLong();
    line.targetAspect = title.targetAspect;
    line.bitRate = R;
    line.encodeProfile = project->encodeProfile;
    line.dcPrecision = project->dcPrecision;
    line.interlaced = video.Interlaced != 0;
    line.fieldOrder = S->Item(QStringLiteral("FieldOrder")).toLong();
    line.Deinterlace = project->Deinterlace;
    line.PSNR = project->PSNR == 1;
    line.threadCount = project->threadCount;
    line.copyTS = title.copyTS == 1;
    line.streamIndex = streamIndex;
    // An extracted stream holds the video track alone, so there is no audio stream to name and -1
    // is passed.
    line.audioIndex = extracted ? -1 : sameFileAudio(title, video.Source->fileName());
    line.output = O;
    const QStringList args = videoArguments(line);

    encodeLog->Add(modPipes::commandText(QString(), args).trimmed(), 2);
    int status = -1;
    // Emptied so that the picture count below cannot come from the report of an earlier source.
    lastReport = {};
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffmpeg")), args, toolLog, 1, project->encodePriority,
                       QString(), {}, &status);
    checkToolOutput(O, status, toolLog, stageName, QStringLiteral("File was not encoded."),
                    QStringLiteral("Encoding error."));
    // The joins and the pulldown of the next source take the count from here, not from the stream.
    const qint64 pictures = reportedPictures(lastReport, QFileInfo(O).size());
    // Deleted before the abort test, so that an abort during the encode which gets this far leaves
    // no extracted copy behind.
    if (extracted)
        QFile::remove(extractedStream);
    if (abortRequested)
        return;
    if (project->PSNR == 1)
        encodeLog->Add(QStringLiteral("Average PSNR: ") + localNumberText(lastPSNR) + QStringLiteral(" dB"), 2);
    // Flagging changes how long pictures are shown, not how many are stored, so the count taken
    // above still holds afterwards.
    if (pulldown)
        applyPulldown(O, t, v, line.targetFPS, duration);
    // Must follow the pulldown, which puts a different file under the name O; work done on the
    // earlier file would be lost with it.
    endVideoStream(O);
    // Noted once the stream has its last form. A count of 0 or less means the report gave no
    // usable figure, and then nothing is noted.
    if (pictures > 0)
        modElementaryStreams::notePictures(O, pictures);
}

} // namespace

// The disk space estimate asks this function too, so it reckons with a Matroska copy for just
// those sources that encodeSource extracts.
bool extractsVideo(const clsVideo& video)
{
    if (!video.Source || !video.Source->isMatroska())
        return false;
    // The analyser's codec words, compared as the analysis names them.
    static const char* const extracted[] = {"h264", "hevc", "mpeg1video", "mpeg2video", "vp8", "vp9", "av1", "theora"};
    // The stream's codec name is compared with each word after mapVideoCodec has turned the word
    // into the analyser's form; comparing the raw words would miss codecs whose name the mapping
    // changes.
    const QString codec = video.streamInfo()->Item(QStringLiteral("Compression")).toText();
    return std::any_of(std::begin(extracted), std::end(extracted),
                       [&](const char* word) { return modUtil::mapVideoCodec(QString::fromLatin1(word)) == codec; });
}

// Judges the result by both the file and the exit status, as either alone could mislead. The
// tool's messages go to mkvextract.txt in the destination folder, under the same name for each
// call.
bool extractMatroskaTrack(const QString& fileName, int32_t streamIndex, const QString& outPath)
{
    // A stream left by an earlier run must not pass for this one.
    QFile::remove(outPath);
    int status = -1;
    // mkvextract takes the track and its target as one argument, such as 0:/dvd/mkvtemp. The
    // analyser's stream index is used as the track number.
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("mkvextract")),
                       {QFileInfo(fileName).absoluteFilePath(), QStringLiteral("tracks"),
                        QString::number(streamIndex) + u':' + outPath},
                       project->destinationDir + QStringLiteral("/mkvextract.txt"), 6, project->encodePriority,
                       QString(), {}, &status);
    // mkvextract ends with 1 after warnings, with 2 after errors; after an abort the stage returns.
    return QFileInfo::exists(outPath) && (status == 0 || status == 1 || abortRequested);
}

void encodeVideo()
{
    for (int32_t t = 0; t < project->Titles.Count(); ++t)
        for (int32_t v = 0; v < project->Titles.Item(t)->Videos.Count(); ++v) {
            encodeSource(t, v);
            // An abort leaves the stage at once, without clearing the status lines and the bar as
            // a complete run does below.
            if (abortRequested)
                return;
        }
    frmProgress::resetStatus();
}

}
