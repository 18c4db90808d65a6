/*
 * Burns a project's subtitle files into the finished title files as DVD subpicture streams, one
 * spumux run per subtitle. For one subtitle, the text is read, brought to times within the title
 * and rendered to numbered pictures; an XML list then names those pictures with their times and
 * positions, and a shell script feeds list and title file to the tool. The result replaces the
 * title file, so the next subtitle of that title builds on it and they must run in order. The
 * helpers in modMuxSubs build text or judge a result and touch no shared state; the stage itself
 * relies on project, abortRequested and the progress window.
 */
#include "encode/modEncodeSubs.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/clsTextFile.h"
#include "core/modConvert.h"
#include "core/modPipes.h"
#include "core/modShellEx.h"
#include "core/modShellScript.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include "encode/modEncode.h"
#include "encode/modEncodeStages.h"
#include "encode/modEncodeWindows.h"
#include "encode/modStageFiles.h"
#include "model/clsProject.h"
#include "render/clsSubFile.h"
#include "render/modRenderSub.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace modMuxSubs {

namespace {

const QString lineEnd = QStringLiteral("\r\n");

// The value goes in unescaped, so it must hold no quote, ampersand or angle bracket; the callers
// here pass times, numbers and generated picture names.
QString attribute(const QString& name, const QString& value)
{
    return name + QStringLiteral("=\"") + value + QStringLiteral("\" ");
}

}

QString xmlHead() { return QStringLiteral("<?xml version=\"1.0\" ?>") + lineEnd + QStringLiteral("<subpictures>") + lineEnd; }

QString xmlStreamOpen() { return QStringLiteral("<stream>") + lineEnd; }

// The picture is named without a folder, so it is found only when the tool runs inside the
// destination folder. Title 0, subtitle 1, entry 5 gives spu0_1_5.png, which must stay equal to
// the name addSubtitle builds from its base.
QString xmlEntry(int titleNumber, int subNumber, int entryNumber, float startTime, float endTime, int x, int y)
{
    const QString image = QStringLiteral("spu") + QString::number(titleNumber) + u'_' + QString::number(subNumber) + u'_' +
                          QString::number(entryNumber) + QStringLiteral(".png");
    // A subtitle file may place a block before the title starts; the multiplexer takes no time
    // before zero.
    const auto time = [](float seconds) { return modStrings::timeCodeText(std::max(seconds, 0.0f)); };
    return QStringLiteral("<spu ") + attribute(QStringLiteral("start"), time(startTime)) +
           attribute(QStringLiteral("end"), time(endTime)) + attribute(QStringLiteral("image"), image) +
           attribute(QStringLiteral("xoffset"), QString::number(x)) + attribute(QStringLiteral("yoffset"), QString::number(y)) +
           QStringLiteral("/>") + lineEnd;
}

// Closes both the stream and the root element that xmlHead opened, so a list is whole only as
// head, stream opening, entries, tail.
QString xmlTail() { return QStringLiteral("</stream>") + lineEnd + QStringLiteral("</subpictures>") + lineEnd; }

// Gives two script lines: a change into the destination folder, then the tool's command. The
// second depends on the first, since the title file, the output, the error log and the pictures in
// the XML are bare names. For title 0 and subtitle 1 it reads title0.mpg, writes title0.temp and
// sends its messages to spumux_title0_sub1.txt, the log addSubtitle reads afterwards.
QStringList spumuxScript(const QString& destination, const QString& spumux, int titleNumber, int subNumber,
                         const QString& videoFormat)
{
    const QString title = QStringLiteral("title") + QString::number(titleNumber);
    const QString sub = QStringLiteral("_sub") + QString::number(subNumber);
    modShellScript::Command command;
    command.environment = {{QStringLiteral("VIDEO_FORMAT"), videoFormat}};
    command.words = {spumux,
                     QStringLiteral("-s"),
                     QString::number(subNumber),
                     QStringLiteral("-m"),
                     QStringLiteral("dvd"),
                     destination + QStringLiteral("/spumux_") + title + sub + QStringLiteral(".xml")};
    command.input = title + QStringLiteral(".mpg");
    command.output = title + QStringLiteral(".temp");
    command.errors = QStringLiteral("spumux_") + title + sub + QStringLiteral(".txt");
    return {QStringLiteral("cd ") + modShellScript::quoteWord(destination), modShellScript::commandLine(command)};
}

// Adding a stream can only make the file grow, so an output smaller than its input is a cut-off
// one; the 16 byte floor still rejects an empty output when the input size was 0. The tool's own
// summary must agree: with 120 entries, 119 added or a single one skipped counts as failure.
bool subtitlesAdded(const QString& output, qint64 inputSize, const modSpumux::spumuxSummary& summary, int entryCount)
{
    const QFileInfo file(output);
    return entryCount > 0 && file.isFile() && file.size() >= 16 && file.size() >= inputSize && summary.found && summary.skipped == 0 &&
           summary.added >= entryCount;
}

}

namespace modEncode {

namespace {

const QString subsSource = QStringLiteral("MuxSubs");

QString num(qint64 n) { return QString::number(n); }

void logLine(const QString& text, int indent) { encodeLog->Add(text, indent); }

// Never returns, so callers go on after the check without a return of their own.
[[noreturn]] void notAdded(const QString& why)
{
    throw clsError(-1, subsSource, QStringLiteral("Subtitles were not added. ") + why);
}

// Adds subtitle s of title t to the title's file as subpicture stream s. False after an abort.
bool addSubtitle(int t, int s, int subCount, const clsTitle& title, const clsSubtitle& subtitle)
{
    const QString d = project->destinationDir;
    const QString titleFile = d + QStringLiteral("/title") + num(t) + QStringLiteral(".mpg");
    const QString output = d + QStringLiteral("/title") + num(t) + QStringLiteral(".temp");
    const QString name = QStringLiteral("spumux_title") + num(t) + QStringLiteral("_sub") + num(s);
    const QString log = d + u'/' + name + QStringLiteral(".txt");
    // Common start of the picture names: the entry number and .bmp or .png follow.
    const QString base = d + QStringLiteral("/spu") + num(t) + u'_' + num(s) + u'_';

    logLine(QStringLiteral("Title ") + num(t) + QStringLiteral(", subtitle ") + num(s), 1);
    // The window counts from 1, file names and log from 0: t 0 and s 1 are logged as title 0,
    // subtitle 1 and shown as title 1, subtitle 2.
    frmProgress::setStatus(QStringLiteral("Title ") + num(t + 1) + QStringLiteral(" of ") + num(project->Titles.Count()) +
                           QStringLiteral(", subtitle ") + num(s + 1) + QStringLiteral(" of ") + num(subCount));
    clsTextFile xml;
    const QString xmlPath = d + u'/' + name + QStringLiteral(".xml");
    if (!xml.fileCreate(xmlPath, 0, 65001))
        notAdded(QStringLiteral("The file ") + xmlPath + QStringLiteral(" could not be written."));
    xml.writeText(modMuxSubs::xmlHead(), false);

    logLine(QStringLiteral("Source: ") + subtitle.fileName, 2);
    logLine(QStringLiteral("Generating images..."), 2);
    frmProgress::setSubStatus(QStringLiteral("Generating images..."));
    frmProgress::showBar(true);
    const QString unread = QStringLiteral("The subtitle file ") + subtitle.fileName + QStringLiteral(" could not be read whole.");
    if (!QFileInfo(subtitle.fileName).isFile())
        notAdded(unread);
    clsSubFile subFile;
    // A false result is not acted on at once; it is judged together with an empty file after the
    // rate conversion, before anything is rendered.
    bool read = false;
    try {
        read = subFile.openFrom(subtitle.fileName, subtitle.codePage);
    } catch (const clsError& error) {
        // A code page that cannot decode, or a file gone meanwhile.
        notAdded(unread + u' ' + error.Description());
    }
    subFile.setFPS(subtitle.FPS);
    const float targetRate = title.encodeInfo()->Item(QStringLiteral("FPS")).toSingle();
    // Entries counted in frames are first brought to the title's rate and only then turned into
    // times; everything below works in seconds.
    if (subtitle.frameBased == 1) {
        logLine(QStringLiteral("Converting framerate from ") + localNumberText(subtitle.FPS) + QStringLiteral(" to ") +
                    localNumberText(targetRate) + QStringLiteral(" FPS"),
                2);
        if (targetRate != subtitle.FPS)
            subFile.convertToFPS(targetRate);
        subFile.convertFramesToTime();
    }
    // A file that does not read whole, or gives no entry, would leave its declared stream missing
    // or short on the disc.
    if (!read || subFile.blockCount() == 0)
        notAdded(unread + subFile.unreadLineText());
    // The multiplexer takes the entries in time order, each after the one before has ended. An
    // entry that starts after the title can never show (and the multiplexer's clock runs out some
    // hours on); a title whose length is unknown keeps them all.
    subFile.sortByStart();
    const float length = title.Duration();
    if (length > 0) {
        const int32_t late = subFile.fitToLength(length);
        if (late > 0)
            logLine(QStringLiteral("Left out ") + num(late) + QStringLiteral(" blocks that start after the end of the title"), 2);
        // Tested a second time because the trimming may have removed the last entry.
        if (subFile.blockCount() == 0)
            notAdded(QStringLiteral("No entry of the subtitle file ") + subtitle.fileName + QStringLiteral(" starts within the title."));
    }
    logLine(QStringLiteral("Fixed ") + num(subFile.fixOverlaps(true)) + QStringLiteral(" overlaps"), 2);
    logLine(QStringLiteral("Fixed ") + num(subFile.fixShorts(true)) + QStringLiteral(" short blocks"), 2);
    // Counted only after trimming and repairs: this number drives the conversion, the XML entries,
    // the check of the tool's summary and the clean-up.
    const int entries = subFile.blockCount();

    modRenderSub::renderSubFile(subFile, title, subtitle, base, &frmProgress::prgBar());

    logLine(QStringLiteral("Converting images..."), 2);
    frmProgress::setSubStatus(QStringLiteral("Converting images..."));
    frmProgress::prgBar().setMax(entries);
    for (int i = 0; i < entries && !abortRequested; ++i) {
        const QString picture = base + num(i) + QStringLiteral(".png");
        // A picture left by an earlier run could otherwise pass for the new one.
        modStageFiles::removeStale(picture, subsSource);
        // An abort ends the converter too: its missing picture is no failure.
        if (!modUtil::convertBmpToPng(base + num(i) + QStringLiteral(".bmp"), picture, subtitle.transBack - 1, false) &&
            !abortRequested)
            notAdded(QStringLiteral("The picture ") + picture + QStringLiteral(" was not made."));
        frmProgress::prgBar().setValue(i);
    }
    frmProgress::showBar(false);
    if (abortRequested)
        return false;

    logLine(QStringLiteral("Generating XML..."), 2);
    xml.writeText(modMuxSubs::xmlStreamOpen(), false);
    for (int i = 0; i < entries; ++i) {
        const clsSubBlock& block = subFile.getBlock(i);
        xml.writeText(modMuxSubs::xmlEntry(t, s, i, block.startTime, block.endTime, block.oX, block.oY), false);
    }
    xml.writeText(modMuxSubs::xmlTail(), false);
    // The list has to be complete on disk before the script starts the tool that reads it.
    xml.fileClose();

    frmProgress::setSubStatus(QStringLiteral("Inserting..."));
    const QString format = title.encodeInfo()->Item(QStringLiteral("Format")).toLong() == 0 ? QStringLiteral("PAL")
                                                                                            : QStringLiteral("NTSC");
    const QStringList script = modMuxSubs::spumuxScript(d, modPipes::toolPath(QStringLiteral("spumux")), t, s, format);
    QString scriptPath = d + QStringLiteral("/spumux.sh");
    if (!modShellScript::writeScript(scriptPath, script))
        notAdded(QStringLiteral("The script ") + scriptPath + QStringLiteral(" could not be written."));
    logLine(script.last(), 2);
    // With an old output gone, a file found after the run can only come from this run. The input
    // size is taken now because the title file is replaced at the end.
    modStageFiles::removeStale(output, subsSource);
    const qint64 inputSize = QFileInfo(titleFile).size();
    // The call's result is not used; success is judged below from the log and the output file.
    modShellEx::shellExecute(scriptPath, {}, 0, true, true);
    if (abortRequested)
        return false;

    const modSpumux::spumuxSummary summary = modSpumux::readSpumuxLog(log);
    if (summary.found)
        logLine(summary.line, 2);
    if (!modMuxSubs::subtitlesAdded(output, inputSize, summary, entries))
        notAdded(QStringLiteral("See ") + log + u'.');
    // Reached only after the check has passed, so a failed or aborted run leaves the title file as
    // it was, with the subtitles added before.
    modStageFiles::moveOver(output, titleFile, subsSource);
    if (!project->keepFiles)
        for (int i = 0; i < entries; ++i)
            QFile::remove(base + num(i) + QStringLiteral(".png"));
    // The script goes even when keepFiles is set; the XML list and the tool's log stay in either
    // case.
    modUtil::deleteFile(scriptPath);
    return true;
}

}

// addSubtitle returns false only with abortRequested set, so the break out of the inner loop ends
// the outer one too, and the status is still reset. A failure raises instead: it leaves through
// here at once, and no further subtitle is tried.
void MuxSubs()
{
    const int titles = project->Titles.Count();
    for (int t = 0; t < titles && !abortRequested; ++t) {
        const auto& title = project->Titles.Item(t);
        const int subCount = title->Subtitles.Count();
        for (int s = 0; s < subCount; ++s)
            if (!addSubtitle(t, s, subCount, *title, *title->Subtitles.Item(s)))
                break;
    }
    frmProgress::resetStatus();
}

}
