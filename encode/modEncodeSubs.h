#pragma once
#include "render/modSpumux.h"
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The subtitle stage of the encoding run (MuxSubs): each subtitle track of a title is rendered to
// pictures and added by spumux to the title's program stream as one more subpicture stream.
//
// The pieces of that stage that touch spumux, each in one place.
namespace modMuxSubs {

// subtitleMuxXml: its first two lines, the line of entry i of subtitle s of title t, and the lines
// that end it (the stream's opening tag comes with the entries). Each line ends in CR LF.
QString xmlHead();
QString xmlEntry(int titleNumber, int subNumber, int entryNumber, float startTime, float endTime, int x, int y);
QString xmlStreamOpen();
QString xmlTail();

// spumuxBatch's two lines: into the destination folder, then spumux adding stream subNumber from
// the XML to title<t>.mpg, writing title<t>.temp and its messages into the subtitle's log.
QStringList spumuxScript(const QString& destination, const QString& spumux, int titleNumber, int subNumber,
                         const QString& videoFormat);

// The verdict on one pass: the subtitle has entries, the output is there, no smaller than the file spumux read, and its
// summary counts every entry added and none skipped. spumux exits 0 after skipping a picture it
// cannot use, and writes a cut file when it aborts, so neither its status nor its output alone tells.
bool subtitlesAdded(const QString& output, qint64 inputSize, const modSpumux::spumuxSummary& summary, int entryCount);

}
