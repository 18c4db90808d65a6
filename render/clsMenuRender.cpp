// Drawing a menu: its background with the objects on it, and the highlight and select subpictures
// that mark its buttons.
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/modUtilTools.h"
#include "model/clsProject.h"
#include "render/clsGDIFont.h"
#include "render/clsGDIImage.h"
#include "render/clsMenu.h"
#include "render/clsMenuButton.h"
#include "render/clsMenuObject.h"
#include "render/clsMenuTemplate.h"
#include "render/gdiDrawing.h"
#include "render/menuCanvas.h"
#include "render/modGDI.h"
#include <QFileInfo>

namespace {

using menuCanvas::colorOnColor;
using menuCanvas::nearestLong;

constexpr int32_t white = 0xFFFFFF;
constexpr int32_t grey = 127 + 127 * 256 + 127 * 65536;
constexpr int32_t antialiased = 4;
constexpr int32_t notAntialiased = 3;
constexpr qsizetype maxButtons = 36;

// A 16:9 menu shows its canvas 16:9 wide. The sizes behind its thumbnail rule, in square pixels
// at the 480 lines of an NTSC frame: a 4:3 frame is 640 wide, a 16:9 frame 852 (480 x 16 / 9,
// made even), and a 4:3 frame as wide as the 16:9 one is 639 high (852 x 3 / 4).
constexpr double squareHeight = 480.0;
constexpr double squareWidth43 = 640.0;
constexpr double squareWidth169 = 852.0;
constexpr double squareHeightOfWide43 = squareWidth169 * 3.0 / 4.0;

using objectList = QList<std::shared_ptr<clsMenuObject>>;

// A picture named by the template. One that cannot be loaded stops the menus with an error that
// names it in its template's folder: 53 when it is not there, else the loader's number or 481.
std::shared_ptr<clsGDIImage> loadMenuPicture(const QString& path)
{
    auto picture = std::make_shared<clsGDIImage>();
    long fault = 0;
    try {
        if (!picture->openFrom(path))
            fault = QFileInfo(path).isFile() ? vbErrors::invalidPicture : vbErrors::fileNotFound;
    } catch (const clsError& error) {
        fault = error.Number();
    }
    if (fault == 0)
        return picture;
    debugLine(clsDebug::MENU, QStringLiteral("Unable to load menu picture ") + path);
    const QString what = fault == vbErrors::fileNotFound ? QStringLiteral("Menu picture not found: ")
                                                         : QStringLiteral("Menu picture cannot be read: ");
    throw clsError(fault, appProjectName, what + path);
}

// The place and size of an object's picture in its box: fitted, centred, and in a 16:9 menu a
// thumbnail's picture widened back to the shape it will show.
struct pictureBox {
    int32_t w, h, dx, dy;
};

// A thumbnail's fitted picture in a 16:9 menu, whose canvas the player widens by 852 / 640. band
// is what a 16:9 picture leaves above and below itself in a 4:3 box H high (it fills 480 of 639
// lines). A picture with thinner bands is narrowed by 640 / 852, so that it shows in its own
// shape, and where it still leaves bands it is widened to the box's full height instead (each line
// of the two bands worth 640 / 480 of width). A picture as wide as 16:9 or wider is made taller
// by 852 / 640 and stays centred.
void widenThumbnail(pictureBox& box, int32_t W, int32_t H)
{
    const float band = static_cast<float>((H - H * squareHeight / squareHeightOfWide43) / 2.0);
    if (band > box.dy) {
        const int32_t w0 = box.w;
        box.w = nearestLong(w0 * squareWidth43 / squareWidth169);
        box.dx = toLong(double(w0) - box.w);
        if (box.dy > 0) {
            box.dx = nearestLong(box.dx - box.dy * 2.0 * squareWidth43 / squareHeight);
            box.w = toLong(double(W) - box.dx);
            box.h = H;
            box.dy = 0;
        }
        box.dx = nearestLong(box.dx / 2.0);
    } else {
        box.h = nearestLong(box.h * squareWidth169 / squareWidth43);
        box.dy = H > box.h ? nearestLong((H - box.h) / 2.0) : 0;
        if (box.h > H)
            box.h = H;
    }
}

pictureBox fitPicture(const clsMenuObject& obj, bool wideMenu)
{
    const int32_t W = obj.Width;
    const int32_t H = obj.Height;
    const float f = static_cast<float>(modUtil::fitFactor(obj.imageLD->Width(), obj.imageLD->Height(), W, H));
    pictureBox box{nearestLong(double(f) * obj.imageLD->Width()), nearestLong(double(f) * obj.imageLD->Height()), 0, 0};
    if (box.h > H)
        box.h = H;
    if (box.w > W)
        box.w = W;
    box.dx = nearestLong(W / 2.0 - box.w / 2.0);
    box.dy = nearestLong(H / 2.0 - box.h / 2.0);
    if (obj.Name.startsWith(QStringLiteral("Thumb")) && wideMenu)
        widenThumbnail(box, W, H);
    return box;
}

// An object without a size of its own takes that of the picture.
void sizeFrom(clsMenuObject& obj, const clsGDIImage& picture)
{
    if (obj.Width == 0)
        obj.Width = picture.Width();
    if (obj.Height == 0)
        obj.Height = picture.Height();
}

// A caption wider than its box (a long title name) ends in an ellipsis within the box, outline
// included, rather than running over its neighbours and out of the picture.
void fitCaption(clsMenuObject& obj)
{
    const auto font = obj.getGDIFont();
    const gdiDrawing::platformFont* handle = font->Handle();
    const int64_t room = int64_t(obj.Width) - 2 * int64_t(obj.Outline);
    if (handle && gdiDrawing::measureText(*handle, obj.Text).width() > room)
        obj.Text = gdiDrawing::elideLines(*handle, obj.Text, static_cast<int32_t>(std::max<int64_t>(room, 0)));
}

// Loads the objects' pictures, gives every object its size and adds it to the button of its name.
void measureObjects(const clsMenu& menu, const objectList& objects, const clsMenuTemplate& Template, const clsGDIImage& canvas)
{
    for (const auto& obj : objects) {
        if (!obj->Image.isEmpty() && !obj->imageRef) {
            obj->imageLD = loadMenuPicture(Template.Path + obj->Image);
            sizeFrom(*obj, *obj->imageLD);
        }
        if (!obj->Text.isEmpty()) {
            if (obj->Width == 0)
                obj->Width = canvas.getTextWidth(obj->getGDIFont().get(), obj->Text);
            if (obj->Height == 0)
                obj->Height = canvas.getTextHeight(obj->getGDIFont().get(), obj->Text);
            fitCaption(*obj);
        }
        if (!obj->selectImage.isEmpty()) {
            obj->selectImageLD = loadMenuPicture(Template.Path + obj->selectImage);
            sizeFrom(*obj, *obj->selectImageLD);
        }
        if (const auto b = menu.button(obj->Name))
            b->addSurface(*obj);
    }
}

// The buttons a player can offer: at most 36 a menu, each of them seen, so covering some of the
// canvas and lying within it, as its highlight can only be shown there.
void refuseUnusableButtons(const clsMenu& menu, const clsMenuTemplate& Template)
{
    const QString inTemplate = QStringLiteral(", in the template in ") + Template.Path;
    const auto n = [](qsizetype v) { return QString::number(v); };
    if (menu.Buttons.Count() > maxButtons)
        throw clsError(vbErrors::invalidArgument, appProjectName,
                       QStringLiteral("The menu has ") + n(menu.Buttons.Count()) + QStringLiteral(" buttons, more than the ") +
                           n(maxButtons) + QStringLiteral(" of a DVD menu") + inTemplate);
    for (const auto& [key, value] : menu.Buttons.entries()) {
        const clsMenuButton& b = *value.objectAs<clsMenuButton>();
        if (b.Left >= 0 && b.Top >= 0 && b.Right <= menuCanvas::width && b.Bottom <= menuCanvas::height && b.Left < b.Right &&
            b.Top < b.Bottom)
            continue;
        throw clsError(vbErrors::invalidArgument, appProjectName,
                       QStringLiteral("Menu button ") + key + QStringLiteral(" (") + n(b.Left) + QStringLiteral(", ") + n(b.Top) +
                           QStringLiteral(") to (") + n(b.Right) + QStringLiteral(", ") + n(b.Bottom) +
                           QStringLiteral(") has no area or leaves the 768 x 576 menu") + inTemplate);
    }
}

// The objects on the background: pictures fitted in their outlined boxes, texts in their fonts.
void drawObjects(clsGDIImage& canvas, const objectList& objects, clsMenuTemplate& Template, bool wideMenu)
{
    for (const auto& obj : objects) {
        const int32_t o = obj->Outline;
        if (obj->imageLD) {
            const pictureBox box = fitPicture(*obj, wideMenu);
            if (o != 0) {
                canvas.renderBox(toLong(double(obj->x) - o), toLong(double(obj->y) - o), toLong(obj->Width + 2.0 * o),
                                 toLong(obj->Height + 2.0 * o), obj->outlineColor);
                if (obj->Name.startsWith(QStringLiteral("Thumb")) && wideMenu) {
                    if (Template.paddingColor == 0)
                        Template.paddingColor = grey;
                    canvas.renderBox(obj->x, obj->y, obj->Width, obj->Height, Template.paddingColor);
                }
            }
            canvas.renderImage(obj->imageLD.get(), toLong(double(obj->x) + box.dx), toLong(double(obj->y) + box.dy), box.w,
                               box.h, 1, colorOnColor, Template.transColor);
        } else if (!obj->Text.isEmpty()) {
            const auto font = obj->getGDIFont();
            font->setQuality(obj->selectMethod == 0 ? antialiased : notAntialiased);
            canvas.renderText(font.get(), obj->Text, obj->x, obj->y, obj->Width, obj->Height, obj->textColor,
                              obj->getAlignment(), o, obj->outlineColor);
        }
    }
}

// The button areas in palette index 1 (white) on index 0, by each object's select method: 1 its
// text, 2 its select picture, 3 its outline.
void drawButtonAreas(clsGDIImage& work, const objectList& objects, const clsMenuTemplate& Template)
{
    for (const auto& obj : objects) {
        const int32_t o = obj->Outline;
        switch (obj->selectMethod) {
        case 1:
            if (!obj->Text.isEmpty()) {
                const auto font = obj->getGDIFont();
                font->setQuality(notAntialiased);
                work.renderText(font.get(), obj->Text, toLong(double(obj->x) + o), toLong(double(obj->y) + o), obj->Width,
                                obj->Height, white, obj->getAlignment(), 0, 0);
            }
            break;
        case 2:
            // An object that names no select picture has none to mark.
            if (obj->selectImageLD)
                work.renderImage(obj->selectImageLD.get(), obj->x, obj->y, obj->Width, obj->Height, 1, colorOnColor,
                                 Template.transColor);
            break;
        case 3:
            if (obj->imageLD && o != 0) {
                work.renderBox(toLong(double(obj->x) - o), toLong(double(obj->y) - o), toLong(obj->Width + 2.0 * o),
                               toLong(obj->Height + 2.0 * o), white);
                work.renderBox(obj->x, obj->y, obj->Width, obj->Height, 0);
            } else if (!obj->Text.isEmpty() && o != 0) {
                const auto font = obj->getGDIFont();
                font->setQuality(notAntialiased);
                work.renderText(font.get(), obj->Text, obj->x, obj->y, obj->Width, obj->Height, 0, obj->getAlignment(), o,
                                white);
            }
            break;
        default:
            break;
        }
    }
}

// A copy of the button areas with index 1 in the colour given.
std::unique_ptr<clsGDIImage> subpicture(clsGDIImage& work, modGDI::Palette& table, int32_t color)
{
    modGDI::setPaletteColor(&table[modGDI::paletteEntrySize], color);
    work.setPalette(table.data());
    auto picture = std::make_unique<clsGDIImage>();
    picture->copyFrom(&work, -1);
    return picture;
}

}

bool clsMenu::Render(clsMenuTemplate& Template)
{
    const bool wideMenu = project && project->WideMenu;
    imgBack = std::make_unique<clsGDIImage>();
    imgBack->createNew(menuCanvas::width, menuCanvas::height, 32, nullptr, 0);
    imgHighlight.reset();
    imgSelect.reset();
    debugLine(clsDebug::MENU, QStringLiteral("Calculating menu object sizes"));

    objectList objects;
    for (const auto& entry : Objects.entries())
        objects << entry.second.objectAs<clsMenuObject>();
    measureObjects(*this, objects, Template, *imgBack);
    refuseUnusableButtons(*this, Template);

    const auto background = loadMenuPicture(Template.Path + backgroundImage);
    imgBack->renderImage(background.get(), 0, 0, menuCanvas::width, menuCanvas::height, 0, colorOnColor, 0);

    debugLine(clsDebug::MENU, QStringLiteral("Rendering menu objects"));
    drawObjects(*imgBack, objects, Template, wideMenu);

    modGDI::Palette table{};
    modGDI::setPaletteColor(&table[modGDI::paletteEntrySize], white);
    clsGDIImage work;
    work.createNew(menuCanvas::width, menuCanvas::height, 8, table.data(), 0);
    debugLine(clsDebug::MENU, QStringLiteral("Rendering menu subpicture bitmap"));
    drawButtonAreas(work, objects, Template);

    debugLine(clsDebug::MENU, QStringLiteral("Creating subpicture images"));
    imgHighlight = subpicture(work, table, highlightColor);
    imgSelect = subpicture(work, table, selectColor);
    return true;
}
