#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class QWidget;

// The flags of the open and save dialogs that the dialogs honour; callers pass the system's flag
// sets unchanged.
namespace dialogFlags {
constexpr int32_t OFN_OVERWRITEPROMPT = 0x2;
constexpr int32_t OFN_ALLOWMULTISELECT = 0x200;
}

// The system's file, folder and colour choosers as clsCommonDialog uses them. The windows install
// theirs at start-up; tests install a scripted fake. A filter is a filter text of clsFilterList's
// form ("label|patterns|label|patterns...") and filterIndex its 1-based entry chosen at start.
class iSystemDialogs {
public:
    virtual ~iSystemDialogs() = default;
    // The chosen full paths, several only with OFN_ALLOWMULTISELECT; none when cancelled.
    virtual QStringList openFile(QWidget* owner, const QString& dialogTitle, const QString& filter,
                                 const QString& startFolder, const QString& initFilename, int32_t flags,
                                 int32_t filterIndex) = 0;
    // The chosen full path; empty when cancelled.
    virtual QString saveFile(QWidget* owner, const QString& dialogTitle, const QString& filter,
                             const QString& startFolder, const QString& initFilename, int32_t flags,
                             int32_t filterIndex) = 0;
    virtual QString selectFolder(QWidget* owner, const QString& prompt, const QString& startFolder) = 0;
    // The chosen colour (0x00BBGGRR) or -1 when cancelled; the custom colours are shown and the
    // user's changes to them kept.
    virtual int32_t getColor(QWidget* owner, int32_t flags, int32_t defaultCol,
                             std::array<int32_t, 16>& customColors) = 0;
};

// The open, save, folder and colour dialogs of the windows, with the folder of the last chosen
// file as the start folder of the next open or save dialog.
class clsCommonDialog {
public:
    // Without installed dialogs every dialog answers as cancelled.
    static void install(iSystemDialogs* dialogs);

    const QString& lastFolder() const { return lastFolder_; }
    void setLastFolder(const QString& newValue) { lastFolder_ = newValue; }

    int32_t getColor(QWidget* hWnd, int32_t flags, int32_t defaultCol);
    // Starts at lastFolder and leaves it unchanged.
    QString selectFolder(QWidget* hWnd, const QString& Prompt);
    // Position ("0", "1", ...) to full path, sorted without regard to letter case when several were
    // chosen; empty when cancelled. An empty initDir starts in lastFolder.
    std::shared_ptr<Dictionary> openFile(QWidget* hWnd, const QString& dialogTitle, const QString& Filter,
                                         const QString& initDir, const QString& initFilename, int32_t flags,
                                         int32_t filterIndex);
    QString saveFile(QWidget* hWnd, const QString& dialogTitle, const QString& Filter, const QString& initDir,
                     const QString& initFilename, int32_t flags, int32_t filterIndex);

private:
    static std::shared_ptr<Dictionary> splitFileList(QStringList paths);
    static void logCancel();
    QString startFolder(const QString& initDir) const { return initDir.isEmpty() ? lastFolder_ : initDir; }

    QString lastFolder_;
    std::array<int32_t, 16> customColors_{};
};

extern std::unique_ptr<clsCommonDialog> commonDialog;
