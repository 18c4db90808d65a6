/*
 * Connects the model to the image routines. Two adapters without state pass frame grabs and
 * thumbnail reads and writes on to modUtil, modPicture and clsGDIImage, and install hands their
 * addresses to the model.
 */
#include "render/modStreamThumbs.h"
#include "model/clsSource.h"
#include "model/iThumbnailFiles.h"
#include "render/clsGDIImage.h"
#include "render/modPicture.h"
#include "render/modUtilPictures.h"

namespace {

class frameGrabber : public iFrameGrabber {
public:
    std::shared_ptr<clsGDIImage> grabFrame(const QString& file, int32_t width, int32_t height, float seconds) override
    {
        return modUtil::grabFrame(file, width, height, seconds);
    }
};

class thumbnailFiles : public iThumbnailFiles {
public:
    bool saveThumbnail(const clsGDIImage& image, const QString& fileName) override
    {
        return modPicture::SavePicture(image.getPicture(), fileName);
    }

    std::shared_ptr<clsGDIImage> loadThumbnail(const QString& fileName) override
    {
        auto image = std::make_shared<clsGDIImage>();
        // An openFrom that returns false becomes null, so the caller doesn't get an image that
        // failed to load.
        return image->openFrom(fileName) ? image : nullptr;
    }
};

// Static objects, because install passes on plain pointers that must outlive the call.
frameGrabber grabber;
thumbnailFiles files;

}

namespace modStreamThumbs {

void install()
{
    clsSource::installFrameGrabber(&grabber);
    modThumbnailFiles::install(&files);
}

}
