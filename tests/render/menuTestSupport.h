/*
 * Sets up the global state that menu code works with and builds menus from a template without the
 * rest of the program. A test holds a menuProject for its whole length, opens a template inside
 * that project's folder, and then either copies single menus from it or has buildMenus make the
 * full set. buildMenus copies each menu, fills in titles, languages and buttons, and passes it
 * through finish as the last step.
 */
#pragma once
#include "core/clsConfiguration.h"
#include "core/clsDebug.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "render/clsGDIImage.h"
#include "render/clsMenu.h"
#include "render/clsMenuButton.h"
#include "render/clsMenuObject.h"
#include "render/clsMenuTemplate.h"
#include "support/testSupport.h"
#include <QDir>
#include <QStringList>
#include <tuple>

// Shared by the menu tests: a project, the program's folders and the main log with the MENU
// category on, for the length of a test.
namespace menuTest {

// Stands in for the message box: keeps the text and answers 1 at once, so that code which reports
// something does not wait for a user.
struct RecordingBox : iMessageBox {
    QStringList shown;
    int Display(const QString& message, int, bool) override
    {
        shown.append(message);
        return 1;
    }
};

// Owns the global log, configuration and project while it lives. Two at once would replace each
// other's globals.
class menuProject {
public:
    menuProject()
    {
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(folder_.file("vorlan.log"), false, false);
        debugLog = std::make_unique<clsDebug>();
        debugLog->setDebugMode(clsDebug::MENU);
        configuration = std::make_unique<clsConfiguration>();
        project = std::make_unique<clsProject>();
        // The folder name holds blanks, an ampersand and an apostrophe, so the menu code meets
        // characters that XML and shells treat specially.
        project->destinationDir = folder_.path() + QStringLiteral("out & it's");
        QDir().mkpath(project->destinationDir);
        frmDialog::install(&box);
    }
    ~menuProject()
    {
        // The box is a member and goes after this body has run, so frmDialog must let go of it
        // first. The globals are then cleared in the reverse of the order they were made, while
        // the folder with the log file still exists.
        frmDialog::install(nullptr);
        project.reset();
        configuration.reset();
        debugLog.reset();
        mainLog.reset();
    }
    QString logText() const { return QString::fromUtf8(testSupport::readBytes(folder_.file("vorlan.log"))); }
    QString file(const QString& name) const { return folder_.file(name); }

    RecordingBox box;

private:
    testSupport::ProgramFolders folders_;
    testSupport::TempFolder folder_;
};

// A template written into a folder of the test.
inline clsMenuTemplate openTemplate(const menuProject& p, const QString& text, const QString& name = "template.cfg")
{
    testSupport::writeBytes(p.file(name), text.toUtf8());
    clsMenuTemplate t;
    t.openFrom(p.file(name));
    return t;
}

// A fresh menu copied from a template menu, as the builders make them.
inline std::shared_ptr<clsMenu> copyOf(const clsMenuTemplate& t, const QString& menuName)
{
    auto menu = std::make_shared<clsMenu>();
    menu->copyFrom(*t.Templates.Item(menuName).objectAs<clsMenu>());
    return menu;
}

// Adds an empty button with the action given. The menu and the caller share it, so a caller can go
// on to give it a surface.
inline std::shared_ptr<clsMenuButton> addButton(clsMenu& menu, const QString& key, const QString& action)
{
    auto b = std::make_shared<clsMenuButton>();
    b->Action = action;
    menu.Buttons.Add(key, b);
    return b;
}

// A 32-bit picture of one colour.
inline std::shared_ptr<clsGDIImage> solidPicture(int width, int height, int32_t color)
{
    auto picture = std::make_shared<clsGDIImage>();
    picture->createNew(width, height, 32, nullptr, 0);
    picture->renderBox(0, 0, width, height, color);
    return picture;
}

}

namespace menuTest {

// The menus of a project as the project's and the titles' menu builders make them: the root menu
// "title", the title-select pages, and for every title its "audio" and "subtitle" menus. Each title
// has one audio track and one subtitle of the languages given.
struct builtMenus {
    Dictionary root;              // menu key to clsMenu, in menu-number order
    // In the order of the title names given to buildMenus.
    QList<std::shared_ptr<Dictionary>> titles;
};

// The captions are replaced first, so that generateButtons works from the final texts.
inline std::shared_ptr<clsMenu> finish(std::shared_ptr<clsMenu> menu, const Dictionary& captions)
{
    menu->replaceCaptions(captions);
    menu->generateButtons();
    return menu;
}

// Fills title-select pages until the titles run out, then makes two menus for each title. With
// five titles and a template numbering its thumbs 1 to 4, the first page takes titles 1 to 4 and
// the second takes title 5 and clears its other places.
inline builtMenus buildMenus(const clsMenuTemplate& t, const QStringList& titleNames, const QString& audioLanguage,
                             const QString& subtitleLanguage)
{
    Dictionary captions;
    captions.Add("%projectTitle%", QStringLiteral("Holiday & more"));
    builtMenus built;
    built.root.Add("title", copyOf(t, "mainMenu"));
    // The titles put on earlier pages. A thumbID counts from 1 within its page, so placed +
    // thumbID is the title's number in the project.
    int placed = 0;
    for (int page = 1;; ++page) {
        const auto menu = copyOf(t, "titleMenu");
        int highest = 0;
        for (const QString& key : menu->Objects.Keys()) {
            const auto o = menu->object(key);
            if (o->thumbID == 0)
                continue;
            // A place past the last title is emptied. With 4 placed of 5 titles, thumb 2 would be
            // title 6.
            if (placed + o->thumbID > titleNames.size()) {
                o->thumbID = 0;
                o->Text = o->Image = o->selectImage = QString();
                continue;
            }
            if (o->typeName == u"text")
                o->Text = titleNames[placed + o->thumbID - 1];
            // An image that names its own file keeps it; the others get a plain picture in place
            // of a video frame.
            if (o->typeName == u"image" && o->Image.isEmpty()) {
                o->imageLD = solidPicture(192, 144, 0x3060C0);
                o->imageRef = true;
            }
            // The text and the image of one title share a thumbID, and the comparison gives the
            // pair a single button. It counts on the objects coming in rising thumbID order.
            if (o->thumbID > highest) {
                highest = o->thumbID;
                addButton(*menu, "Thumb" + QString::number(o->thumbID),
                          "g0 = " + QString::number(placed + o->thumbID) + "; jump vmgm fpc;");
            }
        }
        if (page == 1)
            menu->Objects.Remove("buttonPrevious");
        // This page is not in root yet, so its own number will be menus + 1. On page 1 root holds
        // just "title": the page becomes menu 2, next is 3. On page 2 previous is 2 and next is 4.
        const int menus = built.root.Count();
        for (const auto& [name, target] : {std::pair{"buttonNext", menus + 2}, std::pair{"buttonPrevious", menus}})
            if (const auto o = menu->object(name))
                addButton(*menu, name, "jump vmgm menu " + QString::number(target) + ";")->addSurface(*o);
        placed += highest;
        built.root.Add("titleselect_" + QString::number(page), menu);
        // The last page loses its next object and the button just made for it. The test for
        // highest == 0 ends the loop when a page places no title, as otherwise placed would never
        // grow.
        if (placed >= titleNames.size() || highest == 0) {
            menu->Objects.Remove("buttonNext");
            menu->Buttons.Remove("buttonNext");
            break;
        }
    }
    // Done after the paging, when no page will lose a button any more.
    for (const QString& key : built.root.Keys())
        finish(built.root.Item(key).objectAs<clsMenu>(), captions);

    for (const QString& name : titleNames) {
        auto menus = Dictionary::create();
        for (const auto& [kind, templateName, idPrefix, language, action] :
             {std::tuple{"audio", "audioMenu", "Audio", audioLanguage, "audio = 0; resume;"},
              std::tuple{"subtitle", "subtitleMenu", "Sub", subtitleLanguage, "subtitle = 64; resume;"}}) {
            const auto menu = copyOf(t, templateName);
            for (const QString& key : menu->Objects.Keys()) {
                const auto o = menu->object(key);
                // The title's name differs from menu to menu, so it is put in here and not through
                // the shared captions.
                if (o->Text == u"%titleTitle%")
                    o->Text = name;
                // A reference, so that setting id to 0 below changes the object itself. The prefix
                // is a plain char pointer; wrapping it compares the text and not the address.
                int32_t& id = QLatin1String(idPrefix) == u"Audio" ? o->audioID : o->subID;
                // There is one track of each kind, so places numbered above 1 are cleared, place 1
                // gets the language and a button, and objects with 0 are left alone.
                if (id > 1) {
                    id = 0;
                } else if (id == 1) {
                    o->Text = language;
                    addButton(*menu, QLatin1String(idPrefix) + "1", action)->addSurface(*o);
                }
            }
            menus->Add(kind, finish(menu, captions));
        }
        built.titles << menus;
    }
    return built;
}

}
