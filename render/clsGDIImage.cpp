/*
 * Keeps one bitmap in image_ and offers creating, loading, copying, scaling, drawing and text on
 * it, with failures mostly given back as false. A bitmap is made by createNew or taken over from a
 * loaded BMP file, and it replaces the old one as the last step, so a failed call leaves the
 * previous picture. Crop and Resize go through remake, which saves the old picture, makes the new
 * bitmap and returns the saved one as the source to draw from. Copies and text are handed to
 * gdiDrawing with the bitmap as an argument, while the raw pixel operations work on a bitmap that
 * must be chosen first with GDIImageSelect. renderText joins both ways for outlined text.
 */
#include "render/clsGDIImage.h"
#include "core/clsDebug.h"
#include "core/modConvert.h"
#include "core/modMessages.h"
#include "platform/pixelOps.h"
#include "render/clsGDIFont.h"
#include "render/gdiDrawing.h"
#include "render/modGDI.h"
#include "render/modPicture.h"
#include <initializer_list>

std::unique_ptr<clsGDIImage> noThumbnailImage;

namespace {

QString numbers(std::initializer_list<int32_t> values)
{
    QStringList texts;
    for (int32_t v : values)
        texts.append(QString::number(v));
    return texts.join(QStringLiteral(", "));
}

// The 256 entries at palPointer as a table of the image; all black without them.
QList<QRgb> tableFrom(const uint8_t* palPointer)
{
    QList<QRgb> table(modGDI::paletteEntries, qRgb(0, 0, 0));
    for (int i = 0; palPointer && i < modGDI::paletteEntries; ++i)
        table[i] = gdiDrawing::toQRgb(modGDI::getPaletteColor(palPointer + i * modGDI::paletteEntrySize));
    return table;
}

// What the picture call reports for an image without a bitmap (E_INVALIDARG).
constexpr int32_t invalidArgument = static_cast<int32_t>(0x80070057u);

} // namespace

// One equal side is enough for a refusal: 100 x 50 to 100 x 40 gives false and changes nothing.
// Zero or negative sizes pass this test and are refused by createNew inside remake.
bool clsGDIImage::Crop(int32_t newWidth, int32_t newHeight)
{
    debugLine(clsDebug::GDI,
              QStringLiteral("Cropping ") + numbers({Width(), Height()}) + QStringLiteral(" to ") + numbers({newWidth, newHeight}));
    if (newWidth >= Width() || newHeight >= Height())
        return false;
    // Both offsets must be worked out before remake, because Width() and Height() give the new
    // size afterwards. Halves go to the even number: from 101 to 50 wide is 50.5 - 25 = 25.5, so
    // left is 26 and columns 26 to 75 are kept.
    const int32_t left = toLong(nearest(Width() / 2.0 - newWidth / 2.0));
    const int32_t top = toLong(nearest(Height() / 2.0 - newHeight / 2.0));
    const auto copy = remake(newWidth, newHeight);
    return copy && gdiDrawing::bitBlt(image_, 0, 0, newWidth, newHeight, copy->image_, left, top);
}

bool clsGDIImage::renderOutline(int32_t outlineSize, int32_t colorForeground, int32_t colorBackground, int32_t colorOutline)
{
    debugLine(clsDebug::GDI,
              QStringLiteral("Rendering outline ") + numbers({outlineSize, colorForeground, colorBackground, colorOutline}));
    // The pixel operations take no bitmap argument and work on the one selected last, a state
    // shared by all images. Each caller therefore selects its own bitmap right before the
    // operation, and a selection that does not return 0 skips the operation.
    return GDIImageSelect(Handle()) == 0 && GDIRenderOutline(outlineSize, colorForeground, colorBackground, colorOutline) == 0;
}

bool clsGDIImage::colorFill(int32_t Color)
{
    debugLine(clsDebug::GDI, QStringLiteral("Filling with color ") + QString::number(Color));
    // Color is a raw pixel value here, so in an 8-bit image it is a table index, unlike the colour
    // value that renderBox takes.
    return GDIImageSelect(Handle()) == 0 && GDIColorFill(Color) == 0;
}

bool clsGDIImage::colorReplace(int32_t replaceColor, int32_t Color)
{
    debugLine(clsDebug::GDI, QStringLiteral("Replacing color ") + QString::number(replaceColor) + QStringLiteral(" with ") +
                                 QString::number(Color));
    return GDIImageSelect(Handle()) == 0 && GDIColorReplace(replaceColor, Color) == 0;
}

bool clsGDIImage::Resize(int32_t width, int32_t height, int32_t stretchMode)
{
    debugLine(clsDebug::GDI,
              QStringLiteral("Resizing ") + numbers({Width(), Height()}) + QStringLiteral(" to ") + numbers({width, height}));
    const auto copy = remake(width, height);
    // The mode goes through renderImage and so stays in force for later stretches of this image.
    // When the size does not change, renderImage makes a plain copy instead of a stretch.
    return copy && renderImage(copy.get(), 0, 0, width, height, 0, stretchMode, 0);
}

std::unique_ptr<clsGDIImage> clsGDIImage::remake(int32_t width, int32_t height)
{
    auto copy = std::make_unique<clsGDIImage>();
    // The copy comes first because createNew below replaces this image's bitmap. An image without
    // a bitmap fails here, since createNew refuses a width of 0.
    if (!copy->copyFrom(this, -1))
        return nullptr;
    modGDI::Palette table{};
    // A 32-bit image has no table, so getPalette gives false and createNew gets a null pointer.
    // For an 8-bit image the new bitmap needs the old table before drawing, or its colours would
    // be matched against black entries.
    const bool hasTable = copy->getPalette(table.data());
    if (!createNew(width, height, copy->BPP(), hasTable ? table.data() : nullptr, 0))
        return nullptr;
    return copy;
}

bool clsGDIImage::copyFrom(const clsGDIImage* Image, int32_t BPP)
{
    debugLine(clsDebug::GDI, QStringLiteral("Copying image"));
    if (!Image)
        return false;
    // This holds the source's pixels on their own, so they outlive createNew even when Image is
    // this image.
    const QImage source = Image->image_;
    if (!createNew(source.width(), source.height(), BPP == -1 ? Image->BPP() : BPP, nullptr, 0))
        return false;
    // createNew was given no table and made an all-black one. The source's table must be in place
    // before the copy, because drawing into an 8-bit image looks for the nearest table entry.
    if (source.format() == QImage::Format_Indexed8 && image_.format() == QImage::Format_Indexed8)
        image_.setColorTable(source.colorTable());
    return gdiDrawing::bitBlt(image_, 0, 0, source.width(), source.height(), source, 0, 0);
}

bool clsGDIImage::getPalette(uint8_t* palPointer) const
{
    if (!palPointer || image_.format() != QImage::Format_Indexed8)
        return false;
    // The loop reads 256 entries, while the table of an indexed image may be shorter; fullTable
    // supplies the list for that reason.
    const QList<QRgb> table = gdiDrawing::fullTable(image_);
    for (int i = 0; i < modGDI::paletteEntries; ++i) {
        uint8_t* entry = palPointer + i * modGDI::paletteEntrySize;
        modGDI::setPaletteColor(entry, gdiDrawing::toColor(table[i]));
        // The fourth byte of an entry carries no colour and is cleared, whatever the caller's
        // buffer held.
        entry[3] = 0;
    }
    return true;
}

// Only the table is exchanged. The pixel indices stay as they are, so the picture takes on the new
// colours at once, without a redraw.
bool clsGDIImage::setPalette(const uint8_t* palPointer)
{
    if (!palPointer || image_.format() != QImage::Format_Indexed8)
        return false;
    image_.setColorTable(tableFrom(palPointer));
    return true;
}

int32_t clsGDIImage::getTextWidth(clsGDIFont* Font, const QString& Text) const
{
    const gdiDrawing::platformFont* font = Font ? Font->Handle() : nullptr;
    if (!font)
        return 0;
    // The result is 5 percent wider than the text: 30 becomes 31.5 and then 32, and 10 becomes
    // 10.5 and then 10. renderText aligns by the measured width without this addition. The Handle
    // call can rebuild the font and pass on its errors.
    return toLong(nearest(gdiDrawing::measureText(*font, Text).width() * 1.05));
}

int32_t clsGDIImage::getTextHeight(clsGDIFont* Font, const QString& Text) const
{
    const gdiDrawing::platformFont* font = Font ? Font->Handle() : nullptr;
    if (!font)
        return 0;
    return gdiDrawing::measureText(*font, Text).height();
}

bool clsGDIImage::renderBox(int32_t x, int32_t y, int32_t Width, int32_t Height, int32_t Color)
{
    debugLine(clsDebug::GDI, QStringLiteral("Rendering box ") + numbers({x, y, Width, Height, Color}));
    return gdiDrawing::fillRect(image_, x, y, Width, Height, Color);
}

bool clsGDIImage::createFromPicture(const QImage& Pic)
{
    if (Pic.isNull())
        return false;
    debugLine(clsDebug::GDI, QStringLiteral("Creating image from picture object"));
    const bool indexed = Pic.format() == QImage::Format_Indexed8;
    // Formats other than the indexed one are brought to 32 bits first, so that picture and new
    // bitmap have the same depth.
    const QImage picture = indexed ? Pic : Pic.convertToFormat(QImage::Format_RGB32);
    if (!createNew(picture.width(), picture.height(), indexed ? 8 : 32, nullptr, 0))
        return false;
    return gdiDrawing::bitBlt(image_, 0, 0, picture.width(), picture.height(), picture, 0, 0);
}

bool clsGDIImage::renderImage(const clsGDIImage* Image, int32_t x, int32_t y, int32_t Width, int32_t Height,
                              int32_t Method, int32_t stretchMode, int32_t transColor)
{
    if (!Image)
        return false;
    debugLine(clsDebug::GDI, QStringLiteral("Rendering image"));
    // The mode is stored for both methods, before anything is drawn, and is used by Method 0 when
    // the sizes differ. A caller that passes 0 keeps the mode of an earlier call.
    if (gdiDrawing::isStretchMode(stretchMode))
        stretchMode_ = stretchMode;
    // A shared copy, so that an image can draw itself.
    const QImage source = Image->image_;
    switch (Method) {
    case 0:
        if (Width == source.width() && Height == source.height())
            return gdiDrawing::bitBlt(image_, x, y, Width, Height, source, 0, 0);
        return gdiDrawing::stretchBlt(image_, x, y, Width, Height, source, stretchMode_);
    case 1:
        return renderImagePart(Image, x, y, Width, Height, 0, 0, source.width(), source.height(), transColor);
    default:
        return true;
    }
}

// Leaves the stretch mode alone and writes no log line. As in renderImage, a shared copy of the
// source lets an image draw a part of itself.
bool clsGDIImage::renderImagePart(const clsGDIImage* Image, int32_t x, int32_t y, int32_t Width, int32_t Height,
                                  int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, int32_t transColor)
{
    if (!Image)
        return false;
    const QImage source = Image->image_;
    return gdiDrawing::transparentBlt(image_, x, y, Width, Height, source, srcX, srcY, srcWidth, srcHeight, transColor);
}

bool clsGDIImage::renderText(clsGDIFont* Font, const QString& Text, int32_t x, int32_t y, int32_t Width, int32_t Height,
                             int32_t textColor, int32_t Alignment, int32_t outlineSize, int32_t outlineColor)
{
    debugLine(clsDebug::GDI, QStringLiteral("Rendering text ") + Text + QStringLiteral(", ") +
           numbers({x, y, Width, Height, textColor, Alignment, outlineSize, outlineColor}));
    const gdiDrawing::platformFont* font = Font ? Font->Handle() : nullptr;
    if (!font)
        return false;
    // Neither colour is then pure black, the background of the outline picture.
    if (textColor == 0)
        textColor = 16;
    // As colour values these are red 8 for the outline and red 16 for the text, both close to
    // black yet different from each other. The change of textColor also applies to text without an
    // outline.
    if (outlineColor == 0)
        outlineColor = 8;

    const QSize measured = gdiDrawing::measureText(*font, Text);
    const int32_t tw = measured.width();
    const int32_t th = measured.height();
    double left = x;
    double top = y;
    // With x 10, Width 200 and a text 51 wide, left is 100 + 10 - 25.5 = 84.5, which rounds to 84.
    // The bits are tested one after the other and each works on from the current position. The
    // sums are doubles, so a position beyond 32 bits is met by toLong and does not wrap.
    if (Alignment & 1)
        left = nearest(Width / 2.0 + x - tw / 2.0);
    if (Alignment & 2)
        left = left + Width - tw;
    if (Alignment & 4)
        top = nearest(Height / 2.0 + y - th / 2.0);
    if (Alignment & 8)
        top = top + Height - th;
    const int32_t textX = toLong(left);
    const int32_t textY = toLong(top);

    if (outlineSize == 0)
        return gdiDrawing::drawText(image_, *font, Text, textX, textY, tw, th, textColor, Alignment);

    // The text is drawn on black, matched to a table of text, edge shade and outline colours, given
    // its outline there, and that picture, without its black background (index 0), is laid under
    // the text drawn once more.
    const int32_t o = outlineSize;
    modGDI::Palette table{};
    modGDI::setPaletteColor(&table[1 * modGDI::paletteEntrySize], modGDI::blendColors(textColor, outlineColor));
    modGDI::setPaletteColor(&table[2 * modGDI::paletteEntrySize], textColor);
    modGDI::setPaletteColor(&table[3 * modGDI::paletteEntrySize], outlineColor);
    clsGDIImage textImage;
    clsGDIImage outlineImage;
    // The outline picture has a margin of o on each side: a text of 100 x 20 with outline 2 needs
    // 104 x 24. A measured width or height of 0 makes createNew refuse, so outlined text then
    // gives false.
    if (!textImage.createNew(tw, th, 32, nullptr, 0) ||
        !outlineImage.createNew(toLong(tw + 2.0 * o), toLong(th + 2.0 * o), 8, table.data(), 0))
        return false;
    if (!gdiDrawing::drawText(textImage.image_, *font, Text, 0, 0, tw, th, textColor, Alignment))
        return false;
    // Source and target sizes are equal, so this is a 1:1 copy and mode 3 has no effect on it.
    // Going from 32 to 8 bits turns each pixel into the index of the nearest of the table's
    // colours.
    if (!outlineImage.renderImage(&textImage, o, o, tw, th, 0, 3, 0))
        return false;
    // The numbers are indices of the table above: text 2, background 0, outline 3.
    if (GDIImageSelect(outlineImage.Handle()) != 0 || GDIRenderOutline(o, 2, 0, 3) != 0)
        return false;
    // Method 1 with colour 0 leaves out the black pixels, which is why text and outline must not
    // be black. The mode 0 is not a valid one and keeps this image's own.
    if (!renderImage(&outlineImage, textX, textY, outlineImage.Width(), outlineImage.Height(), 1, 0, 0))
        return false;
    // The shift by o matches the margin in the outline picture, so the letters fall exactly on
    // their first drawing.
    return gdiDrawing::drawText(image_, *font, Text, toLong(textX + double(o)), toLong(textY + double(o)), tw, th,
                                textColor, Alignment);
}

// Bad sizes and depths give false, but a pixel data size beyond 32 bits raises an error, so
// callers can meet both. The size is checked before memory is taken for the bitmap.
bool clsGDIImage::createNew(int32_t Width, int32_t Height, int32_t BPP, const uint8_t* palPointer, int32_t fillColor)
{
    debugLine(clsDebug::GDI, QStringLiteral("Creating new image"));
    if (Width <= 0 || Height <= 0 || (BPP != 8 && BPP != 32))
        return false;
    // The size of the pixel data is a 32-bit number: a bigger bitmap raises the overflow error.
    toLong(double(modGDI::getStride(Width, static_cast<int16_t>(BPP))) * Height);
    QImage image(Width, Height, BPP == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // The byte is an index in an 8-bit image and a grey level in a 32-bit one: 0x1FF gives 255,
    // which is table entry 255 or white.
    const uint8_t fill = static_cast<uint8_t>(fillColor & 0xFF);
    if (BPP == 8) {
        image.setColorTable(tableFrom(palPointer));
        // The count covers whole rows with their padding: an 8-bit row 5 pixels wide takes 8 bytes
        // in Qt.
        std::fill_n(image.bits(), image.sizeInBytes(), fill);
    } else {
        image.fill(qRgb(fill, fill, fill));
    }
    // Assigned last, so each return or error above leaves the previous bitmap in place.
    image_ = image;
    return true;
}

bool clsGDIImage::openFrom(const QString& fileName)
{
    debugLine(clsDebug::GDI, QStringLiteral("Loading image from ") + fileName);
    if (fileName.endsWith(QStringLiteral(".jpg"))) {
        createFromPicture(modPicture::LoadPicture(fileName));
        return true;
    }
    const QImage bitmap = modPicture::loadBitmapFile(fileName);
    if (bitmap.isNull()) {
        debugLine(clsDebug::GDI, QStringLiteral("Unable to load file."));
        return false;
    }
    // The bitmap is taken over without createNew, so its depth and table are those the loader gave
    // it.
    image_ = bitmap;
    return true;
}

QImage clsGDIImage::getPicture() const
{
    debugLine(clsDebug::GDI, QStringLiteral("Getting picture object from image"));
    // The message shows the code as a signed number, -2147024809. The null image is still returned
    // after it, so callers have to check the result.
    if (image_.isNull())
        frmDialog::Display(QStringLiteral("OleCreatePictureIndirect return value ") + QString::number(invalidArgument), 17);
    return image_;
}
