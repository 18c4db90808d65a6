#pragma once
#include <QImage>
#include <QString>

// The picture files of the bitmap type: loading by content, loading BMP files, and saving BMP.
namespace modPicture {

// The run time's picture loader: the picture the file holds (JPEG, BMP, GIF, ...), decided by its
// content. Raises the file-not-found error (53) for a missing file and "Invalid picture" (481) for
// one it cannot read.
QImage LoadPicture(const QString& fileName);

// Loads a BMP file into an image of 8 or 32 bits per pixel: a file of 1, 4 or 8 bits keeps its
// indices and its colour table (made up to 256 entries with black); 16, 24 and 32 bits give 32
// bits with the same colours. A null image when the file is no readable BMP, whatever its name.
QImage loadBitmapFile(const QString& fileName);

// Writes an 8-bit or 32-bit picture as an uncompressed, bottom-up BMP file at its own depth; an
// 8-bit picture keeps its indices and its 256-entry colour table. False when the picture is null
// or the file cannot be written.
bool SavePicture(const QImage& picture, const QString& fileName);

}
