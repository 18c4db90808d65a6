#pragma once
#include <QString>
#include <memory>

class clsGDIImage;

// The project file keeps the video streams' thumbnails as BMP files. The bitmap type lives above
// the model, so the image layer installs these two operations beside its frame grab; without them
// no thumbnail is saved or loaded.
class iThumbnailFiles {
public:
    virtual ~iThumbnailFiles() = default;
    // False when the picture could not be written.
    virtual bool saveThumbnail(const clsGDIImage& image, const QString& fileName) = 0;
    // None when the file holds no picture the bitmap type reads.
    virtual std::shared_ptr<clsGDIImage> loadThumbnail(const QString& fileName) = 0;
};

namespace modThumbnailFiles {
void install(iThumbnailFiles* files);
}
