/*
 * Translates the program's dialog requests into Qt dialogs and their results back. The file
 * choosers share setUp, which turns the "label|patterns" text into Qt name filters through
 * qtNameFilters; the folder chooser needs no filters and configures itself. Colours travel as
 * packed integers, converted on the way in and out. A cancelled dialog gives an empty result, or
 * -1 for a colour.
 */
#include "ui/qtCommonDialogs.h"
#include <QColorDialog>
#include <QFileDialog>

namespace {

// Red is in the low byte, then green, then blue: 0xFF8040 gives red 0x40, green 0x80 and blue
// 0xFF.
QColor fromColorValue(int32_t value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int32_t toColorValue(const QColor& color)
{
    return color.red() | color.green() << 8 | color.blue() << 16;
}

} // namespace

// For example, "Video (*.avi)|*.avi;*.mkv" becomes "Video (*.avi *.mkv)".
QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are taken in pairs, so a last label without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const qsizetype ownList = label.lastIndexOf(QStringLiteral(" ("));
        // Only a bracketed group at the very end is cut; a label with brackets in its middle stays
        // whole.
        if (ownList >= 0 && label.endsWith(u')'))
            label.truncate(ownList);
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        filters.append(label + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

void qtCommonDialogs::setUp(QFileDialog& dialog, const QString& dialogTitle, const QString& filter,
                            const QString& startFolder, const QString& initFilename, int32_t filterIndex)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(dialogTitle);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = qtNameFilters(filter);
    dialog.setNameFilters(filters);
    // filterIndex counts from 1; a value outside the list leaves the dialog's default filter
    // selected.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    // The folder is set before the file, since a relative file name is resolved against the
    // dialog's current folder.
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    if (!initFilename.isEmpty())
        dialog.selectFile(initFilename);
}

QStringList qtCommonDialogs::openFile(QWidget* owner, const QString& dialogTitle, const QString& filter,
                                      const QString& startFolder, const QString& initFilename, int32_t flags,
                                      int32_t filterIndex)
{
    QFileDialog dialog(owner);
    setUp(dialog, dialogTitle, filter, startFolder, initFilename, filterIndex);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(flags & dialogFlags::OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles
                                                                  : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString qtCommonDialogs::saveFile(QWidget* owner, const QString& dialogTitle, const QString& filter,
                                  const QString& startFolder, const QString& initFilename, int32_t flags,
                                  int32_t filterIndex)
{
    QFileDialog dialog(owner);
    setUp(dialog, dialogTitle, filter, startFolder, initFilename, filterIndex);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the flag: it asks before overwriting unless told not to.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & dialogFlags::OFN_OVERWRITEPROMPT));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString qtCommonDialogs::selectFolder(QWidget* owner, const QString& prompt, const QString& startFolder)
{
    QFileDialog dialog(owner, prompt, startFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// The flags argument is ignored. A packed colour is at most 0xFFFFFF, so -1 cannot be mistaken for
// a choice.
int32_t qtCommonDialogs::getColor(QWidget* owner, int32_t, int32_t defaultCol, std::array<int32_t, 16>& customColors)
{
    // Bounds both copies by the smaller of Qt's custom colour slots and the caller's 16.
    const int count = std::min<int>(QColorDialog::customCount(), static_cast<int>(customColors.size()));
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, fromColorValue(customColors[i]));
    QColorDialog dialog(fromColorValue(defaultCol), owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // Reached only after acceptance, so cancelling leaves the caller's custom colours as they
    // were.
    for (int i = 0; i < count; ++i)
        customColors[i] = toColorValue(QColorDialog::customColor(i));
    return toColorValue(dialog.selectedColor());
}
