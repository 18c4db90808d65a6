// Writing a rendered menu out: its work files in the destination folder and the tool runs that
// make the finished menu file of them (bmp2png, ffmpeg, mplex, spumux).
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modPipes.h"
#include "core/modShellEx.h"
#include "core/modShellScript.h"
#include "core/modUtilTools.h"
#include "model/clsProject.h"
#include "render/clsGDIImage.h"
#include "render/clsMenu.h"
#include "render/menuCanvas.h"
#include "render/modGDI.h"
#include "render/modPicture.h"
#include "render/modSpumux.h"
#include <QFile>
#include <QFileInfo>

namespace {

QString num(int32_t value) { return QString::number(value); }

const QString seeLog = QStringLiteral("\r\nLog: ");

// The names of one menu's files: base name B, the menu's number i and the folder D they lie in.
struct menuFiles {
    QString D;
    QString B;
    int32_t Index = 0;
    QString i;
    QString logSuffix;
    bool ntsc = false;
    // A wide menu has a second subpicture stream for 4:3 televisions, which show it letterboxed.
    bool wide = false;

    // B + kind + i + ending: the pictures ("b", "h", "s", and "lh", "ls" of the letterbox stream).
    QString picture(const QString& kind, const QString& ending) const { return B + kind + i + ending; }
    // B + i + suffix: the XML files, the video and the program streams.
    QString file(const QString& suffix) const { return B + i + suffix; }
    QString log(const QString& tool) const { return D + u'/' + tool + logSuffix; }
};

// What a failed tool run of a menu says on each rung of the ladder below.
struct faultTexts {
    QString noFile;
    QString emptyFile;
    QString failed;
};

// The ladder every tool run of a menu is judged by: its output is a file, the file is not empty,
// and the tool itself reports success (its exit status, or spumux's summary). The text of the
// first rung missed, with the tool's log; empty when the run made its file.
QString runFault(const QString& output, bool succeeded, const faultTexts& texts, const QString& log)
{
    const QFileInfo file(output);
    if (!file.isFile())
        return texts.noFile + seeLog + log;
    if (file.size() == 0)
        return texts.emptyFile + seeLog + log;
    if (!succeeded)
        return texts.failed + seeLog + log;
    return QString();
}

QString exitStatusText(int exitStatus) { return QStringLiteral(" (exit status ") + num(exitStatus) + QStringLiteral(")."); }

// spumux exits 0 after skipping a picture it refused ("ERR: ..."), so only its summary tells.
bool spumuxAddedAll(const QString& logPath)
{
    const modSpumux::spumuxSummary summary = modSpumux::readSpumuxLog(logPath);
    return summary.found && summary.added > 0 && summary.skipped == 0 && !summary.refused;
}

// A subpicture as a letterboxing player shows it: the frame-sized picture squeezed between the
// bands, by dropping rows so that it keeps its colours. spumux takes button rectangles only within
// the picture, so it stays frame-sized.
std::unique_ptr<clsGDIImage> letterboxPicture(const clsGDIImage& picture)
{
    modGDI::Palette table{};
    picture.getPalette(table.data());
    auto letterboxed = std::make_unique<clsGDIImage>();
    letterboxed->createNew(picture.Width(), picture.Height(), 8, table.data(), 0);
    const int32_t band = menuCanvas::letterboxBand(picture.Height());
    letterboxed->renderImage(&picture, 0, band, picture.Width(), picture.Height() - 2 * band, 0, menuCanvas::colorOnColor, 0);
    return letterboxed;
}

// The steps of generateFiles, in order. Each gives the fault that ends the run, or nothing.

QString writeButtonsXML(const clsMenu& menu, const menuFiles& m)
{
    for (const bool letterbox : {false, true}) {
        if (letterbox && !m.wide)
            continue;
        QFile xml(m.file(letterbox ? QStringLiteral("l.xml") : QStringLiteral(".xml")));
        if (modUtil::createNew(xml))
            xml.write(menu.generateButtonsXML(m.B, m.Index, letterbox).toUtf8());
    }
    return QString();
}

QString writeBitmaps(const clsMenu& menu, const menuFiles& m)
{
    debugLine(clsDebug::MENU, QStringLiteral("Writing bitmap images"));
    const clsGDIImage* pictures[] = {menu.imgBack.get(), menu.imgHighlight.get(), menu.imgSelect.get()};
    const char* kinds[] = {"b", "h", "s"};
    const char* missing[] = {"Could not get menu background picture to save.", "Could not get menu highlight picture to save.",
                             "Could not get menu select picture to save."};
    for (int k = 0; k < 3; ++k) {
        const QImage picture = pictures[k] ? pictures[k]->getPicture() : QImage();
        if (picture.isNull())
            return QLatin1String(missing[k]);
        modPicture::SavePicture(picture, m.picture(QLatin1String(kinds[k]), QStringLiteral(".bmp")));
        if (m.wide && k > 0)
            modPicture::SavePicture(letterboxPicture(*pictures[k])->getPicture(),
                                    m.picture(u'l' + QLatin1String(kinds[k]), QStringLiteral(".bmp")));
    }
    return QString();
}

QString convertBitmaps(const clsMenu&, const menuFiles& m)
{
    debugLine(clsDebug::MENU, QStringLiteral("Converting bitmaps to PNG"));
    bool converted = true;
    QList<std::pair<QString, int32_t>> conversions = {{"s", 0}, {"h", 0}, {"b", -1}};
    if (m.wide)
        conversions << std::pair{QStringLiteral("ls"), 0} << std::pair{QStringLiteral("lh"), 0};
    for (const auto& [kind, transparent] : conversions)
        converted = modUtil::convertBmpToPng(m.picture(kind, QStringLiteral(".bmp")), m.picture(kind, QStringLiteral(".png")),
                                             transparent, true, m.D) &&
                    converted;
    return converted ? QString() : QStringLiteral("Could not convert menu images to PNG.");
}

QString encodeBackground(const clsMenu&, const menuFiles& m)
{
    debugLine(clsDebug::MENU, QStringLiteral("Converting background to MPEG-2"));
    const QString video = m.file(QStringLiteral(".m2v"));
    const QString log = m.log(QStringLiteral("ffmpeg_menu"));
    const QStringList ffmpegArgs = {
        "-nostdin", "-y", "-loop", "1", "-i", m.picture(QStringLiteral("b"), QStringLiteral(".png")), "-vframes", "4",
        "-s", m.ntsc ? "720x480" : "720x576", "-r", m.ntsc ? "29.97" : "25", "-bufsize", "1835008", "-packetsize", "2048",
        "-muxrate", "10080000", "-aspect", m.wide ? "16:9" : "4:3", "-f", "mpeg2video", "-qmin", "1.0",
        "-qmax", "4.0", "-q:v", "1.0", "-minrate", "8000k", "-b:v", "8000k", "-maxrate", "8000k", video};
    int exitStatus = 0;
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffmpeg")), ffmpegArgs, log, 0, project->encodePriority, m.D, {},
                       &exitStatus);
    const QString notConverted = QStringLiteral("Could not convert background images to MPEG2");
    return runFault(video, exitStatus == 0,
                    {notConverted + QStringLiteral(" (no file)."), notConverted + QStringLiteral(" (null file size)."),
                     notConverted + exitStatusText(exitStatus)},
                    log);
}

QString multiplexBackground(const clsMenu&, const menuFiles& m)
{
    debugLine(clsDebug::MENU, QStringLiteral("Multiplexing menu audio with video"));
    const QString video = m.file(QStringLiteral(".m2v"));
    const QString program = m.file(QStringLiteral(".mpg"));
    const QString log = m.log(QStringLiteral("mplex_menu"));
    // A run-in of 8 frames: with its own, mplex wants the still's first picture (up to the 224 KB
    // buffer of the player) delivered within 0.12 s, which a detailed background misses ("Frame data
    // under-runs detected!", exit status 1).
    int exitStatus = 0;
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("mplex")),
                       {"-f", "8", "--vbr", "-R", "8", "-o", program, video, appPath + QStringLiteral("data/silence.ac3")}, log,
                       0, project->encodePriority, m.D, {}, &exitStatus);
    const QString fault = runFault(program, exitStatus == 0,
                                   {QStringLiteral("Could not multiplex menu. No output file."),
                                    QStringLiteral("Could not multiplex menu. Null file size."),
                                    QStringLiteral("Could not multiplex menu") + exitStatusText(exitStatus)},
                                   log);
    if (fault.isEmpty())
        modUtil::deleteFile(video);
    return fault;
}

QString addSubpictures(const clsMenu&, const menuFiles& m)
{
    debugLine(clsDebug::MENU, QStringLiteral("Multiplexing menu subpictures"));
    const QString program = m.file(QStringLiteral(".mpg"));
    const QString finished = m.file(QStringLiteral("d.mpg"));
    const QString wideFile = m.file(QStringLiteral("w.mpg"));
    // Stream 0 holds the menu's own buttons; a wide menu's letterbox stream 1 is added to its output.
    const auto spumuxRun = [&](const QString& xmlFile, const QStringList& stream, const QString& input, const QString& output,
                               const QString& log) {
        modShellScript::Command spumux;
        spumux.environment = {{QStringLiteral("VIDEO_FORMAT"), m.ntsc ? QStringLiteral("NTSC") : QStringLiteral("PAL")}};
        spumux.words = QStringList{modPipes::toolPath(QStringLiteral("spumux")), QStringLiteral("-m"), QStringLiteral("dvd")} +
                       stream + QStringList{xmlFile};
        spumux.input = input;
        spumux.output = output;
        spumux.errors = log;
        return modShellScript::commandLine(spumux);
    };
    const QString spumuxLog = m.log(QStringLiteral("spumux_menu"));
    const QString letterboxLog = m.log(QStringLiteral("spumux_letterbox_menu"));
    QStringList lines = {spumuxRun(m.file(QStringLiteral(".xml")), {}, program, m.wide ? wideFile : finished, spumuxLog)};
    if (m.wide)
        lines << spumuxRun(m.file(QStringLiteral("l.xml")), {QStringLiteral("-s"), QStringLiteral("1")}, wideFile, finished,
                           letterboxLog);
    QString script = m.D + QStringLiteral("/spumux.sh");
    if (!modShellScript::writeScript(script, lines))
        throw fileAccessError(script);
    modShellEx::shellExecute(script, {}, 0, true, true);

    const QString notAdded = QStringLiteral("Could not add subpictures to menu files.");
    const QString fault = runFault(finished, spumuxAddedAll(spumuxLog), {notAdded, notAdded, notAdded}, spumuxLog);
    if (fault.isEmpty() && m.wide && !spumuxAddedAll(letterboxLog))
        return notAdded + seeLog + letterboxLog;
    return fault;
}

}

QString clsMenu::baseName(const QString& preFix, int32_t titleIndex)
{
    return project->destinationDir + u'/' + preFix + QStringLiteral("menu") +
           (titleIndex == -1 ? QString() : num(titleIndex)) + u'_';
}

QStringList clsMenu::writtenFiles(const QString& preFix, int32_t Index, int32_t titleIndex)
{
    const QString B = baseName(preFix, titleIndex);
    const QString D = project->destinationDir + u'/';
    const QString i = num(Index);
    const QString logSuffix = i + u'_' + num(titleIndex) + QStringLiteral(".txt");
    QStringList files;
    files << B + i + QStringLiteral(".xml") << B + i + QStringLiteral("l.xml");
    for (const char* kind : {"b", "h", "s", "lh", "ls"})
        files << B + QLatin1String(kind) + i + QStringLiteral(".bmp") << B + QLatin1String(kind) + i + QStringLiteral(".png");
    files << B + i + QStringLiteral(".m2v") << B + i + QStringLiteral(".mpg") << B + i + QStringLiteral("w.mpg")
          << B + i + QStringLiteral("d.mpg") << D + QStringLiteral("ffmpeg_menu") + logSuffix
          << D + QStringLiteral("mplex_menu") + logSuffix << D + QStringLiteral("spumux_menu") + logSuffix
          << D + QStringLiteral("spumux_letterbox_menu") + logSuffix << D + QStringLiteral("spumux.sh")
          << D + QStringLiteral("bmp2png.txt");
    return files;
}

bool clsMenu::fail(const QString& message) const
{
    frmDialog::Display(message, 17);
    return false;
}

bool clsMenu::generateFiles(const QString& preFix, int32_t Index, int32_t titleIndex)
{
    menuFiles m;
    m.D = project->destinationDir;
    m.B = baseName(preFix, titleIndex);
    m.Index = Index;
    m.i = num(Index);
    m.logSuffix = m.i + u'_' + num(titleIndex) + QStringLiteral(".txt");
    m.ntsc = project->targetFormat == 1 || project->targetFormat == 2;
    m.wide = project->WideMenu != 0;
    debugLine(clsDebug::MENU, QStringLiteral("Generating files for menu. Basename ") + m.B);
    // Outputs of an earlier run would pass the checks below for a tool that wrote nothing.
    for (const QString& stale : writtenFiles(preFix, Index, titleIndex))
        if (stale.endsWith(QStringLiteral(".png")) || stale.endsWith(QStringLiteral(".m2v")) || stale.endsWith(QStringLiteral(".mpg")))
            QFile::remove(stale);

    using step = QString (*)(const clsMenu&, const menuFiles&);
    for (const step run : {writeButtonsXML, writeBitmaps, convertBitmaps, encodeBackground, multiplexBackground, addSubpictures}) {
        const QString fault = run(*this, m);
        if (!fault.isEmpty())
            return fail(fault);
    }
    QFile::remove(m.file(QStringLiteral(".mpg")));
    QFile::remove(m.file(QStringLiteral("w.mpg")));
    return true;
}
