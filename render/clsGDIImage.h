#pragma once
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

class clsGDIFont;

// The program's one bitmap type: an 8-bit image with a 256-entry colour table or a 32-bit image
// (a BMP file loaded keeps its table; see modPicture::loadBitmapFile), with the state of its
// drawing context (the stretch mode). Colours given to drawing operations are colour values
// (0x00BBGGRR); drawn into an 8-bit image a colour becomes the index of the nearest table entry.
// colorFill, colorReplace and renderOutline take raw pixel values (indices in 8-bit images).
//
// Every operation reports failure through its result; a failed replacement of the bitmap leaves
// the previous one and the size fields as they were. Operations said to log write one line in the
// GDI debug category.
class clsGDIImage {
public:
    clsGDIImage() = default;
    clsGDIImage(const clsGDIImage&) = delete;
    clsGDIImage& operator=(const clsGDIImage&) = delete;

    // Keeps the centre region: refused unless both sizes are smaller than the current ones.
    bool Crop(int32_t newWidth, int32_t newHeight);
    bool renderOutline(int32_t outlineSize, int32_t colorForeground, int32_t colorBackground, int32_t colorOutline);
    bool colorFill(int32_t Color);
    bool colorReplace(int32_t replaceColor, int32_t Color);
    // Re-creates the image at the new size with the same depth and colour table and stretches the
    // old picture into it with the stretch mode.
    bool Resize(int32_t width, int32_t height, int32_t stretchMode);
    // This image becomes a copy of Image at depth BPP (-1: the source's depth); an 8-bit source's
    // colour table comes along. False when Image is null.
    bool copyFrom(const clsGDIImage* Image, int32_t BPP);
    // palPointer: room for 256 entries of 4 bytes (modGDI::Palette). False for a null pointer or an
    // image without a colour table.
    bool getPalette(uint8_t* palPointer) const;
    bool setPalette(const uint8_t* palPointer);
    // The measured width x 1.05, halves to even; 0 without a font.
    int32_t getTextWidth(clsGDIFont* Font, const QString& Text) const;
    // The measured height of all lines; 0 without a font.
    int32_t getTextHeight(clsGDIFont* Font, const QString& Text) const;
    // Fills (x, y) inclusive to (x + Width, y + Height) exclusive.
    bool renderBox(int32_t x, int32_t y, int32_t Width, int32_t Height, int32_t Color);
    // Re-creates this image at the picture's size and depth (8 bits for an indexed picture, else
    // 32) without a colour table, and copies the picture's pixels into it. False for a null picture.
    bool createFromPicture(const QImage& Pic);
    // Method 0: a 1:1 copy at (x, y) when Width and Height are the source's size, else a stretch
    // into the rectangle with stretchMode. Method 1: a stretch with whole pixels that leaves out the
    // source pixels of the colour transColor. Any other Method draws nothing and gives True.
    // A stretch mode outside 1 to 4 leaves the previous one in force.
    bool renderImage(const clsGDIImage* Image, int32_t x, int32_t y, int32_t Width, int32_t Height,
                     int32_t Method, int32_t stretchMode, int32_t transColor);
    // Method 1 from a part of the source: the rectangle (srcX, srcY, srcWidth, srcHeight) of Image
    // stretched into (x, y, Width, Height) with whole pixels, leaving out the pixels of transColor.
    bool renderImagePart(const clsGDIImage* Image, int32_t x, int32_t y, int32_t Width, int32_t Height, int32_t srcX,
                         int32_t srcY, int32_t srcWidth, int32_t srcHeight, int32_t transColor);
    // Alignment bits: 1 centre horizontally, 2 right, 4 centre vertically, 8 bottom. With an
    // outlineSize above 0 the letters and their outline are drawn within a block of (text width + 2
    // x outline) by (text height + 2 x outline) at the aligned position, the glyphs outline pixels
    // right of and below it; the rest of the block is left as it was.
    bool renderText(clsGDIFont* Font, const QString& Text, int32_t x, int32_t y, int32_t Width, int32_t Height,
                    int32_t textColor, int32_t Alignment, int32_t outlineSize, int32_t outlineColor);
    // A new bitmap of Width x Height at 8 or 32 bits per pixel, every byte of its pixel data the low
    // byte of fillColor (in a 32-bit image the three colour bytes; Qt keeps the fourth). An 8-bit
    // image takes the 256 entries at palPointer as its colour table, or an all-black one.
    bool createNew(int32_t Width, int32_t Height, int32_t BPP, const uint8_t* palPointer, int32_t fillColor);
    // Loads a BMP file, or through the picture loader a file whose name ends in exactly ".jpg".
    // The picture loader's errors (53, 481) pass to the caller.
    bool openFrom(const QString& fileName);
    // The picture for modPicture::SavePicture; it shares the bitmap, which stays this image's. Null
    // (after a message) when there is no bitmap.
    QImage getPicture() const;

    // The bitmap that the pixel operations take (GDIImageSelect); null until one is made or loaded.
    QImage* Handle() { return image_.isNull() ? nullptr : &image_; }
    int32_t Width() const { return image_.width(); }
    int32_t Height() const { return image_.height(); }
    int32_t BPP() const { return image_.isNull() ? 0 : image_.depth(); }
    // The bitmap as the source of copies onto windows (a null image until one is made or loaded).
    const QImage& hDC() const { return image_; }

private:
    // Crop and Resize: copies this image, re-creates it at the new size with the copy's depth and
    // colour table, and hands back the copy to draw from; null when a step fails.
    std::unique_ptr<clsGDIImage> remake(int32_t width, int32_t height);

    QImage image_;
    int32_t stretchMode_ = 1; // a new drawing context's mode
};

// The picture drawn where a video has no thumbnail, loaded at start-up from data/nothumbnail.bmp.
extern std::unique_ptr<clsGDIImage> noThumbnailImage;
