/*
 * Checks frame grabbing on a clip that ffmpeg makes on the spot, and letterboxing on a plain white
 * picture. The fixture gives each test a work folder and the path of the temporary picture, so
 * that a test can plant that file or see that it is gone. Box edges are found by comparing pixels
 * on both sides of an expected border with black.
 */
#include "core/modMain.h"
#include "render/modUtilPictures.h"
#include "support/testSupport.h"
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using testSupport::TempFolder;

namespace {

class UtilPictures : public ::testing::Test {
protected:
    QString frameFile() const { return folders_.tempFile("img.jpg"); }

    TempFolder dir;

private:
    testSupport::ProgramFolders folders_;
};

// A two-second clip of ffmpeg's test picture.
QString makeClip(const TempFolder& dir)
{
    const QString clip = dir.file("clip.mkv");
    EXPECT_EQ(QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=320x240:rate=25", "-t", "2", "-c:v", "mpeg4", clip}),
              0);
    return clip;
}

bool isBlack(const clsGDIImage& image, int x, int y)
{
    // The mask drops the alpha byte, so opaque black, 0xFF000000, counts as black too.
    return (image.hDC().pixel(x, y) & 0xFFFFFF) == 0;
}

}

TEST_F(UtilPictures, grabFrameGivesAPictureOfTheAskedSizeAndLeavesNoFile)
{
    const QString clip = makeClip(dir);
    const auto frame = modUtil::grabFrame(clip, 160, 120, 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 160);
    EXPECT_EQ(frame->Height(), 120);
    EXPECT_EQ(frame->BPP(), 32);
    EXPECT_FALSE(isBlack(*frame, 80, 60));
    EXPECT_FALSE(QFile::exists(frameFile()));
}

TEST_F(UtilPictures, aFramePastTheEndGivesNoneEvenWithAStalePictureLeftOver)
{
    const QString clip = makeClip(dir);
    // If the grab only looked for a file afterwards, this leftover would pass for the frame.
    QImage stale(8, 8, QImage::Format_RGB32);
    stale.fill(Qt::red);
    ASSERT_TRUE(stale.save(frameFile(), "JPEG"));
    // Second 10 lies beyond the two-second clip, so ffmpeg has no picture to write.
    EXPECT_EQ(modUtil::grabFrame(clip, 160, 120, 10), nullptr);
    EXPECT_FALSE(QFile::exists(frameFile()));
    EXPECT_EQ(modUtil::grabFrame(dir.file("missing.mkv"), 160, 120, 0), nullptr);
}

TEST_F(UtilPictures, letterboxImageBringsThePictureToItsDisplayShapeAndCentresIt)
{
    clsGDIImage picture;
    ASSERT_TRUE(picture.createNew(720, 576, 32, nullptr, 0xFF));
    // 16/9: the copy becomes 1024 x 576, drawn 340 x 191 at (0, 32).
    const auto boxed = modUtil::letterboxImage(&picture, 340, 256, 16.0f / 9.0f);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->Width(), 340);
    EXPECT_EQ(boxed->Height(), 256);
    EXPECT_EQ(boxed->BPP(), 32);
    // The 191 picture rows run from 32 to 32 + 191 - 1 = 222, which makes 31 and 223 the nearest
    // black rows.
    for (const int x : {0, 170, 339}) {
        EXPECT_TRUE(isBlack(*boxed, x, 31)) << x;
        EXPECT_FALSE(isBlack(*boxed, x, 32)) << x;
        EXPECT_FALSE(isBlack(*boxed, x, 222)) << x;
        EXPECT_TRUE(isBlack(*boxed, x, 223)) << x;
    }

    // Square pixels keep their shape: 720 x 576 fits as 320 x 256 at (10, 0).
    const auto square = modUtil::letterboxImage(&picture, 340, 256, 1.0f);
    // The height limits the scale: 720 * 256 / 576 = 320, and (340 - 320) / 2 = 10, so columns 10
    // to 329 are filled.
    EXPECT_TRUE(isBlack(*square, 9, 128));
    EXPECT_FALSE(isBlack(*square, 10, 128));
    EXPECT_FALSE(isBlack(*square, 329, 0));
    EXPECT_TRUE(isBlack(*square, 330, 128));

    // A picture that fills the box exactly.
    const auto full = modUtil::letterboxImage(&picture, 720, 576, 1.0f);
    EXPECT_FALSE(isBlack(*full, 0, 0));
    EXPECT_FALSE(isBlack(*full, 719, 575));

    EXPECT_EQ(modUtil::letterboxImage(nullptr, 340, 256, 1.0f), nullptr);
}
