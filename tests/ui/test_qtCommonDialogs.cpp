/*
 * Checks how the program's file type lists turn into Qt name filters, and that a file dialog set
 * up with them ignores letter case. Both tests call initFileTypes before they use the filters. The
 * second reads the file model inside a dialog that is never shown.
 */
#include "core/clsFilterList.h"
#include "support/testSupport.h"
#include "ui/qtCommonDialogs.h"
#include <QFileDialog>
#include <QFileSystemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using testSupport::TempFolder;

TEST(qtNameFilters, oneEntryPerTypeWithBlankSeparatedPatterns)
{
    modUtil::initFileTypes();
    const QStringList filters = qtNameFilters(subtitleFileFilter);
    // The first entry joins the patterns of the types in their order and keeps duplicates: *.txt
    // and *.sub each belong to two types, so each stands there twice.
    EXPECT_EQ(filters, QStringList({"All supported types (*.sub *.txt *.txt *.ass *.ssa *.srt *.sub)",
                                    "MicroDVD files (*.sub *.txt)", "Other text-based files (*.txt)",
                                    "SSA\\ASS files (*.ass *.ssa)", "SubRip files (*.srt)", "SubView files (*.sub)",
                                    "All files (*)"}));
    EXPECT_EQ(qtNameFilters(videoFileFilter).size(), 20);
    EXPECT_EQ(qtNameFilters(audioFileFilter).size(), 31);
}

// The dialog is set up as the program sets it up but never shown: its file list shows what matches.
TEST(qtCommonDialogs, patternsMatchInAnyLetterCase)
{
    TempFolder dir;
    // The two clips differ in letter case alone, so the file system must tell case apart;
    // notes.doc should appear under "All files" only.
    for (const char* name : {"clip.MKV", "clip.mkv", "film.Mp4", "notes.doc"})
        testSupport::writeBytes(dir.file(QString::fromUtf8(name)), "x");
    modUtil::initFileTypes();

    // Gives the sorted names the dialog offers under one filter. The index counts from 1, so 20
    // picks the last of the 20 video entries.
    const auto listed = [&](int32_t filterIndex) {
        QFileDialog dialog;
        qtCommonDialogs::setUp(dialog, "Select video file", videoFileFilter, dir.path(), QString(), filterIndex);
        auto* model = dialog.findChild<QFileSystemModel*>();
        EXPECT_TRUE(model);
        // The model reports folders without a trailing slash; an uncleaned path would never equal
        // the reported one.
        const QString folder = QDir::cleanPath(dir.path());
        bool loaded = false;
        QObject::connect(model, &QFileSystemModel::directoryLoaded,
                         [&](const QString& path) { loaded = loaded || path == folder; });
        const QModelIndex root = model->index(folder);
        QElapsedTimer clock;
        clock.start();
        // The model reads the folder in the background and reports through the event loop, so
        // events must run here; five seconds is the limit.
        while (!loaded && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(loaded);
        QStringList names;
        for (int row = 0; row < model->rowCount(root); ++row)
            names.append(model->index(row, 0, root).data().toString());
        // Sorting makes the result independent of the model's order; capitals sort first, so
        // clip.MKV precedes clip.mkv.
        names.sort();
        return names;
    };
    EXPECT_EQ(listed(1), QStringList({"clip.MKV", "clip.mkv", "film.Mp4"}));       // All supported types
    EXPECT_EQ(listed(11), QStringList({"clip.MKV", "clip.mkv"}));                  // Matroska files
    EXPECT_EQ(listed(20), QStringList({"clip.MKV", "clip.mkv", "film.Mp4", "notes.doc"})); // All files
}
