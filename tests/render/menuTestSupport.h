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

// Shared by the menu tests: a project, the program's folders and the main log with the MENU
// category on, for the length of a test.
namespace menuTest {

struct RecordingBox : iMessageBox {
    QStringList shown;
    int Display(const QString& message, int, bool) override
    {
        shown.append(message);
        return 1;
    }
};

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
        project->destinationDir = folder_.path() + QStringLiteral("out & it's");
        QDir().mkpath(project->destinationDir);
        frmDialog::install(&box);
    }
    ~menuProject()
    {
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
