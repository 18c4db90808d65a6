/*
 * Locates the files of the menu templates below appPath, registers their fonts, and parses their
 * colour texts. The paths all start from templatesFolder, and wideOrPlain chooses between the wide
 * and the plain file. listTemplates asks templateFile, so a template is offered exactly when the
 * file that would be opened exists. Registering fonts needs a running Qt GUI application.
 */
#include "render/modRenderMenu.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modStrings.h"
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <algorithm>

namespace modRenderMenu {

float menuPreviewAspect = 0;

namespace {

constexpr long pathNotFound = 76;

QString templatesFolder() { return appPath + QStringLiteral("templates/"); }

// folder + base + "_wide" + extension when wideMenu is set and that file exists, else base + extension.
QString wideOrPlain(const QString& folder, const QString& base, const QString& extension, bool wideMenu)
{
    const QString wide = folder + base + QStringLiteral("_wide") + extension;
    if (wideMenu && QFileInfo(wide).isFile())
        return wide;
    // The plain path is returned unchecked, so the caller must be ready for a file that does not
    // exist.
    return folder + base + extension;
}

QStringList subFolders()
{
    return QDir(templatesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

}

void loadTemplateFonts()
{
    // Listing a missing folder would just give no entries, so the error has to be raised here.
    if (!QFileInfo(templatesFolder()).isDir())
        throw clsError(pathNotFound, appProjectName, QStringLiteral("Path not found: ") + templatesFolder());
    for (const QString& folder : subFolders()) {
        const QDir dir(templatesFolder() + folder);
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            if (file.suffix().toLower() != u"ttf")
                continue;
            if (mainLog)
                mainLog->Add(QStringLiteral("Adding font resource ") + file.fileName(), 1);
            // Like the system's font registration, a file it refuses is passed over silently.
            QFontDatabase::addApplicationFont(file.filePath());
        }
    }
}

int32_t parseColor(const Variant& value)
{
    if (value.isEmpty())
        return 0;
    const QStringList parts = value.toText().split(u',');
    // The count is tested before any conversion, so "1,x" gives 0 and raises nothing.
    if (parts.size() != 3)
        return 0;
    int32_t color = 0;
    // The first part lands in the lowest byte: "300, 16, -5" is limited to 255, 16, 0 and gives
    // 255 + 4096 = 4351.
    for (int i = 0; i < 3; ++i)
        color += std::clamp(CLng(modStrings::trimBlanks(parts[i])), int32_t(0), int32_t(255)) << (8 * i);
    return color;
}

void raiseWithin(const clsError& error, const QString& entryName)
{
    // Number and source are kept for handlers that test them. Passing through nested entries
    // appends the innermost name first.
    throw clsError(error.Number(), error.Source(), error.Description() + QStringLiteral(" of \"") + entryName + u'"');
}

QString templateFolder(const QString& templateName) { return templatesFolder() + templateName + u'/'; }

QString templateFile(const QString& templateName, bool wideMenu)
{
    return wideOrPlain(templateFolder(templateName), QStringLiteral("template"), QStringLiteral(".cfg"), wideMenu);
}

QString examplePicture(const QString& templateName, bool wideMenu)
{
    return wideOrPlain(templateFolder(templateName), QStringLiteral("example"), QStringLiteral(".bmp"), wideMenu);
}

QStringList listTemplates(bool wideMenu)
{
    QStringList names;
    // With wideMenu set, a folder holding just template.cfg still counts, through the fallback.
    for (const QString& folder : subFolders())
        if (folder != u"None" && QFileInfo(templateFile(folder, wideMenu)).isFile())
            names << folder;
    return names;
}

}
