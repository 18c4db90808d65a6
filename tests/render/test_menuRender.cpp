/*
 * Builds small menu templates as text, renders the menus and checks the result pixel by pixel or
 * by the error raised. Each test writes its pictures into a project folder, opens a template whose
 * one menu is "m", takes a copy of that menu and calls Render, which fills imgBack with the 768 x
 * 576 picture and imgHighlight and imgSelect with the subpictures. The positions are then measured
 * with areaOf, which gives the rectangle around the pixels of one colour. Buttons have to be in
 * the menu before Render for their rectangles to be checked, and sizes taken from a picture are
 * read after it.
 */
#include "gdiTestSupport.h"
#include "menuTestSupport.h"
#include "render/modPicture.h"
#include <QRect>
#include <array>
#include <gtest/gtest.h>

using namespace menuTest;

namespace {

constexpr int32_t magenta = 0xFF00FF;
// Colours are numbers with blue in the high byte and red in the low one, so "255, 0, 0" in a
// template is 0x0000FF here and "0, 0, 200" is 0xC80000.
constexpr int32_t red = 0x0000FF;
// The padding colour a 16:9 template has when it names none.
constexpr int32_t grey = 0x7F7F7F;

// Returns nothing because ASSERT_TRUE needs a void function. A failure ends this helper alone; the
// calling test runs on without the picture.
void savePicture(const menuProject& p, const QString& name, int width, int height, int32_t color)
{
    ASSERT_TRUE(modPicture::SavePicture(solidPicture(width, height, color)->hDC(), p.file(name)));
}

// A template of one menu "m" on a black background, its objects as given.
clsMenuTemplate menuTemplate(const menuProject& p, const QString& objects)
{
    // Render loads the background from disk, so the file has to exist by then. Its 8 x 8 pixels
    // are enough, since the menu's picture is 768 x 576 whatever the background measures.
    savePicture(p, "black.bmp", 8, 8, 0);
    // The highlight and select colours differ so that a test can tell the two subpictures apart by
    // their colour tables.
    return openTemplate(p, "transColor = \"255, 0, 255\"; m { backgroundImage = \"black.bmp\"; highlightColor = \"255, 0, 0\";"
                           "selectColor = \"0, 255, 0\"; " + objects + " }");
}

// Where the colour (or the index of an 8-bit picture) is within a part of the picture.
QRect areaOf(const clsGDIImage& image, int32_t color, QRect within = QRect(0, 0, 768, 576))
{
    // Cut to the picture, so no pixel outside it is read. After Rescale a picture is smaller than
    // the default part.
    within &= image.hDC().rect();
    // Starts as a null rectangle, which is also the result when no pixel matches; united with a
    // first pixel it becomes that pixel.
    QRect area;
    // bottom() and right() are the last row and column inside a QRect, hence <=. For an empty part
    // they lie before top() and left(), and nothing is looked at.
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if ((image.BPP() == 8 ? gdiTest::indexAt(image, x, y) : gdiTest::colorAt(image, x, y)) == color)
                area |= QRect(x, y, 1, 1);
    // This is the rectangle around the matches, not proof that it is filled: a hollow frame gives
    // the same answer as a solid block.
    return area;
}

} // namespace

// The smaller of the two scales counts. For 400 x 300 in a box of 200 x 100 that is 1/3, giving
// 133 x 100. The 67 columns left over are halved to 33.5, which puts the left edge at 84 in a box
// starting at 50.
TEST(menuRender, aPictureIsFittedIntoItsBoxAndCentred)
{
    menuProject p;
    savePicture(p, "red.bmp", 400, 300, red);
    clsMenuTemplate t = menuTemplate(p, "pic { Image = \"red.bmp\"; X = 50; Y = 60; Width = 200; Height = 100; }"
                                        "own { Image = \"red.bmp\"; X = 0; Y = 400; }");
    const auto menu = copyOf(t, "m");
    ASSERT_TRUE(menu->Render(t));
    ASSERT_TRUE(menu->imgBack);
    EXPECT_EQ(menu->imgBack->Width(), 768);
    EXPECT_EQ(menu->imgBack->Height(), 576);
    EXPECT_EQ(menu->object("own")->Width, 400) << "a box of no size takes the picture's";
    // Only the upper 300 rows are searched, because "own" draws the same red from row 400 on.
    EXPECT_EQ(areaOf(*menu->imgBack, red, QRect(0, 0, 768, 300)), QRect(84, 60, 133, 100));
}

TEST(menuRender, thumbnailsOf16To9MenusAreWidenedBackToTheirShape)
{
    // The wide rows agree with this sum: fit the picture into the box, make its height 4/3 of
    // that, and take what goes beyond 144 off the width. 192 x 120 grows to 160, which is 16 too
    // many, so it is drawn 176 x 144 with 8 columns free on each side. 192 x 100 grows to 133 and
    // keeps its width. In the last two rows nothing is widened: the menu is not wide, or the name
    // begins with a small t.
    const struct {
        bool wide;
        const char* name;
        int pictureWidth, pictureHeight;
        QRect drawn; // relative to the box
    } cases[] = {
        {true, "Thumb1", 192, 144, {24, 0, 144, 144}}, {true, "Thumb1", 256, 144, {0, 0, 192, 144}},
        {true, "Thumb1", 192, 100, {0, 6, 192, 133}},  {true, "Thumb1", 192, 120, {8, 0, 176, 144}},
        {false, "Thumb1", 192, 144, {0, 0, 192, 144}}, {true, "thumb1", 192, 144, {0, 0, 192, 144}},
    };
    for (const auto& c : cases) {
        menuProject p;
        project->WideMenu = c.wide ? 1 : 0;
        clsMenuTemplate t = menuTemplate(p, QString(c.name) + " { X = 100; Y = 100; Width = 192; Height = 144; }");
        const auto menu = copyOf(t, "m");
        // The picture is handed to the object directly, as the template names no file for it.
        menu->object(c.name)->imageLD = solidPicture(c.pictureWidth, c.pictureHeight, red);
        menu->object(c.name)->imageRef = true;
        ASSERT_TRUE(menu->Render(t));
        EXPECT_EQ(areaOf(*menu->imgBack, red), c.drawn.translated(100, 100))
            << c.name << " " << c.pictureWidth << "x" << c.pictureHeight << (c.wide ? " wide" : "");
    }
}

TEST(menuRender, aWideThumbnailWithAFrameSitsOnThePaddingColour)
{
    menuProject p;
    // Set before the template is opened, because opening reads the padding colour only for 16:9
    // menus.
    project->WideMenu = 1;
    clsMenuTemplate t = menuTemplate(p, "Thumb1 { X = 100; Y = 100; Width = 192; Height = 144; Outline = 3; outlineColor = \"0, 0, 200\"; }"
                                        "Thumb2 { X = 400; Y = 100; Width = 192; Height = 144; }");
    const auto menu = copyOf(t, "m");
    for (const char* name : {"Thumb1", "Thumb2"}) {
        menu->object(name)->imageLD = solidPicture(192, 144, red);
        menu->object(name)->imageRef = true;
    }
    ASSERT_TRUE(menu->Render(t));
    EXPECT_EQ(t.paddingColor, grey);
    // The outline of 3 lies outside the box: 100 - 3 = 97, 192 + 6 = 198 and 144 + 6 = 150.
    EXPECT_EQ(areaOf(*menu->imgBack, 0xC80000), QRect(97, 97, 198, 150));
    // The picture is drawn 144 wide in the middle, leaving 24 columns of padding at each side. The
    // rectangle around both strips is the whole box.
    EXPECT_EQ(areaOf(*menu->imgBack, grey), QRect(100, 100, 192, 144));
    // Column 400 is in the left strip of Thumb2, whose picture starts at 424, so the black
    // background shows. Column 399 is just outside the box, where a frame would be.
    EXPECT_EQ(gdiTest::colorAt(*menu->imgBack, 400, 100), 0) << "no frame, no padding";
    EXPECT_EQ(gdiTest::colorAt(*menu->imgBack, 399, 100), 0);
}

TEST(menuRender, subpicturesMarkTheButtonAreasWithIndex1Only)
{
    menuProject p;
    savePicture(p, "red.bmp", 40, 30, red);
    savePicture(p, "mask.bmp", 40, 30, 0xFFFFFF);
    // One object for each way of marking, placed apart so that the part searched for one holds no
    // marks of another. "base" is only a source of font and colour.
    clsMenuTemplate t = menuTemplate(p,
        "base { Parent = 1; Font = \"DejaVu Sans\"; fontSize = 30; textColor = \"255, 255, 0\"; }"
        "quiet { Inherit = \"base\"; Text = \"Quiet\"; X = 20; Y = 20; }"
        "lit { Inherit = \"base\"; Text = \"Lit\"; X = 20; Y = 80; selectMethod = \"text\"; }"
        "noOutline { Inherit = \"base\"; Text = \"None\"; X = 20; Y = 140; selectMethod = \"outline\"; }"
        "both { Inherit = \"base\"; Text = \"Both\"; Image = \"red.bmp\"; X = 20; Y = 200; selectMethod = \"text\"; }"
        "framed { Image = \"red.bmp\"; X = 300; Y = 20; Outline = 2; selectMethod = \"outline\"; }"
        "masked { Image = \"red.bmp\"; selectImage = \"mask.bmp\"; X = 300; Y = 100; selectMethod = \"image\"; }"
        "noMask { Image = \"red.bmp\"; X = 300; Y = 180; selectMethod = \"image\"; }");
    const auto menu = copyOf(t, "m");
    ASSERT_TRUE(menu->Render(t));
    ASSERT_TRUE(menu->imgHighlight && menu->imgSelect);
    const clsGDIImage& h = *menu->imgHighlight;
    EXPECT_EQ(h.BPP(), 8);
    // Index 1 carries the colour of the subpicture, index 0 is black in the table. The pixels
    // themselves hold indexes, so the colour is checked here and the shape below.
    EXPECT_EQ(gdiDrawing::toColor(h.hDC().color(1)), 0x0000FF);
    EXPECT_EQ(gdiDrawing::toColor(menu->imgSelect->hDC().color(1)), 0x00FF00);
    EXPECT_EQ(gdiDrawing::toColor(h.hDC().color(0)), 0);
    // ASSERT ends the test at the first wrong pixel; EXPECT could report each of the 442,368.
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 768; ++x)
            ASSERT_LE(gdiTest::indexAt(h, x, y), 1) << x << "," << y;

    // Searches the object's box widened by its outline. It depends on Render having run, since
    // most of these objects give no size of their own.
    const auto marked = [&](const char* name) {
        const auto o = menu->object(name);
        return areaOf(h, 1, QRect(o->x - o->Outline, o->y - o->Outline, o->Width + 2 * o->Outline, o->Height + 2 * o->Outline));
    };
    EXPECT_TRUE(marked("quiet").isEmpty()) << "no select method";
    EXPECT_FALSE(marked("lit").isEmpty());
    EXPECT_TRUE(marked("noOutline").isEmpty()) << "an outline of 0 marks nothing";
    EXPECT_FALSE(marked("both").isEmpty()) << "the text is marked though only the picture is shown";
    // A picture of 40 x 30 at 300, 20 with an outline of 2 on each side gives 298, 18 and 44 x 34.
    EXPECT_EQ(marked("framed"), QRect(298, 18, 44, 34));
    EXPECT_EQ(gdiTest::indexAt(h, 310, 30), 0) << "the frame is hollow";
    // The mask is white all over, so the whole picture is marked. Without a selectImage, as in
    // "noMask", the method has nothing to mark.
    EXPECT_EQ(marked("masked"), QRect(300, 100, 40, 30));
    EXPECT_TRUE(marked("noMask").isEmpty());

    // The picture of "both" is shown, its text is not (no yellow on the background there).
    const auto both = menu->object("both");
    EXPECT_EQ(both->Width, 40);
    EXPECT_EQ(areaOf(*menu->imgBack, 0x00FFFF, QRect(both->x, both->y, both->Width, both->Height)), QRect());
    // The part ends before column 100, as the other objects showing red.bmp start at about 300.
    EXPECT_EQ(areaOf(*menu->imgBack, red, QRect(0, 190, 100, 60)), QRect(20, 200, 40, 30));
}

TEST(menuRender, rescalingGivesEvenEdgesWithinTheFrameAndTheDiscSizes)
{
    // 0.9375 is 720 / 768. The figures agree with scaling, rounding to a whole number, raising an
    // odd one to the next even one and keeping within the frame: 310 gives 290.625, then 291, then
    // 292, and 90 * 480 / 576 gives 75, then 76. In the third row -4 and -1 become 0, while 772
    // and 620 end at 720 and 576.
    const struct {
        float modifY;
        std::array<int32_t, 4> before, after; // left, top, right, bottom
        int height;
    } cases[] = {
        {480.0f / 576.0f, {98, 90, 310, 122}, {92, 76, 292, 102}, 480},
        {1.0f, {98, 90, 310, 122}, {92, 90, 292, 122}, 576},
        {1.0f, {-4, -1, 772, 620}, {0, 0, 720, 576}, 576},
        {480.0f / 576.0f, {0, 3, 768, 576}, {0, 2, 720, 480}, 480},
    };
    for (const auto& c : cases) {
        menuProject p;
        clsMenuTemplate t = menuTemplate(p, "");
        const auto menu = copyOf(t, "m");
        ASSERT_TRUE(menu->Render(t));
        // Added after Render, which would refuse a rectangle such as the third one for leaving the
        // canvas.
        const auto b = addButton(*menu, "Thumb1", "");
        b->Left = c.before[0];
        b->Top = c.before[1];
        b->Right = c.before[2];
        b->Bottom = c.before[3];
        menu->Rescale(0.9375f, c.modifY);
        // The extra parentheses keep the macro from splitting its argument at the commas within
        // the braces.
        EXPECT_EQ((std::array{b->Left, b->Top, b->Right, b->Bottom}), c.after);
        for (const clsGDIImage* image : {menu->imgBack.get(), menu->imgHighlight.get(), menu->imgSelect.get()}) {
            EXPECT_EQ(image->Width(), 720);
            EXPECT_EQ(image->Height(), c.height);
        }
        // Scaling has to keep the picture indexed, as the marks are indexes and not colours.
        EXPECT_EQ(menu->imgHighlight->BPP(), 8);
    }
}

// A picture of the template that is missing or is no picture stops the menu with an error that
// names it, wherever the template names it.
TEST(menuRender, aPictureThatCannotBeLoadedIsNamedByTheError)
{
    // %1 stands for the template's folder, known only once the template is open. An empty
    // background name therefore leaves just the folder in the message.
    const struct {
        QString objects;
        QString background;
        QString expected;
    } cases[] = {
        {"first { Image = \"red.bmp\"; } gone { Image = \"gone.bmp\"; }", "black.bmp", "53 from Vorlan: Menu picture not found: %1gone.bmp"},
        {"gone { Image = \"red.bmp\"; selectImage = \"gone.jpg\"; }", "black.bmp", "53 from Vorlan: Menu picture not found: %1gone.jpg"},
        {"text { Image = \"text.bmp\"; }", "black.bmp", "481 from Vorlan: Menu picture cannot be read: %1text.bmp"},
        {"first { Image = \"red.bmp\"; }", "gone.bmp", "53 from Vorlan: Menu picture not found: %1gone.bmp"},
        {"first { Image = \"red.bmp\"; }", "", "53 from Vorlan: Menu picture not found: %1"},
    };
    for (const auto& c : cases) {
        menuProject p;
        savePicture(p, "red.bmp", 40, 30, red);
        // This file exists but holds text, which gives 481 where a missing file gives 53.
        testSupport::writeBytes(p.file("text.bmp"), "not a picture");
        clsMenuTemplate t = openTemplate(p, "m { backgroundImage = \"" + c.background + "\"; " + c.objects + " }");
        const auto menu = copyOf(t, "m");
        QString error;
        // If nothing is thrown the error stays empty and the comparison below fails.
        try {
            menu->Render(t);
        } catch (const clsError& e) {
            error = e.message();
        }
        EXPECT_EQ(error.toStdString(), c.expected.arg(t.Path).toStdString()) << c.objects.toStdString() << " on " << c.background.toStdString();
        EXPECT_FALSE(menu->imgHighlight);
    }
}

// A menu whose buttons a player cannot offer is refused, naming the fault and its template: a
// button whose rectangle has no area or leaves the canvas (it could not be seen on the
// television), or more buttons than the 36 of a DVD menu. One that fills the canvas is a button.
TEST(menuRender, buttonsThePlayerCannotOfferAreRefused)
{
    // slots37 first gets only the 37th object and then the other 36 in front. The last one spans
    // 740 to 760 by 370 to 390, still on the canvas, so its count alone is what gets the menu
    // refused.
    QString slots36, slots37;
    for (int i = 1; i <= 37; ++i)
        (i <= 36 ? slots36 : slots37) += QStringLiteral("Thumb%1 { X = %2; Y = %3; Width = 20; Height = 20; } ").arg(i).arg(i * 20).arg(i * 10);
    slots37.prepend(slots36);
    // The outline is part of the button: with 1000 around a box of 320 x 64 at 224, 300 it runs
    // from -776, -700 to 1544, 1364. Right and bottom are the first column and row past the
    // button, so 768 and 576 are still allowed.
    const struct {
        QString objects;
        int thumbs;
        QString refused;   // the message after "5 from Vorlan: "; empty when the menu renders
    } cases[] = {
        {"buttonPlay { X = -500; Y = 300; Width = 320; Height = 64; }", 0, "Menu button buttonPlay (-500, 300) to (-180, 364) has no area or leaves the 768 x 576 menu"},
        {"buttonPlay { X = 5000; Y = 5000; Width = 320; Height = 64; }", 0, "Menu button buttonPlay (5000, 5000) to (5320, 5064) has no area or leaves the 768 x 576 menu"},
        {"buttonPlay { X = 224; Y = 300; Width = 100000; Height = 64; }", 0, "Menu button buttonPlay (224, 300) to (100224, 364) has no area or leaves the 768 x 576 menu"},
        {"buttonPlay { X = 224; Y = 300; Width = 320; Height = 64; Outline = 1000; }", 0, "Menu button buttonPlay (-776, -700) to (1544, 1364) has no area or leaves the 768 x 576 menu"},
        {"buttonPlay { X = 224; Y = 300; Text = \"\"; }", 0, "Menu button buttonPlay (224, 300) to (224, 300) has no area or leaves the 768 x 576 menu"},
        {"buttonPlay { X = 0; Y = 0; Width = 768; Height = 576; }", 0, ""},
        {"buttonPlay { X = 224; Y = 300; Text = \"Play\"; Font = \"DejaVu Sans\"; fontSize = 20; }", 0, ""},
        {slots36, 36, ""},
        {slots37, 37, "The menu has 37 buttons, more than the 36 of a DVD menu"},
    };
    for (const auto& c : cases) {
        menuProject p;
        clsMenuTemplate t = menuTemplate(p, c.objects);
        const auto menu = copyOf(t, "m");
        // generateButtons makes buttonPlay from its name, but the Thumb buttons must be there
        // already. addSurface gives each one the area of its object, without which it would be
        // refused for having none.
        for (int i = 1; i <= c.thumbs; ++i)
            addButton(*menu, QStringLiteral("Thumb%1").arg(i), QStringLiteral("g0 = %1; jump vmgm fpc;").arg(i))
                ->addSurface(*menu->object(QStringLiteral("Thumb%1").arg(i)));
        menu->generateButtons();
        QString error;
        try {
            EXPECT_TRUE(menu->Render(t));
        } catch (const clsError& e) {
            error = e.message();
        }
        const QString expected = c.refused.isEmpty() ? QString() : "5 from Vorlan: " + c.refused + ", in the template in " + t.Path;
        EXPECT_EQ(error.toStdString(), expected.toStdString()) << c.objects.left(60).toStdString();
        // A refused menu is left without subpictures.
        EXPECT_EQ(bool(menu->imgHighlight), c.refused.isEmpty());
    }
}

// A caption wider than its box, as a long title name, is drawn within the box ending in an
// ellipsis, on the background and in the subpictures alike; one that fits is drawn as it is.
TEST(menuRender, aCaptionWiderThanItsBoxEndsInAnEllipsisWithinIt)
{
    // One unbroken run of letters, far too wide for 300 pixels at this font size.
    const QString w300(300, u'W');
    const struct {
        QString text;
        QString align;
        int outline;
        bool shortened;
    } cases[] = {
        {w300, "center", 0, true},
        {w300, "right", 3, true},
        {QString::fromUtf8("עברית العربية ") + w300, "", 0, true},
        {"First line\r\n" + w300, "center", 0, true},
        {"Fits", "center", 2, false},
    };
    for (const auto& c : cases) {
        menuProject p;
        clsMenuTemplate t = menuTemplate(p, "Thumb1 { Text = \"" + c.text + "\"; Font = \"DejaVu Sans\"; fontSize = 24; "
                                            "textColor = \"255, 255, 0\"; X = 200; Y = 200; Width = 300; Height = 80; Outline = " +
                                                QString::number(c.outline) + "; xAlign = \"" + c.align + "\"; selectMethod = \"text\"; }");
        const auto menu = copyOf(t, "m");
        addButton(*menu, "Thumb1", "g0 = 1; jump vmgm fpc;");
        menu->generateButtons();
        ASSERT_TRUE(menu->Render(t));
        // Render writes the shortened caption back into the object, so it is read afterwards. In
        // the right-to-left row too, the ellipsis is the last character of the text as stored,
        // wherever it appears on screen.
        const QString drawn = menu->object("Thumb1")->Text;
        EXPECT_EQ(drawn.endsWith(QChar(0x2026)), c.shortened) << drawn.toStdString();
        EXPECT_EQ(drawn == c.text, !c.shortened);
        // The box without its outline: the letters have to stay inside it in the rows with an
        // outline too.
        const QRect box(200, 200, 300, 80);
        const QRect letters = areaOf(*menu->imgBack, 0x00FFFF);
        const QRect marked = areaOf(*menu->imgHighlight, 1);
        EXPECT_FALSE(letters.isEmpty());
        EXPECT_TRUE(box.contains(letters)) << c.text.left(20).toStdString() << ": " << letters.x() << ".." << letters.right();
        // contains is false for a null rectangle, so this fails as well when no letter was marked.
        EXPECT_TRUE(box.contains(marked)) << c.text.left(20).toStdString() << ": " << marked.x() << ".." << marked.right();
    }
}
