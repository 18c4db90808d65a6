// Reading a template file: its own entries and its menus' blocks (clsMenu::readFrom).
#include "render/clsMenuTemplate.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "model/clsProject.h"
#include "render/clsMenu.h"
#include "render/clsMenuObject.h"
#include "render/modRenderMenu.h"
#include <QFile>
#include <QFileInfo>

// Sorts each top-level entry by its key: the fixed names fill this object's fields, and every
// other key must hold a block, which clsMenu::readFrom turns into a menu. An error inside the text
// passes outwards through the handlers, gaining the object's key, the menu's key and last the file
// name. Entries read before an error stay in the object, but Path is set only on success.
bool clsMenuTemplate::openFrom(const QString& fileName)
{
    // Read here rather than by the store's loader, which would create a missing file beside the
    // program.
    QFile file(fileName);
    // Outside the try below, because these two errors already carry the file name and would
    // otherwise get it twice.
    if (!QFileInfo(fileName).isFile())
        throw clsError(vbErrors::fileNotFound, appProjectName, QStringLiteral("Menu template not found: ") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw fileAccessError(fileName);
    const QString content = QString::fromUtf8(file.readAll());
    file.close();

    // Without a project the menus count as 4:3.
    const bool wideMenu = project && project->WideMenu;
    const QString inFile = QStringLiteral(" in ") + fileName;
    try {
        clsConfiguration store;
        store.LoadText(content);
        for (const auto& [key, value] : store.Root(true)->entries()) {
            try {
                if (key == u"transColor") {
                    transColor = modRenderMenu::parseColor(value);
                } else if (key == u"Name" || key == u"Author" || key == u"Description" || key == u"Copyrights") {
                    if (value.isDictionary())
                        throw runTimeError(vbErrors::typeMismatch);
                    QString& field = key == u"Name" ? Name : key == u"Author" ? Author : key == u"Description" ? Description : Copyrights;
                    field = value.toText();
                } else if (key == u"paddingColor") {
                    // The test sits inside the branch so that a 4:3 project skips the value
                    // unparsed; as part of the key test it would send the key on to the menu
                    // branch and raise a type mismatch.
                    if (wideMenu)
                        paddingColor = modRenderMenu::parseColor(value);
                } else {
                    if (!value.isDictionary())
                        throw runTimeError(vbErrors::typeMismatch);
                    auto menu = std::make_shared<clsMenu>();
                    menu->readFrom(*value.dictionary());
                    Templates.Add(key, menu);
                }
            } catch (const clsError& error) {
                modRenderMenu::raiseWithin(error, key);
            }
        }
    } catch (const clsError& error) {
        throw clsError(error.Number(), error.Source(), error.Description() + inFile);
    }
    const qsizetype slash = fileName.lastIndexOf(u'/');
    // "menus/blue/a.txt" gives "menus/blue/"; a bare file name gives an empty Path.
    Path = slash < 0 ? QString() : fileName.left(slash + 1);
    return true;
}

// Three keys are the menu's own settings; any other key is taken as an object, so a misspelt
// setting with a plain value raises a type mismatch.
void clsMenu::readFrom(const Dictionary& Dict)
{
    for (const auto& [key, value] : Dict.entries()) {
        try {
            if (key == u"backgroundImage") {
                if (value.isDictionary())
                    throw runTimeError(vbErrors::typeMismatch);
                backgroundImage = value.toText();
            } else if (key == u"highlightColor") {
                highlightColor = modRenderMenu::parseColor(value);
            } else if (key == u"selectColor") {
                selectColor = modRenderMenu::parseColor(value);
            } else {
                if (!value.isDictionary())
                    throw runTimeError(vbErrors::typeMismatch);
                const auto block = value.dictionary();
                if (block->Exists(QStringLiteral("Inherit"))) {
                    const QString from = block->Item(QStringLiteral("Inherit")).toText();
                    // Looked up among the raw blocks, not in Objects, so the source may stand
                    // later in the file. It then passes on only what its block holds so far:
                    // entries it inherits itself are not yet merged in.
                    const Variant sibling = Dict.Item(from);
                    if (!sibling.isDictionary())
                        throw clsError(vbErrors::objectError, appProjectName,
                                       QStringLiteral("Inherit names no object \"") + from + u'"');
                    // Into the block itself, so that a later object inheriting from this one gets these too.
                    for (const auto& [inheritedKey, inherited] : sibling.dictionary()->entries())
                        if (inheritedKey != u"Parent" && !block->Exists(inheritedKey))
                            block->Add(inheritedKey, inherited);
                }
                auto obj = std::make_shared<clsMenuObject>();
                obj->readFrom(*block, key);
                // Filed under the name the object holds after reading, which later lookups must
                // use.
                Objects.Add(obj->Name, obj);
            }
        } catch (const clsError& error) {
            modRenderMenu::raiseWithin(error, key);
        }
    }
    // Objects with a Parent do not stay in the menu, though their blocks could serve as Inherit
    // sources above. This is why "Parent" itself is not inherited.
    for (const QString& key : Objects.Keys())
        if (object(key)->Parent)
            Objects.Remove(key);
}
