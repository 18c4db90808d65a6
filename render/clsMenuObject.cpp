/*
 * Turns a template's object block into the fields that the menu renderer measures and draws from.
 * Each value passes through a small converter that settles its type and range, and readKey ties a
 * failure to the key it came from. The loaded pictures are left alone here: the renderer fills
 * them in later from the picture names, along with sizes that are still 0. Alignment bits and
 * fonts are built from the fields on each request, so they follow later changes to them.
 */
#include "render/clsMenuObject.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include "render/clsGDIFont.h"
#include "render/modRenderMenu.h"

namespace {

// Reads one key of an object block; an error raised on its value names the key.
template <class F> auto readKey(const Dictionary& block, const char* key, F convert)
{
    const QString name = QLatin1String(key);
    try {
        // The lookup and the conversion share the try block, so a clsError from either is caught
        // here; other exception types pass through without the key's name.
        return convert(block.Item(name));
    } catch (const clsError& error) {
        modRenderMenu::raiseWithin(error, name);
    }
}

int32_t number(const Variant& v) { return CLng(v); }
// A size or an outline: a button drawn with a negative one has no area, or loses its highlight.
int32_t extent(const Variant& v)
{
    const int32_t value = CLng(v);
    if (value < 0)
        throw clsError(vbErrors::invalidArgument, appProjectName, QStringLiteral("Negative value"));
    // Zero passes, since for a width or height it asks the renderer to take the size of the
    // picture or text.
    return value;
}
bool truth(const Variant& v) { return CBool(v); }
// A block where a text belongs is refused like a number field that holds a text.
QString text(const Variant& v)
{
    if (v.isDictionary())
        throw runTimeError(vbErrors::typeMismatch);
    return v.toText();
}

}

int32_t clsMenuObject::getAlignment() const
{
    // Horizontal and vertical bits add up independently: "center" with "bottom" gives 1 + 8 = 9.
    // Other words, empty ones included, add nothing.
    int32_t flags = 0;
    if (xAlign == u"center")
        flags += 1;
    if (xAlign == u"right")
        flags += 2;
    if (yAlign == u"center")
        flags += 4;
    if (yAlign == u"bottom")
        flags += 8;
    return flags;
}

std::unique_ptr<clsGDIFont> clsMenuObject::getGDIFont() const
{
    auto font = std::make_unique<clsGDIFont>();
    font->setName(Font);
    // A template without a size would otherwise ask for a one-pixel cell.
    if (fontSize > 0)
        font->setSize(fontSize);
    if (Bold)
        font->setWeight(700);
    font->setItalic(Italic);
    font->setUnderlined(Underlined);
    return font;
}

// Fields are assigned one by one, so an error on a later key leaves the object partly overwritten,
// with its new name already set.
void clsMenuObject::readFrom(const Dictionary& Dict, const QString& myName)
{
    Name = myName;
    typeName = readKey(Dict, "Type", text);
    Parent = readKey(Dict, "Parent", truth);
    thumbID = readKey(Dict, "thumbID", number);
    subID = readKey(Dict, "subID", number);
    audioID = readKey(Dict, "audioID", number);
    x = readKey(Dict, "X", number);
    y = readKey(Dict, "Y", number);
    Width = readKey(Dict, "Width", extent);
    Height = readKey(Dict, "Height", extent);
    Font = readKey(Dict, "Font", text);
    fontSize = readKey(Dict, "fontSize", number);
    textColor = readKey(Dict, "textColor", modRenderMenu::parseColor);
    Bold = readKey(Dict, "Bold", truth);
    Italic = readKey(Dict, "Italic", truth);
    Underlined = readKey(Dict, "Underlined", truth);
    Outline = readKey(Dict, "Outline", extent);
    outlineColor = readKey(Dict, "outlineColor", modRenderMenu::parseColor);
    Text = readKey(Dict, "Text", text);
    Image = readKey(Dict, "Image", text);
    selectImage = readKey(Dict, "selectImage", text);
    xAlign = readKey(Dict, "xAlign", text);
    yAlign = readKey(Dict, "yAlign", text);
    // The value goes through text first, so that a nested block is refused under this key instead
    // of being parsed as a word.
    selectMethod = readKey(Dict, "selectMethod", [](const Variant& v) { return parseSelectMethod(text(v)); });
}

void clsMenuObject::copyFrom(const clsMenuObject& Obj)
{
    // This list mirrors readFrom; a field added there but not here would keep its old value in the
    // copy.
    Name = Obj.Name;
    typeName = Obj.typeName;
    Parent = Obj.Parent;
    thumbID = Obj.thumbID;
    subID = Obj.subID;
    audioID = Obj.audioID;
    x = Obj.x;
    y = Obj.y;
    Width = Obj.Width;
    Height = Obj.Height;
    Font = Obj.Font;
    fontSize = Obj.fontSize;
    textColor = Obj.textColor;
    Bold = Obj.Bold;
    Italic = Obj.Italic;
    Underlined = Obj.Underlined;
    Outline = Obj.Outline;
    outlineColor = Obj.outlineColor;
    Text = Obj.Text;
    Image = Obj.Image;
    selectImage = Obj.selectImage;
    xAlign = Obj.xAlign;
    yAlign = Obj.yAlign;
    selectMethod = Obj.selectMethod;
}

// Letter case is ignored, unlike in the alignment words: "Outline" gives 3. An unknown or empty
// word gives 0, and drawButtonAreas then marks nothing for the object.
int32_t clsMenuObject::parseSelectMethod(const QString& text)
{
    const QString word = text.toLower();
    if (word == u"outline")
        return 3;
    if (word == u"image")
        return 2;
    if (word == u"text")
        return 1;
    return 0;
}
