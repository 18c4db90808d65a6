#pragma once
#include "core/Variant.h"
#include "core/clsError.h"
#include <QString>
#include <QStringList>
#include <cstdint>

// The menu templates beside the program: appPath + "templates/" + a template's name + "/", holding
// its template file (template.cfg, and template_wide.cfg for 16:9 menus), the sample pictures
// (example.bmp, example_wide.bmp), the pictures the file names and font files (*.ttf).
namespace modRenderMenu {

// The display aspect of the menu preview; only the preview window sets and reads it.
extern float menuPreviewAspect;

// Registers every *.ttf file (any case) of every template folder with the font database, logging
// "Adding font resource " and the file's name. A missing templates folder raises path-not-found
// (76), naming it.
void loadTemplateFonts();

// "red, green, blue" (blanks around the numbers allowed) as a colour value; a part above 255
// counts as 255 and one below 0 as 0. Any other number of parts, and the empty value, give 0. A
// part that is not a number raises 13.
int32_t parseColor(const Variant& value);

// Reading a template file: the error raised with " of " and the name of the entry it was raised
// in appended to its description, so that the message names the key, its object and its menu.
[[noreturn]] void raiseWithin(const clsError& error, const QString& entryName);

// The folder of a template, ending in "/".
QString templateFolder(const QString& templateName);
// The template's file: template_wide.cfg when wideMenu is set and the folder has it, else
// template.cfg. Authoring, the template chooser and the preview all open this one.
QString templateFile(const QString& templateName, bool wideMenu);
// The template's sample picture by the same rule: example_wide.bmp or example.bmp.
QString examplePicture(const QString& templateName, bool wideMenu);
// The templates offered: the sub-folders of the templates folder whose template file (by the rule
// above) exists, by name with letter case ignored; never "None", which means no menus.
QStringList listTemplates(bool wideMenu);

}
