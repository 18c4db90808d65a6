#pragma once
#include "core/clsCommonDialog.h"
#include <QStringList>

class QFileDialog;

// The program's file, folder and colour choosers: Qt's own (non-native) dialogs.
class qtCommonDialogs : public iSystemDialogs {
public:
    QStringList openFile(QWidget* owner, const QString& dialogTitle, const QString& filter,
                         const QString& startFolder, const QString& initFilename, int32_t flags,
                         int32_t filterIndex) override;
    QString saveFile(QWidget* owner, const QString& dialogTitle, const QString& filter, const QString& startFolder,
                     const QString& initFilename, int32_t flags, int32_t filterIndex) override;
    QString selectFolder(QWidget* owner, const QString& prompt, const QString& startFolder) override;
    int32_t getColor(QWidget* owner, int32_t flags, int32_t defaultCol,
                     std::array<int32_t, 16>& customColors) override;

    // Gives a file dialog its title, filters, start folder and file name, and makes its patterns
    // match without regard to letter case.
    static void setUp(QFileDialog& dialog, const QString& dialogTitle, const QString& filter,
                      const QString& startFolder, const QString& initFilename, int32_t filterIndex);
};

// Qt's form of a filter text: one "Label (*.a *.b)" entry per "label|patterns" pair, the label
// without its own pattern list, and "*.*" (every file) as "*".
QStringList qtNameFilters(const QString& filter);
