/*
 * Puts up the system's choosers through one installed iSystemDialogs and turns their answers into
 * what the callers expect. A successful open or save moves the remembered folder to the chosen
 * file's folder. For these two, a cancel and a missing installation take the same path: a log line
 * and an empty result, with the remembered folder left alone.
 */
#include "core/clsCommonDialog.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include <QCollator>
#include <QFileInfo>
#include <algorithm>

std::unique_ptr<clsCommonDialog> commonDialog;

namespace {
// Not owned: nothing here deletes it, so the installed object must outlive its last use.
iSystemDialogs* installedDialogs = nullptr;

QString parentFolder(const QString& path) { return QFileInfo(path).absolutePath(); }
}

void clsCommonDialog::install(iSystemDialogs* dialogs) { installedDialogs = dialogs; }

int32_t clsCommonDialog::getColor(QWidget* hWnd, int32_t flags, int32_t defaultCol)
{
    if (!installedDialogs)
        return -1;
    // The custom colours go by reference, so the user's changes are there at the next call on this
    // object.
    return installedDialogs->getColor(hWnd, flags, defaultCol, customColors_);
}

QString clsCommonDialog::selectFolder(QWidget* hWnd, const QString& Prompt)
{
    if (!installedDialogs)
        return QString();
    return installedDialogs->selectFolder(hWnd, Prompt, lastFolder_);
}

std::shared_ptr<Dictionary> clsCommonDialog::openFile(QWidget* hWnd, const QString& dialogTitle,
                                                      const QString& Filter, const QString& initDir,
                                                      const QString& initFilename, int32_t flags,
                                                      int32_t filterIndex)
{
    QStringList paths;
    if (installedDialogs)
        paths = installedDialogs->openFile(hWnd, dialogTitle, Filter, startFolder(initDir), initFilename, flags,
                                           filterIndex);
    // Empty paths count as no choice; first() below relies on the list being non-empty afterwards.
    paths.removeAll(QString());
    if (paths.isEmpty()) {
        logCancel();
        return Dictionary::create();
    }
    // The files of one choice share a folder.
    lastFolder_ = parentFolder(paths.first());
    return splitFileList(paths);
}

QString clsCommonDialog::saveFile(QWidget* hWnd, const QString& dialogTitle, const QString& Filter,
                                  const QString& initDir, const QString& initFilename, int32_t flags,
                                  int32_t filterIndex)
{
    QString path;
    if (installedDialogs)
        path = installedDialogs->saveFile(hWnd, dialogTitle, Filter, startFolder(initDir), initFilename, flags,
                                          filterIndex);
    if (path.isEmpty()) {
        logCancel();
        return QString();
    }
    lastFolder_ = parentFolder(path);
    return path;
}

std::shared_ptr<Dictionary> clsCommonDialog::splitFileList(QStringList paths)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Paths that compare equal keep the order the dialog gave them. Choosing b.avi and A.avi in
    // one folder gives "0" for A.avi and "1" for b.avi.
    std::stable_sort(paths.begin(), paths.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    auto selectedFiles = Dictionary::create();
    for (qsizetype i = 0; i < paths.size(); ++i)
        selectedFiles->Add(numberText(static_cast<double>(i)), paths[i]);
    return selectedFiles;
}

// A cancel has no extended error code of its own: the line always ends in "0".
void clsCommonDialog::logCancel()
{
    if (mainLog)
        mainLog->Add(QStringLiteral("CommonDialog error 0x0"), 0);
}
