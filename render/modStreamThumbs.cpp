#include "render/modStreamThumbs.h"
#include "model/clsSource.h"
#include "render/clsGDIImage.h"
#include "render/modUtilPictures.h"

namespace {

class frameGrabber : public iFrameGrabber {
public:
    std::shared_ptr<clsGDIImage> grabFrame(const QString& file, int32_t width, int32_t height, float seconds) override
    {
        return modUtil::grabFrame(file, width, height, seconds);
    }
};

frameGrabber grabber;

}

namespace modStreamThumbs {

void install() { clsSource::installFrameGrabber(&grabber); }

}
