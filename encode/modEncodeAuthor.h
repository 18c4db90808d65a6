#pragma once
#include <QString>
#include <QStringList>

// The authoring stage of the encoding run (AuthorDVD): the menus, the authoring XML, and dvdauthor writing the
// DVD-Video files into the dvd folder of the destination.
// The pieces of that stage that touch dvdauthor and the dvd folder, each in one place.
namespace modAuthorDVD {

// authoringXml's declaration and root element lines for the destination, and its closing line.
QString xmlHead(const QString& destination);
QString xmlTail();

// dvdauthor adds title sets to what it finds in the dvd folder, so the files it writes there
// (VIDEO_TS and VTS_nn_m, IFO, BUP and VOB, in any case) are deleted before it runs; nothing else
// is touched. False when dvd or dvd/VIDEO_TS is a link or no folder (then nothing is deleted), and
// when a file cannot be deleted.
bool prepareDvdFolder(const QString& destination);

QStringList dvdauthorArguments(const QString& xmlPath);
// The verdict: a zero exit status and dvd/VIDEO_TS/VIDEO_TS.IFO written.
bool authored(const QString& destination, int exitStatus);

}
