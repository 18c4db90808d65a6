#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <cstdint>

// One opened template file: its texts, its colours and its menus by name ("mainMenu", "titleMenu",
// "audioMenu", "subtitleMenu"; other menu blocks are read and not used).
class clsMenuTemplate {
public:
    // The template file's folder, ending in "/".
    QString Path;
    int32_t transColor = 0;
    QString Name;
    QString Author;
    QString Description;
    QString Copyrights;
    // Read only for 16:9 menus; rendering replaces 0 by grey (127, 127, 127) when it first needs it.
    int32_t paddingColor = 0;
    // Menu name to clsMenu, in file order.
    Dictionary Templates;

    // Reads the template file (UTF-8, the settings format) into the object; called once per object.
    // "paddingColor" is read only when the project's WideMenu is set. A file that
    // does not exist (or is no regular file) raises 53; errors of the file's text keep their numbers
    // (13 type mismatch, 0x80040000 object error, 457 duplicate name) and name the file and the key.
    bool openFrom(const QString& fileName);
};
