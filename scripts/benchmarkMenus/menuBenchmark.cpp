// Menu speed: every menu of a 12-title project rendered and rescaled with each of our templates,
// PAL 4:3 and NTSC 16:9, and apart from that the tool runs that make one finished menu file.
// Built in Release and run by scripts/benchmark_menus.sh; CTest does not run it.
#include "render/menuTestSupport.h"
#include "render/modRenderMenu.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Only scales the printed ratio; a slower menu does not fail the run.
constexpr double goalMs = 250; // a menu

void measure(const QString& name, bool ntscWide)
{
    menuTest::menuProject p;
    // The format is set before the template is opened and the menus are built, so that all later
    // steps see the same one.
    project->targetFormat = ntscWide ? 1 : 0;
    project->WideMenu = ntscWide ? 1 : 0;
    clsMenuTemplate t;
    t.openFrom(modRenderMenu::templateFile(name, ntscWide));
    QStringList titles;
    for (int i = 1; i <= 12; ++i)
        titles << QStringLiteral("Title number %1").arg(i);
    menuTest::builtMenus built = menuTest::buildMenus(t, titles, "English", "Deutsch");
    // Root and title menus go into one list, so the average covers both kinds.
    QList<std::shared_ptr<clsMenu>> menus;
    for (const auto& entry : built.root.entries())
        menus << entry.second.objectAs<clsMenu>();
    for (const auto& titleMenus : built.titles)
        for (const auto& entry : titleMenus->entries())
            menus << entry.second.objectAs<clsMenu>();

    QElapsedTimer clock;
    clock.start();
    for (const auto& menu : menus)
        menu->Render(t);
    const double renderMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    // Takes the 768 x 576 canvas to the encoded size: 0.9375 x 768 is 720 wide, and a menuHeight
    // of 480 would give a vertical factor of 0.8333.
    for (const auto& menu : menus)
        menu->Rescale(0.9375f, project->menuHeight() / 576.0f);
    const double rescaleMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    // Timed for the first menu alone, after its Render and Rescale, and kept out of the average
    // per menu.
    const bool written = menus.first()->generateFiles("root", 0);
    const double toolsMs = clock.nsecsElapsed() / 1e6;

    // For example, 12 menus with 1800 ms of rendering and 600 ms of rescaling give 200 ms a menu,
    // printed as 0.80 of the goal.
    const double perMenu = (renderMs + rescaleMs) / menus.size();
    std::printf("%-16s %-12s %3lld menus  render %7.1f ms  rescale %6.1f ms  per menu %6.1f ms (%.2f of the goal)  "
                "tools for one menu %6.0f ms%s\n",
                qPrintable(name), ntscWide ? "NTSC 16:9" : "PAL 4:3", static_cast<long long>(menus.size()), renderMs,
                rescaleMs, perMenu, perMenu / goalMs, toolsMs, written ? "" : " (failed)");
}

}

int main(int argc, char** argv)
{
    // Must be set before QGuiApplication is constructed, which picks its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("Goal: Render + Rescale under %.0f ms a menu.\n", goalMs);
    testSupport::ProgramFolders folders;
    // Comes after the application object, which Qt's font database needs, and before the first
    // measurement, so font loading is not timed.
    modRenderMenu::loadTemplateFonts();
    for (const QString& name : modRenderMenu::listTemplates(false))
        for (bool ntscWide : {false, true})
            measure(name, ntscWide);
    return 0;
}
