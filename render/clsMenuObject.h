#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <cstdint>
#include <memory>

class clsGDIFont;
class clsGDIImage;

// One element of a menu: a picture, a text or both, placed in pixels of the 768 x 576 menu canvas.
// Width or Height 0 means the size of the picture or text, worked out when the menu is rendered.
class clsMenuObject : public clsObject {
public:
    QString Name;
    QString typeName;
    bool Parent = false;
    int32_t thumbID = 0;
    int32_t subID = 0;
    int32_t audioID = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    QString Font;
    int32_t fontSize = 0;
    int32_t textColor = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underlined = false;
    int32_t Outline = 0;
    int32_t outlineColor = 0;
    QString Text;
    QString Image;
    QString selectImage;
    QString xAlign;
    QString yAlign;
    // 0 none, 1 text, 2 image, 3 outline.
    int32_t selectMethod = 0;

    // True when imageLD is a picture that the project's menu builder supplied (a title thumbnail)
    // rather than the one Image names.
    bool imageRef = false;
    std::shared_ptr<clsGDIImage> imageLD;
    std::shared_ptr<clsGDIImage> selectImageLD;

    // The alignment bits: 1 "center" and 2 "right" of xAlign, 4 "center" and 8 "bottom" of yAlign
    // (exact words, case included).
    int32_t getAlignment() const;
    // A new font of the object's face, size (16 when fontSize is 0 or less), weight (700 when Bold),
    // slant and underline; its quality stays the font's default.
    std::unique_ptr<clsGDIFont> getGDIFont() const;
    // Name := myName, then every field from the object block; a key that is absent gives the
    // field's default. A number field that holds no number raises 13, naming its key.
    void readFrom(const Dictionary& Dict, const QString& myName);
    // Copies the fields from Name to selectMethod; the pictures and imageRef are not copied.
    void copyFrom(const clsMenuObject& Obj);

private:
    static int32_t parseSelectMethod(const QString& text);
};
