#pragma once
#include <QString>
#include <QStringList>

namespace testSupport {

// Plays the DVD folder from first play with dvdwalk (a player on Debian's libdvdnav), taking the
// steps ("press:<n>", "menu", "end"): the places it settles at, one line each ("menu ...",
// "title ...", "stop", "refused <step>"); the lines of the last place's button groups and buttons
// go to buttons when it is given. A walk that fails or does not end is a test failure.
QStringList walkDisc(const QString& dvd, const QStringList& steps, QStringList* buttons = nullptr);

// Every button of every menu reachable from first play pressed, and each title reached played to
// its end ("dvdwalk <folder> explore"): one line a place, "at <steps>: <place>".
QStringList exploreDisc(const QString& dvd);

// Where the steps from first play end.
QString placeAfter(const QString& dvd, const QStringList& steps);

// The line of a menu place up to its button count: "menu vmgm vts 0 pgc 1 entry 0 buttons 2 ...".
QString menuPlace(const QString& domain, int titleSet, int chain);

}
