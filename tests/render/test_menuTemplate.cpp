/*
 * Checks how the text of a menu template becomes menus, objects, fonts and buttons, without
 * drawing anything. Most tests open a template from a string, take the menu "m" from its Templates
 * and read the fields, the order of the keys or the error raised. Changes are made on a copy of
 * the menu, so that the template can serve again. The last tests leave the single template and
 * look at the program's folder, where the templates are listed by their files and their fonts are
 * registered; these depend on the global appPath.
 */
#include "core/clsError.h"
#include "menuTestSupport.h"
#include "render/clsGDIFont.h"
#include "render/modRenderMenu.h"
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <gtest/gtest.h>

using namespace menuTest;

namespace {

// The value is a Variant so that numbers and empty values can be tried beside texts.
struct ColorCase {
    Variant value;
    int32_t color;
};

// One menu block "m" with the given objects.
QString oneMenu(const QString& objects) { return "m { backgroundImage = \"b.bmp\"; " + objects + " }"; }

// Gives the number and the description with a space between, or an empty text when the template
// opens. Anything thrown that is not a clsError passes through and fails the test.
QString errorOf(const menuProject& p, const QString& text)
{
    try {
        openTemplate(p, text);
    } catch (const clsError& e) {
        return QString::number(e.Number()) + ' ' + e.Description();
    }
    return QString();
}

} // namespace

// A text has to have exactly three parts; two, four, a plain number or an empty value all give 0.
// Each part is rounded and kept within 0 to 255, so 300 counts as 255 and -5 as 0. "1.5, 2, 3"
// gives 2 + 2 * 256 + 3 * 65536 = 0x030202.
TEST(menuTemplate, colourTextsGiveRedPlusGreenAndBlueTimes256And65536)
{
    const ColorCase cases[] = {
        {"255, 128, 0", 0x0080FF},  {" 255 ,128 , 0 ", 0x0080FF}, {"1,2", 0},       {"1,2,3,4", 0},
        {int32_t(5), 0},            {Variant(), 0},               {"300, 0, 0", 255}, {"-5, 0, 7", 0x070000},
        {"1.5, 2, 3", 0x030202}};
    for (const ColorCase& c : cases)
        EXPECT_EQ(modRenderMenu::parseColor(c.value), c.color) << c.value.toText().toStdString();
    // A part that is not a number is an error, unlike a wrong number of parts, which quietly gives
    // 0.
    EXPECT_EQ(testSupport::raisedNumber([] { modRenderMenu::parseColor("a, 1, 2"); }), vbErrors::typeMismatch);
}

TEST(menuTemplate, objectFieldsKeysAlignmentAndSelectMethods)
{
    menuProject p;
    // The objects differ in the case of keys and values on purpose, as the two are not compared
    // alike. "e" is empty and shows what an object has by default.
    const clsMenuTemplate t = openTemplate(p,
        "Name = \"N\"; Author = \"A\"; Description = \"D\"; Copyrights = \"C\"; transColor = \"1, 2, 3\";"
        "paddingColor = \"9, 9, 9\";" +
        oneMenu("highlightColor = \"255, 0, 0\"; selectColor = \"0, 0, 255\";"
                "a { x = 5; Y = 7.5; Width = \"12\"; selectMethod = \"Outline\"; xAlign = \"Center\"; yAlign = \"center\"; }"
                "b { selectMethod = \"none\"; xAlign = \"right\"; yAlign = \"center\"; Bold = 1; Italic = 2; Font = \"DejaVu Sans\"; }"
                "c { selectMethod = \"TEXT\"; xAlign = \"center\"; yAlign = \"bottom\"; fontSize = 30; Outline = 2; }"
                "d { selectMethod = \"image\"; Type = \"image\"; thumbID = 3; subID = 4; audioID = 5; Text = \"T\"; }"
                "e { }"));
    EXPECT_EQ(t.Name, "N");
    EXPECT_EQ(t.Author, "A");
    EXPECT_EQ(t.Description, "D");
    EXPECT_EQ(t.Copyrights, "C");
    EXPECT_EQ(t.transColor, 0x030201);
    EXPECT_EQ(t.paddingColor, 0) << "read only for 16:9 menus";
    // Path is the folder of the template with its separator, ready to have a picture's name
    // appended.
    EXPECT_EQ(t.Path, p.file(""));
    const auto menu = t.Templates.Item("m").objectAs<clsMenu>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->backgroundImage, "b.bmp");
    EXPECT_EQ(menu->highlightColor, 0x0000FF);
    EXPECT_EQ(menu->selectColor, 0xFF0000);
    // The objects keep the order in which the template lists them.
    EXPECT_EQ(menu->Objects.Keys(), QStringList({"a", "b", "c", "d", "e"}));

    const auto a = menu->object("a");
    EXPECT_EQ(a->x, 0) << "keys compare with their case";
    EXPECT_EQ(a->y, 8) << "7.5 rounds half to even";
    // Given as a text in the template and converted to a number.
    EXPECT_EQ(a->Width, 12);
    // selectMethod is read without regard to case: "TEXT" gives 1, "image" 2 and "Outline" 3.
    // Alignment is a sum, 1 for center and 2 for right, plus 4 for center and 8 for bottom in the
    // height: "b" has 2 + 4 = 6 and "c" 1 + 8 = 9. Here case matters, so the "Center" of "a" adds
    // nothing and only the 4 remains.
    const struct {
        const char* name;
        int32_t selectMethod;
        int32_t alignment;
    } rows[] = {{"a", 3, 4}, {"b", 0, 6}, {"c", 1, 9}, {"d", 2, 0}, {"e", 0, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(menu->object(row.name)->selectMethod, row.selectMethod) << row.name;
        EXPECT_EQ(menu->object(row.name)->getAlignment(), row.alignment) << row.name;
    }
    const auto d = menu->object("d");
    EXPECT_EQ(d->typeName, "image");
    EXPECT_EQ(d->thumbID, 3);
    EXPECT_EQ(d->subID, 4);
    EXPECT_EQ(d->audioID, 5);
    EXPECT_EQ(d->Text, "T");

    // Fonts: no size means a 16-pixel cell, never a 1-pixel one; Bold is weight 700.
    const auto b = menu->object("b")->getGDIFont();
    EXPECT_EQ(b->Name(), "DejaVu Sans");
    EXPECT_EQ(b->Size(), 16);
    EXPECT_EQ(b->Weight(), 700);
    // Italic is 2 in the template; it need not be 1 to count as set.
    EXPECT_TRUE(b->Italic());
    EXPECT_EQ(menu->object("c")->getGDIFont()->Size(), 30);
    EXPECT_EQ(menu->object("c")->getGDIFont()->Weight(), 0);
    // A negative size is treated like a missing one. It is set on the object here, after the
    // template was read.
    menu->object("c")->fontSize = -3;
    EXPECT_EQ(menu->object("c")->getGDIFont()->Size(), 16);

    project->WideMenu = 1;
    // Three different parts, so that red and blue in the wrong order would show.
    EXPECT_EQ(openTemplate(p, "paddingColor = \"9, 8, 7\";").paddingColor, 0x070809);
}

// Blocks are worked through in the order of the file, and each takes what the block it inherits
// from holds at that moment. An entry of its own wins over an inherited one. A Parent of 1 or -1
// marks a base, which lends its entries and does not become an object.
TEST(menuTemplate, inheritanceParentsAndTheOrderOfTheBlocks)
{
    menuProject p;
    // "b" takes "a"'s font but not its Parent; "a" is a base and is left out.
    const auto m1 = openTemplate(p, oneMenu("a { Parent = 1; Font = \"F\"; fontSize = 20; }"
                                            "b { Inherit = \"a\"; fontSize = 30; }"))
                        .Templates.Item("m")
                        .objectAs<clsMenu>();
    // Had "b" inherited the Parent entry too, it would count as a base and the menu would be
    // empty.
    EXPECT_EQ(m1->Objects.Keys(), QStringList({"b"}));
    EXPECT_EQ(m1->object("b")->Font, "F");
    // Its own 30 stays, although "a" offers 20.
    EXPECT_EQ(m1->object("b")->fontSize, 30);

    // "c" before "a": it gets only "a"'s own entries. "a" before "c": also what "a" took from "base".
    const QString base = "base { Parent = 1; Font = \"B\"; Outline = 4; }";
    const auto before = openTemplate(p, oneMenu("c { Inherit = \"a\"; } a { Inherit = \"base\"; fontSize = 9; }" + base))
                            .Templates.Item("m")
                            .objectAs<clsMenu>();
    EXPECT_EQ(before->object("c")->fontSize, 9);
    // "a" had not yet taken the font from "base" when "c" was filled, so the font stays empty.
    EXPECT_EQ(before->object("c")->Font, "");
    EXPECT_EQ(before->object("a")->Font, "B");
    const auto after = openTemplate(p, oneMenu("a { Inherit = \"base\"; fontSize = 9; } c { Inherit = \"a\"; }" + base))
                           .Templates.Item("m")
                           .objectAs<clsMenu>();
    EXPECT_EQ(after->object("c")->fontSize, 9);
    EXPECT_EQ(after->object("c")->Font, "B");
    // An entry passes through two steps of inheritance when the blocks stand in this order.
    EXPECT_EQ(after->object("c")->Outline, 4);

    // Menus of bases only, or of no objects, have no objects; a file of no menus has no templates.
    EXPECT_EQ(openTemplate(p, oneMenu("a { Parent = 1; } b { Parent = -1; }")).Templates.Item("m").objectAs<clsMenu>()->Objects.Count(), 0);
    EXPECT_EQ(openTemplate(p, "m { }").Templates.Item("m").objectAs<clsMenu>()->Objects.Count(), 0);
    EXPECT_EQ(openTemplate(p, "Name = \"x\";").Templates.Count(), 0);
}

TEST(menuTemplate, errorsKeepTheirNumbersAndNameTheFileAndTheKey)
{
    menuProject p;
    const QString file = p.file("template.cfg");
    // The message goes from the inside out: the key, its object, its menu, the file. Negative
    // sizes are judged after rounding, so -0.6 becomes -1 and is refused, while -0.4 becomes 0 and
    // passes. X may be negative. A fault in a base is reported under the name of the base, not of
    // the object that inherits it.
    const struct {
        QString text;
        QString error;
    } cases[] = {
        {oneMenu("b { X = \"ten\"; }"), "13 Type mismatch of \"X\" of \"b\" of \"m\" in " + file},
        {oneMenu("b { textColor = \"1, x, 3\"; }"), "13 Type mismatch of \"textColor\" of \"b\" of \"m\" in " + file},
        {oneMenu("b { Inherit = \"nobody\"; }"),
         QString::number(vbErrors::objectError) + " Inherit names no object \"nobody\" of \"b\" of \"m\" in " + file},
        {oneMenu("b = 5;"), "13 Type mismatch of \"b\" of \"m\" in " + file},
        {"mainMenu = \"x\";", "13 Type mismatch of \"mainMenu\" in " + file},
        {"a = 1; a = 2;", "457 This key is already associated with an element of this collection in " + file},
        // Sizes and outlines are not negative; 0 stays "take the picture's or the text's".
        {oneMenu("b { Width = -320; }"), "5 Negative value of \"Width\" of \"b\" of \"m\" in " + file},
        {oneMenu("b { Height = -0.6; }"), "5 Negative value of \"Height\" of \"b\" of \"m\" in " + file},
        {oneMenu("a { Parent = 1; Outline = -3; } b { Inherit = \"a\"; }"), "5 Negative value of \"Outline\" of \"a\" of \"m\" in " + file},
        {oneMenu("b { Width = 0; Height = -0.4; Outline = 0; } c { X = -5; }"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(p, c.text), c.error) << c.text.toStdString();

    // A missing template file is reported and not created.
    clsMenuTemplate t;
    EXPECT_EQ(testSupport::raisedNumber([&] { t.openFrom(p.file("missing.cfg")); }), vbErrors::fileNotFound);
    EXPECT_FALSE(QFileInfo::exists(p.file("missing.cfg")));
    // The folder itself is no template file either and gives the same error.
    EXPECT_EQ(testSupport::raisedNumber([&] { t.openFrom(p.file("")); }), vbErrors::fileNotFound);
}

TEST(menuTemplate, buttonsFromObjectNamesAndIds)
{
    // Three kinds of object are mixed: those whose name makes a button, those whose thumbID, subID
    // or audioID point to a button made elsewhere, and "other", which does neither. buttonPlay is
    // of the first two kinds at once.
    menuProject p;
    const clsMenuTemplate t = openTemplate(p, oneMenu(
        "buttonMainMenu { X = 1; Y = 1; Width = 2; Height = 2; }"
        "buttonTitleMenu { } buttonResume { } buttonTitleSelect { } disableSubtitle { }"
        "buttonAudioMenu3 { } buttonAudioMenu { } buttonSubtitleMenu12 { }"
        "buttonPlay { thumbID = 2; X = 300; Y = 90; Width = 10; Height = 10; }"
        "slot { thumbID = 2; subID = 1; X = 100; Y = 100; Width = 50; Height = 20; Outline = 2; }"
        "late { thumbID = 7; audioID = 1; } other { }"));
    const auto menu = copyOf(t, "m");
    // These two are added before generateButtons, which widens existing buttons by the objects
    // that carry their ids but does not create them.
    const auto thumb2 = addButton(*menu, "Thumb2", "g0 = 2; jump vmgm fpc;");
    const auto sub1 = addButton(*menu, "Sub1", "subtitle = 64; resume;");
    menu->generateButtons();

    // The buttons added by hand come first, the generated ones follow in the order of their
    // objects. "slot", "late" and "other" are missing, as their names make no button.
    const QStringList keys = {"Thumb2", "Sub1", "buttonMainMenu", "buttonTitleMenu", "buttonResume", "buttonTitleSelect",
                              "disableSubtitle", "buttonAudioMenu3", "buttonAudioMenu", "buttonSubtitleMenu12", "buttonPlay"};
    EXPECT_EQ(menu->Buttons.Keys(), keys);
    // The number at the end of an audio or subtitle name becomes the titleset, 3 or 12 here, and 0
    // when there is none. buttonTitleMenu and buttonTitleSelect lead to the same menu.
    const QStringList actions = {"g0 = 2; jump vmgm fpc;", "subtitle = 64; resume;", "jump vmgm menu 1;", "jump vmgm menu 2;",
                                 "resume;", "jump vmgm menu 2;", "subtitle = 0; resume;",
                                 "jump titleset 3 menu entry audio;", "jump titleset 0 menu entry audio;",
                                 "jump titleset 12 menu entry subtitle;",
                                 "if (g0 == 0) { g0 = 1; jump vmgm fpc; } resume;"};
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(menu->button(keys[i])->Action, actions[i]) << keys[i].toStdString();

    // Thumb2 covers buttonPlay and the outlined slot: 98, 90, 310, 122.
    EXPECT_EQ((std::array{thumb2->Left, thumb2->Top, thumb2->Right, thumb2->Bottom}), (std::array{98, 90, 310, 122}));
    // Sub1 covers "slot" alone, with its outline: 100 - 2 = 98 on the left and at the top, 100 +
    // 50 + 2 = 152 on the right, 100 + 20 + 2 = 122 at the bottom.
    EXPECT_EQ((std::array{sub1->Left, sub1->Top, sub1->Right, sub1->Bottom}), (std::array{98, 98, 152, 122}));
    const auto play = menu->button("buttonPlay");
    // The play button keeps its own rectangle, although it was also counted into Thumb2.
    EXPECT_EQ((std::array{play->Left, play->Top, play->Right, play->Bottom}), (std::array{300, 90, 310, 100}));
    // Ids whose buttons the builder did not make add nothing, and say so.
    EXPECT_FALSE(menu->Buttons.Exists("Thumb7"));
    EXPECT_FALSE(menu->Buttons.Exists("Audio1"));
    EXPECT_TRUE(p.logText().contains("No button Thumb7 for object late"));
}

TEST(menuTemplate, captionsAndCopies)
{
    menuProject p;
    const clsMenuTemplate t = openTemplate(p, oneMenu(
        "a { Text = \"%projectTitle% and %projectTitle%\"; Font = \"F\"; X = 3; } b { Text = \"%ProjectTitle%\"; }"));
    const auto source = t.Templates.Item("m").objectAs<clsMenu>();
    const auto menu = copyOf(t, "m");
    // Gives the object a picture, so that the copy made below has something to leave behind.
    menu->object("a")->imageLD = solidPicture(2, 2, 0);
    Dictionary captions;
    captions.Add("%projectTitle%", QStringLiteral("Holiday"));
    menu->replaceCaptions(captions);
    // Every occurrence in a text is replaced, not just the first.
    EXPECT_EQ(menu->object("a")->Text, "Holiday and Holiday");
    // The caption's key has to match in case, so this text stays as it was.
    EXPECT_EQ(menu->object("b")->Text, "%ProjectTitle%");
    EXPECT_EQ(source->object("a")->Text, "%projectTitle% and %projectTitle%") << "the template keeps its text";
    EXPECT_EQ(menu->backgroundImage, "b.bmp");
    EXPECT_EQ(menu->object("a")->x, 3);

    // A copy carries no pictures; a second copy into the same menu is a duplicate key.
    clsMenu again;
    again.copyFrom(*menu);
    EXPECT_FALSE(again.object("a")->imageLD);
    // copyFrom adds to the objects already there and does not clear them first.
    EXPECT_EQ(testSupport::raisedNumber([&] { again.copyFrom(*menu); }), vbErrors::duplicateKey);
}

TEST(menuTemplate, theListingAndTheFileOfATemplate)
{
    // Goes first, as the names and paths that follow come from the program's own templates under
    // appPath.
    testSupport::ProgramFolders folders;
    // Ours, both ways.
    EXPECT_EQ(modRenderMenu::listTemplates(false), QStringList({"Default", "Plain", "Thumbnail Grid"}));
    EXPECT_EQ(modRenderMenu::listTemplates(true), QStringList({"Default", "Plain", "Thumbnail Grid"}));
    EXPECT_EQ(modRenderMenu::templateFile("Default", true), appPath + "templates/Default/template_wide.cfg");
    EXPECT_EQ(modRenderMenu::templateFile("Default", false), appPath + "templates/Default/template.cfg");
    // "Plain" has no wide file of its own, so the normal one serves 16:9 menus as well. The
    // example picture falls back in the same way.
    EXPECT_EQ(modRenderMenu::templateFile("Plain", true), appPath + "templates/Plain/template.cfg");
    EXPECT_EQ(modRenderMenu::examplePicture("Thumbnail Grid", true), appPath + "templates/Thumbnail Grid/example_wide.bmp");
    EXPECT_EQ(modRenderMenu::examplePicture("Plain", true), appPath + "templates/Plain/example.bmp");

    // A folder holding only the wide file is offered only for 16:9 menus; "None" never; names sort
    // without regard to case.
    testSupport::TempFolder program;
    // From here on the listing sees only the folders made below.
    appPath = program.path();
    for (const char* folder : {"b", "A", "None", "wideOnly", "empty"})
        QDir().mkpath(program.file(QString("templates/") + folder));
    // The files are empty: the listing goes by their presence and does not open them as templates.
    // The folder "empty" gets none and so appears in neither list.
    for (const char* file : {"b/template.cfg", "A/template.cfg", "None/template.cfg", "wideOnly/template_wide.cfg"})
        testSupport::writeBytes(program.file(QString("templates/") + file), "");
    EXPECT_EQ(modRenderMenu::listTemplates(false), QStringList({"A", "b"}));
    EXPECT_EQ(modRenderMenu::listTemplates(true), QStringList({"A", "b", "wideOnly"}));
}

TEST(menuTemplate, startUpRegistersTheTemplateFontsAndTheirFacesResolve)
{
    menuProject p;
    // Has to run before the faces are asked for, since a face that is not registered would be
    // replaced by another.
    modRenderMenu::loadTemplateFonts();
    const QString log = p.logText();
    for (const char* font : {"DejaVuSans-Bold.ttf", "LiberationSansNarrow-Bold.ttf", "LiberationSerif-Italic.ttf"})
        EXPECT_TRUE(log.contains(QString("    Adding font resource ") + font + "\r\n")) << font;
    // Every face our templates name is the face drawn.
    for (const char* face : {"DejaVu Sans", "Liberation Sans", "Liberation Sans Narrow", "Liberation Serif"}) {
        clsGDIFont font;
        font.setName(face);
        font.setSize(30);
        // QFontInfo tells the family really used, where the font itself would only repeat the name
        // asked for.
        EXPECT_EQ(QFontInfo(font.Handle()->font).family(), face);
    }

    testSupport::TempFolder empty;
    // Without the templates under the program's folder the call raises an error and does not just
    // register nothing.
    appPath = empty.path();
    EXPECT_EQ(testSupport::raisedNumber([] { modRenderMenu::loadTemplateFonts(); }), 76);
}
