#pragma once

// Stream thumbnails: the model's sources make them through a frame grab that lives here, beside
// the bitmap type, because the model may not reach the image layer itself.
namespace modStreamThumbs {

// Installs the frame grab (modUtil::grabFrame) that clsSource::createStreamThumb uses and the
// thumbnail files of the project file (BMP pictures). Start-up calls it once, before any source is
// analysed or loaded.
void install();

}
