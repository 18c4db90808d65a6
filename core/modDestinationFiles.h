#pragma once
#include <QString>
#include <QStringList>

// destinationFiles: the names of the files an encoding run makes in its destination folder D. In
// a name <t> is a title, <v> a video source of it, <k> an audio track, <s> a source of the track or
// a subtitle of the title, <i> a picture or a menu, <r> a title or -1 (the root menu); all 0-based,
// in decimal. Whoever adds or renames a file the run makes adds it to the table in the .cpp; the
// clean-up before a run deletes exactly these names, and the error window and the error report
// show only these logs, so nothing of the user's and nothing of an earlier run reads as this
// run's. The folder dvd/ (dvd/VIDEO_TS/VIDEO_TS.IFO: the DVD-Video file structure, kept) and the
// lock file stand beside the table.
namespace modDestinationFiles {

// The run's lock file in D (platform/folderLock), never deleted: removing a held lock would let a
// second run take a lock of its own.
QString lockFileName();
// True when the file name is one of the table's names with numbers in place of its placeholders.
bool isRunFile(const QString& fileName);
// True for a log of the run: a run file ending in ".txt".
bool isRunLog(const QString& fileName);

}
