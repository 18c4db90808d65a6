/*
 * Makes pictures for display in two independent ways. grabFrame runs ffmpeg to write one frame to
 * a temporary file, loads that file and removes it again. letterboxImage works in memory: it
 * corrects a copy of the picture to its display shape, then scales it centred onto a new canvas.
 * Both hand the caller a new image it owns, or null when there is nothing to show.
 */
#include "render/modUtilPictures.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modPipes.h"
#include "core/modShellEx.h"
#include "core/modUtilTools.h"
#include "render/gdiDrawing.h"
#include <QFile>
#include <QFileInfo>

namespace modUtil {

std::unique_ptr<clsGDIImage> grabFrame(const QString& fileName, int32_t width, int32_t height, float seconds)
{
    // The name is fixed, so two grabs must not overlap.
    const QString frame = tempPath + QStringLiteral("img.jpg");
    // Must come before the run: the exists test below is the only sign of success, and an old
    // picture would pass it.
    deleteFile(frame);
    // -update 1 writes the one picture to the name as it stands, never reading it as a pattern.
    QString ffmpeg = modPipes::toolPath(QStringLiteral("ffmpeg"));
    // -ss stands before -i, so ffmpeg seeks in the input instead of decoding everything up to that
    // time.
    modShellEx::shellExecute(ffmpeg,
                             {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-sws_flags"),
                              QStringLiteral("bilinear"), QStringLiteral("-ss"), numberText(seconds), QStringLiteral("-i"),
                              QFileInfo(fileName).absoluteFilePath(), QStringLiteral("-vframes"), QStringLiteral("1"),
                              QStringLiteral("-s"), QString::number(width) + u'x' + QString::number(height),
                              QStringLiteral("-f"), QStringLiteral("image2"), QStringLiteral("-update"),
                              QStringLiteral("1"), frame},
                             0, true, true);
    if (!QFileInfo::exists(frame))
        return nullptr;
    auto picture = std::make_unique<clsGDIImage>();
    try {
        picture->openFrom(frame);
    } catch (...) {
        // The temporary file goes on this path too, before the error travels on to the caller.
        QFile::remove(frame);
        throw;
    }
    QFile::remove(frame);
    return picture;
}

std::unique_ptr<clsGDIImage> letterboxImage(const clsGDIImage* picture, int32_t boxWidth, int32_t boxHeight,
                                            float displayAspect)
{
    if (!picture)
        return nullptr;
    // Work on a copy, since the resize below would otherwise change the caller's picture.
    clsGDIImage copy;
    copy.copyFrom(picture, -1);
    if (displayAspect != 1.0f)
        copy.Resize(CLng(displayAspect * copy.Height()), copy.Height(), gdiDrawing::halftone);
    // One factor for both sides keeps the shape: a 720 x 576 picture at 16:9 is now 1024 x 576,
    // and in a 320 x 240 box a factor of 0.3125 draws it 320 x 180 at left 0, top 30.
    const double f = fitFactor(copy.Width(), copy.Height(), boxWidth, boxHeight);
    const auto drawnWidth = static_cast<int32_t>(nearest(copy.Width() * f));
    const auto drawnHeight = static_cast<int32_t>(nearest(f * copy.Height()));
    // A side that fills the box, or is rounded past it, starts at 0 and not at a negative place.
    const auto left = drawnWidth < boxWidth ? static_cast<int32_t>(nearest(boxWidth / 2.0 - drawnWidth / 2.0)) : 0;
    const auto top = drawnHeight < boxHeight ? static_cast<int32_t>(nearest(boxHeight / 2.0 - drawnHeight / 2.0)) : 0;

    auto boxed = std::make_unique<clsGDIImage>();
    boxed->createNew(boxWidth, boxHeight, 32, nullptr, 0);
    boxed->renderImage(&copy, left, top, drawnWidth, drawnHeight, 0, gdiDrawing::halftone, 0);
    return boxed;
}

}
