// A menu as a set of objects and buttons: copied from a template's menu, given captions and
// buttons, scaled to the frame, and described to the subpicture multiplexer and the authoring
// file. Reading it from a template is in clsMenuTemplate.cpp, drawing it in clsMenuRender.cpp and
// writing it out in clsMenuFiles.cpp.
#include "render/clsMenu.h"
#include "core/clsDebug.h"
#include "core/modConvert.h"
#include "core/modStrings.h"
#include "model/clsProject.h"
#include "render/clsGDIImage.h"
#include "render/clsMenuButton.h"
#include "render/clsMenuObject.h"
#include "render/menuCanvas.h"
#include <algorithm>

namespace menuCanvas {

// Odd values move away from zero to the next even one: 95 gives 96, and -3 gives -4 and then 0.
// The sum is 64 bits wide because the largest 32-bit number is odd and would overflow. The limit
// must not be negative, and it has to be even itself for the result to be even: 577 with limit 577
// stays 577.
int32_t evenEdge(int32_t v, int32_t limit)
{
    const int64_t even = int64_t(v) + v % 2;
    return static_cast<int32_t>(std::clamp<int64_t>(even, 0, limit));
}

// One band above and one below leave three quarters of the height for the picture: 576 gives bands
// of 72 and a picture of 432.
int32_t letterboxBand(int32_t frameHeight) { return frameHeight / 8; }

// Squeezes a row to three quarters and moves it below the upper band. In a frame 576 high, 0
// becomes 72, 576 becomes 504, and 100 becomes 72 + 75 = 147, then 148.
int32_t letterboxEdge(int32_t y, int32_t frameHeight)
{
    return evenEdge(nearestLong(letterboxBand(frameHeight) + y * 0.75), frameHeight);
}

}

namespace {

using menuCanvas::nearestLong;

QString num(int32_t value) { return QString::number(value); }

}

// Constructor and destructor are defined here because the header only declares clsGDIImage, and
// the unique_ptr members need the complete type to destroy their images.
clsMenu::clsMenu() = default;
clsMenu::~clsMenu() = default;

std::shared_ptr<clsMenuObject> clsMenu::object(const QString& key) const
{
    return Objects.Item(key).objectAs<clsMenuObject>();
}

std::shared_ptr<clsMenuButton> clsMenu::button(const QString& key) const
{
    return Buttons.Item(key).objectAs<clsMenuButton>();
}

// The key is escaped but Action goes in as it stands, so an action must be valid XML text already.
// The lines follow the order of Buttons, as the button XML does.
QString clsMenu::generateAuthorData() const
{
    debugLine(clsDebug::MENU, QStringLiteral("Generating menu authoring data"));
    QString text;
    for (const auto& [key, value] : Buttons.entries())
        text += QStringLiteral("<button name=\"") + modStrings::escapeXML(key) + QStringLiteral("\">") +
                value.objectAs<clsMenuButton>()->Action + QStringLiteral("</button>\r\n");
    return text;
}

// Works in place on rectangles and pictures that are measured on the 768 x 576 canvas, so it
// belongs after Render and must run once: a second call would scale the scaled values again.
void clsMenu::Rescale(float modifX, float modifY)
{
    debugLine(clsDebug::MENU, QStringLiteral("Rescaling menus using ") + localNumberText(modifX) + u' ' + localNumberText(modifY));
    // The scaled canvas gives the limits for the edges: 0.9375 x 768 = 720 wide, and a factor of
    // 480 / 576 gives 480 high.
    const int32_t frameWidth = nearestLong(double(modifX) * menuCanvas::width);
    const int32_t frameHeight = nearestLong(double(modifY) * menuCanvas::height);
    for (const auto& entry : Buttons.entries()) {
        // The reference stays valid after the temporary pointer is gone, because the entry in
        // Buttons still owns the button; the changes below reach that stored object.
        clsMenuButton& b = *entry.second.objectAs<clsMenuButton>();
        // An edge at 101 with factor 0.9375 is 94.6875, rounded to 95 and then made even as 96.
        b.Left = menuCanvas::evenEdge(nearestLong(double(b.Left) * modifX), frameWidth);
        b.Right = menuCanvas::evenEdge(nearestLong(double(b.Right) * modifX), frameWidth);
        b.Top = menuCanvas::evenEdge(nearestLong(double(b.Top) * modifY), frameHeight);
        b.Bottom = menuCanvas::evenEdge(nearestLong(double(b.Bottom) * modifY), frameHeight);
    }
    // A menu whose rendering ended early has no subpictures to scale.
    for (clsGDIImage* image : {imgBack.get(), imgHighlight.get(), imgSelect.get()})
        if (image && image->Handle())
            image->Resize(nearestLong(double(modifX) * image->Width()), nearestLong(double(modifY) * image->Height()),
                          menuCanvas::colorOnColor);
}

// Expects rectangles that Rescale has already brought to the project's menu height, since
// letterboxEdge measures its bands from that height.
QString clsMenu::generateButtonsXML(const QString& preFix, int32_t Index, bool letterbox) const
{
    debugLine(clsDebug::MENU, QStringLiteral("Generating button XML data"));
    const QString i = num(Index);
    const QString pictures = letterbox ? QStringLiteral("l") : QString();
    const int32_t frameHeight = project->menuHeight();
    // Only the rows are moved for the letterbox, as the bands lie above and below the picture; the
    // columns x0 and x1 are the same in both streams.
    const auto y = [&](int32_t edge) { return letterbox ? menuCanvas::letterboxEdge(edge, frameHeight) : edge; };
    // Writes the value unchanged, so text from outside, such as a path or a button key, has to be
    // escaped by the caller.
    const auto attribute = [](const char* name, const QString& value) {
        return u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
    };
    QString xml = QStringLiteral("<subpictures><stream><spu") + attribute("start", QStringLiteral("00:00:00.00")) +
                  attribute("highlight", modStrings::escapeXML(preFix + pictures + u'h' + i + QStringLiteral(".png"))) +
                  attribute("select", modStrings::escapeXML(preFix + pictures + u's' + i + QStringLiteral(".png"))) +
                  attribute("force", QStringLiteral("yes")) + attribute("xoffset", QStringLiteral("0")) +
                  attribute("yoffset", QStringLiteral("0")) + QStringLiteral(">\r\n");
    for (const auto& [key, value] : Buttons.entries()) {
        const clsMenuButton& b = *value.objectAs<clsMenuButton>();
        // The name is the same key that generateAuthorData writes, which ties each rectangle to
        // its action.
        xml += QStringLiteral("<button") + attribute("name", modStrings::escapeXML(key)) + attribute("x0", num(b.Left)) +
               attribute("y0", num(y(b.Top))) + attribute("x1", num(b.Right)) + attribute("y1", num(y(b.Bottom))) +
               QStringLiteral(" />\r\n");
    }
    return xml + QStringLiteral("</spu></stream></subpictures>");
}

// Runs after the builders have added their id buttons, because those are looked up here and not
// made. An object can add its surface to several id buttons and also become a button of its own.
void clsMenu::generateButtons()
{
    debugLine(clsDebug::MENU, QStringLiteral("Generating button objects and surfaces"));
    for (const auto& entry : Objects.entries()) {
        const clsMenuObject& obj = *entry.second.objectAs<clsMenuObject>();
        const std::pair<int32_t, const char*> ids[] = {{obj.thumbID, "Thumb"}, {obj.subID, "Sub"}, {obj.audioID, "Audio"}};
        for (const auto& [id, prefix] : ids) {
            // An id of 0 or less means that the object does not belong to a button of that kind.
            if (id <= 0)
                continue;
            const QString key = QLatin1String(prefix) + num(id);
            // A thumbID of 3 looks for "Thumb3". An absent button is logged and the loop goes on,
            // so an object without its button does not stop the menu.
            if (const auto b = button(key))
                b->addSurface(obj);
            else
                debugLine(clsDebug::MENU, QStringLiteral("No button ") + key + QStringLiteral(" for object ") + obj.Name);
        }

        // Most names must match exactly, while the audio and subtitle names are prefixes followed
        // by a titleset number: "buttonAudioMenu2" is cut after 15 characters and gives "jump
        // titleset 2 menu entry audio;". buttonPlay depends on g0: at 0 it sets g0 to 1 and jumps
        // to the fpc, otherwise it resumes.
        QString action;
        const QString& name = obj.Name;
        if (name == u"buttonMainMenu")
            action = QStringLiteral("jump vmgm menu 1;");
        else if (name == u"buttonTitleMenu" || name == u"buttonTitleSelect")
            action = QStringLiteral("jump vmgm menu 2;");
        else if (name == u"buttonPlay")
            action = QStringLiteral("if (g0 == 0) { g0 = 1; jump vmgm fpc; } resume;");
        else if (name == u"buttonResume")
            action = QStringLiteral("resume;");
        else if (name == u"disableSubtitle")
            // Stream 0 with its display off: every player knows it, unlike a stream the title lacks.
            action = QStringLiteral("subtitle = 0; resume;");
        else if (name.startsWith(QStringLiteral("buttonAudioMenu")))
            action = QStringLiteral("jump titleset ") + numberText(Val(name.mid(15))) + QStringLiteral(" menu entry audio;");
        else if (name.startsWith(QStringLiteral("buttonSubtitleMenu")))
            action = QStringLiteral("jump titleset ") + numberText(Val(name.mid(18))) + QStringLiteral(" menu entry subtitle;");
        if (action.isEmpty())
            continue;
        auto b = std::make_shared<clsMenuButton>();
        b->Action = action;
        b->addSurface(obj);
        // These buttons come after the id buttons in the order of Buttons. A key that is already
        // present raises an error, so this method can't run twice on a menu that has such objects.
        Buttons.Add(name, b);
    }
}

void clsMenu::replaceCaptions(const Dictionary& Dict)
{
    // The keys are applied one after the other to the same texts, so a later key also finds what
    // an earlier one put in: with A to B and then B to C, an A ends as C. Rendering has to come
    // afterwards to show the new texts.
    for (const auto& [find, replacement] : Dict.entries())
        for (const auto& entry : Objects.entries())
            entry.second.objectAs<clsMenuObject>()->Text.replace(find, replacement.toText(), Qt::CaseSensitive);
}

void clsMenu::copyFrom(const clsMenu& Menu)
{
    backgroundImage = Menu.backgroundImage;
    highlightColor = Menu.highlightColor;
    selectColor = Menu.selectColor;
    for (const auto& [key, value] : Menu.Objects.entries()) {
        // Each object is copied into a new one instead of being shared, so captions changed in
        // this menu leave the template's menu as it was. The keys go in by the source's order,
        // which is the drawing order.
        auto copy = std::make_shared<clsMenuObject>();
        copy->copyFrom(*value.objectAs<clsMenuObject>());
        Objects.Add(key, copy);
    }
}
