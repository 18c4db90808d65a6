/*
 * Fills the project's settings from the stored configuration, appends titles and hands out
 * analysed sources through a cache keyed by path. Construction and a later restart share Reset, so
 * both begin from the same state. getSource adds to and prunes the cache that getSourceIndex reads
 * by position, so an index may go stale after either getSource or Reset.
 */
#include "model/clsProject.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/modModel.h"
#include <QFileInfo>

std::unique_ptr<clsProject> project;

clsProject::clsProject() { Reset(); }

std::shared_ptr<clsSource> clsProject::getSource(const QString& myFileName)
{
    // Tested before the cache, so a deleted file gives none even while its analysis is still
    // cached.
    if (!modModel::fileExists(myFileName))
        return nullptr;
    if (sourceCache.Exists(myFileName)) {
        auto cached = sourceCache.Item(myFileName).objectAs<clsSource>();
        if (cached->timeStamp() == clsSource::fileTimeStamp(myFileName))
            return cached;
        // Changed since it was analysed; titles that hold the old analysis keep it.
        sourceCache.Remove(myFileName);
    }
    frmStatus::setStatus(QStringLiteral("Loading ") + QFileInfo(myFileName).fileName());
    mainLog->Add(QStringLiteral("Loading source ") + myFileName, 0);
    auto source = std::make_shared<clsSource>();
    // A failed analysis is not cached, so the next request tries the file again.
    if (!source->openFile(myFileName))
        return nullptr;
    sourceCache.Add(myFileName, source);
    return source;
}

std::shared_ptr<clsTitle> clsProject::addTitle()
{
    // With 49 titles the 50th is still added; with 50 the call is refused.
    if (Titles.Count() >= maxTitles) {
        frmDialog::Display(QStringLiteral("Maximum number of titles reached."), 33);
        return nullptr;
    }
    auto title = std::make_shared<clsTitle>();
    Titles.Add(title);
    return title;
}

void clsProject::Reset()
{
    Titles.Clear();
    sourceCache = Dictionary();
    for (const projectSetting& s : projectSettings())
        std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(this->*field)>;
                this->*field = modSettings::read<T>(QString::fromUtf16(s.settingKey), s.defaultValue, s.range);
            },
            s.field);
    // Needs the loop finished, since it weighs targetBitrate against customBitrate.
    settleBitrateChoice(*this, projectSettingKey(&clsProject::targetBitrate));
    Modified = false;
    fileName.clear();
}

int32_t clsProject::menuHeight() const { return targetFormat == 0 || targetFormat == 3 ? 576 : 480; }

std::shared_ptr<clsSource> clsProject::getSourceIndex(int32_t Index) const
{
    if (Index < 0 || Index >= sourceCache.Count())
        throw runTimeError(vbErrors::subscriptOutOfRange);
    return sourceCache.entries()[Index].second.objectAs<clsSource>();
}
