/*
 * Turns the encoded titles and the menus into a DVD-Video folder with dvdauthor. AuthorDVD runs
 * the stage in a fixed order: menus, XML file, emptying the dvd folder, dvdauthor, verdict,
 * cleanup. The modAuthorDVD helpers supply the XML frame, the folder preparation, the arguments
 * and the verdict. All of it works on the shared project and its destination folder. Failures
 * leave as clsError exceptions, while an abort during the dvdauthor run returns quietly with the
 * intermediate files still in place.
 */
#include "encode/modEncodeAuthor.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/clsTextFile.h"
#include "core/modPipes.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include "encode/modEncode.h"
#include "encode/modEncodeWindows.h"
#include "model/clsProject.h"
#include "render/clsMenuTemplate.h"
#include "render/modRenderMenu.h"
#include "encode/modEncodeStages.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace modAuthorDVD {

namespace {

const QString lineEnd = QStringLiteral("\r\n");

// A path that is missing or a real folder (not a link to one).
bool missingOrFolder(const QString& path)
{
    // The link test comes first because exists() follows links: a link whose target is gone would
    // otherwise count as missing.
    const QFileInfo info(path);
    return !info.isSymLink() && (!info.exists() || info.isDir());
}

}

QString xmlHead(const QString& destination)
{
    // The destination is escaped because a folder name may hold characters such as & or a quote
    // that would break the dest attribute.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + lineEnd + QStringLiteral("<dvdauthor dest=\"") +
           modStrings::escapeXML(destination) + QStringLiteral("/dvd\">") + lineEnd;
}

QString xmlTail() { return QStringLiteral("</dvdauthor>") + lineEnd; }

bool prepareDvdFolder(const QString& destination)
{
    const QString dvd = destination + QStringLiteral("/dvd");
    const QString videoTs = dvd + QStringLiteral("/VIDEO_TS");
    // Both levels are checked before anything is deleted, since a link at either one would send
    // the deletions below into a folder elsewhere.
    if (!missingOrFolder(dvd) || !missingOrFolder(videoTs))
        return false;
    // Anchored at both ends, so only whole names match: VTS_01_1.VOB and video_ts.ifo do,
    // VTS_1_1.VOB and VTS_01_1.VOB.bak do not.
    static const QRegularExpression written(QStringLiteral("^(VIDEO_TS|VTS_\\d\\d_\\d)\\.(IFO|BUP|VOB)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A VIDEO_TS folder that does not exist yet gives an empty list, so a first run passes
    // straight to true.
    const QFileInfoList entries = QDir(videoTs).entryInfoList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo& entry : entries)
        if (written.match(entry.fileName()).hasMatch() && !QFile::remove(entry.filePath()))
            return false;
    return true;
}

QStringList dvdauthorArguments(const QString& xmlPath) { return {QStringLiteral("-x"), xmlPath}; }

// The IFO file proves something only because prepareDvdFolder removed the one from an earlier run;
// without that step a stale file would satisfy this test.
bool authored(const QString& destination, int exitStatus)
{
    return exitStatus == 0 && QFileInfo(destination + QStringLiteral("/dvd/VIDEO_TS/VIDEO_TS.IFO")).isFile();
}

}

namespace modEncode {

namespace {

const QString authorSource = QStringLiteral("AuthorDVD");

QString num(qint64 n) { return QString::number(n); }

void logLine(const QString& text) { encodeLog->Add(text, 1); }

// The template name "None" stands for a project without menus. Making the menus and deleting their
// files both hang on this one test.
bool hasMenus() { return project->menuTemplateName != u"None"; }

[[noreturn]] void notAuthored(const QString& why)
{
    throw clsError(-1, authorSource, QStringLiteral("DVD was not authored correctly. ") + why);
}

// The template's menus made into finished menu files in the destination.
void makeMenus()
{
    frmProgress::setStatus(QStringLiteral("Generating menus..."));
    logLine(QStringLiteral("Opening menu template"));
    clsMenuTemplate menuTemplate;
    const QString templateFile = modRenderMenu::templateFile(project->menuTemplateName, project->WideMenu != 0);
    menuTemplate.openFrom(templateFile);
    logLine(QStringLiteral("Generating menu images"));
    // The template's faults that only building the menus finds are named with its file, as its
    // reading and drawing name it.
    try {
        project->generateMenus(menuTemplate.Templates);
    } catch (const clsError& error) {
        // Number and source are kept, so a handler that looks at them sees the same error with
        // only the file name added.
        throw clsError(error.Number(), error.Source(), error.Description() + QStringLiteral(" (") + templateFile + u')');
    }
    project->renderMenus(menuTemplate);
    project->rescaleMenus();
    logLine(QStringLiteral("Generating menu files"));
    if (!project->generateMenuFiles())
        throw clsError(-1, authorSource, QStringLiteral("Could not generate menu files."));
}

// The finished menu files the menus wrote: rootmenu_<i>d.mpg and titlemenu<t>_<m>d.mpg.
QStringList finishedMenuFiles()
{
    const QString d = project->destinationDir;
    QStringList files;
    // Both kinds of name count from zero: the first menu of the second title is titlemenu1_0d.mpg.
    for (int i = 0; i < project->Menus->Count(); ++i)
        files << d + QStringLiteral("/rootmenu_") + num(i) + QStringLiteral("d.mpg");
    for (int t = 0; t < project->Titles.Count(); ++t)
        for (int m = 0; m < project->Titles.Item(t)->Menus->Count(); ++m)
            files << d + QStringLiteral("/titlemenu") + num(t) + u'_' + num(m) + QStringLiteral("d.mpg");
    return files;
}

}

void AuthorDVD()
{
    const QString d = project->destinationDir;
    frmProgress::setStatus(QStringLiteral("Authoring DVD..."));
    if (hasMenus())
        makeMenus();
    frmProgress::showBar(true);
    frmProgress::prgBar().setMax(100);

    logLine(QStringLiteral("Generating XML file"));
    const QString xmlPath = d + QStringLiteral("/dvdauthor.xml");
    {
        // The block ends the writer's life before dvdauthor is started on the same file.
        clsTextFile xml;
        if (!xml.fileCreate(xmlPath, 0, 65001))
            notAuthored(QStringLiteral("The file ") + xmlPath + QStringLiteral(" could not be written."));
        xml.writeText(modAuthorDVD::xmlHead(d), false);
        logLine(QStringLiteral("Generating author information"));
        xml.writeText(project->generateAuthorData(), false);
        // Titles go in project order between the project's own data and the closing tag; each gets
        // its zero-based index.
        for (int t = 0; t < project->Titles.Count(); ++t)
            xml.writeText(project->Titles.Item(t)->generateAuthorData(t), false);
        xml.writeText(modAuthorDVD::xmlTail(), false);
    }

    // Done only after the XML is written, so a failure up to that point leaves an earlier DVD in
    // the folder untouched.
    if (!modAuthorDVD::prepareDvdFolder(d))
        notAuthored(d + QStringLiteral("/dvd is a link or no folder, or holds a file that cannot be deleted."));
    const QString dvdauthor = modPipes::toolPath(QStringLiteral("dvdauthor"));
    const QStringList args = modAuthorDVD::dvdauthorArguments(xmlPath);
    logLine(modPipes::commandText(dvdauthor, args));
    const QString log = d + QStringLiteral("/dvdauthor.txt");
    // A menu height of 576 lines selects PAL; any other height, 480 for instance, selects NTSC.
    // dvdauthor takes the choice from its environment, not from the arguments.
    const QString format = project->menuHeight() == 576 ? QStringLiteral("PAL") : QStringLiteral("NTSC");
    // Starts as a failure, so a run that sets no status cannot be taken for a success by
    // authored().
    int status = -1;
    modPipes::runPiped(dvdauthor, args, log, 4, project->encodePriority, QString(), {QStringLiteral("VIDEO_FORMAT=") + format},
                       &status);
    // Tested before the verdict, because a run cut short would otherwise be reported as an
    // authoring error.
    if (abortRequested)
        return;
    if (!modAuthorDVD::authored(d, status))
        notAuthored(QStringLiteral("See ") + log + u'.');

    // Reached only after a good verdict: when authoring fails, the encoded titles stay on disk
    // whatever keepFiles says.
    if (project->keepFiles) {
        logLine(QStringLiteral("Keeping encoded titles"));
    } else {
        logLine(QStringLiteral("Cleaning up..."));
        for (int t = 0; t < project->Titles.Count(); ++t)
            modUtil::deleteFile(d + QStringLiteral("/title") + num(t) + QStringLiteral(".mpg"));
        if (hasMenus()) {
            // The list is rebuilt from the project's menus, so their number must not change
            // between makeMenus and here. A file that is already gone is passed over.
            for (const QString& file : finishedMenuFiles())
                QFile::remove(file);
            // The menus' subpicture script, which each menu rewrote.
            modUtil::deleteFile(d + QStringLiteral("/spumux.sh"));
        }
    }
    frmProgress::resetStatus();
}

}
