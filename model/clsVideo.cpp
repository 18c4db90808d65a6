/*
 * Ties a title's video to one stream of a shared clsSource and looks the stream's values up there
 * at each call. The reference comes either from openFrom or, for a saved project, from unSerialize
 * reading what Serialize wrote. One of these must have succeeded first, because the other methods
 * use Source without testing it.
 */
#include "model/clsVideo.h"
#include "core/modConvert.h"
#include "core/modMessages.h"
#include "core/modUtilTools.h"
#include "model/clsProject.h"
#include "model/modModel.h"

QString clsVideo::guessedFormat() const
{
    const float f = streamInfo()->Item(QStringLiteral("FPS")).toSingle();
    // 25 gives PAL; 23.976, 24, 29.97 and a rate of 0 all give NTSC.
    return f > 24 && f <= 27 ? QStringLiteral("PAL") : QStringLiteral("NTSC");
}

std::shared_ptr<clsGDIImage> clsVideo::Thumbnail() const { return Source->streamImage(streamIndex_); }

std::shared_ptr<Dictionary> clsVideo::streamInfo() const { return Source->streamInfo(streamIndex_); }

std::shared_ptr<Dictionary> clsVideo::Serialize() const
{
    auto record = Dictionary::create();
    // The file name is the key by which unSerialize gets the source back from the project.
    record->Add(QStringLiteral("sourceFile"), Source->fileName());
    record->Add(QStringLiteral("sourceStream"), streamIndex_);
    record->Add(QStringLiteral("PAR"), PAR);
    record->Add(QStringLiteral("Interlaced"), Interlaced);
    return record;
}

bool clsVideo::unSerialize(const std::shared_ptr<Dictionary>& myDict)
{
    // The fields are overwritten before the checks below, so after false the object no longer
    // holds its former reference.
    streamIndex_ = CLng(myDict->Item(QStringLiteral("sourceStream")));
    PAR = CSng(myDict->Item(QStringLiteral("PAR")));
    Interlaced = CByte(myDict->Item(QStringLiteral("Interlaced")));
    Source = project->getSource(CStr(myDict->Item(QStringLiteral("sourceFile"))));
    // A file changed since the project was saved may have fewer streams than the stored position.
    if (!Source || streamIndex_ < 0 || streamIndex_ >= Source->streamCount())
        return false;
    // Comes last because it needs a source and a position within it; the stream there may now be
    // audio.
    return streamInfo()->Item(QStringLiteral("Type")).toLong() == streamType::video;
}

bool clsVideo::openFrom(const std::shared_ptr<clsSource>& mySource, int32_t streamIndex)
{
    if (!mySource)
        return false;
    // Source stays set even when the codec is refused below, so the result decides whether the
    // object may be used.
    Source = mySource;
    const auto info = Source->streamInfo(streamIndex);
    streamIndex_ = streamIndex;
    PAR = info->Item(QStringLiteral("pixelAR")).toSingle();
    Interlaced = info->Item(QStringLiteral("Interlaced")).toBool() ? 1 : 0;
    const QString codec = info->Item(QStringLiteral("Compression")).toText();
    if (modUtil::isUnsupportedVideo(codec)) {
        frmDialog::Display(QStringLiteral("The video codec \"") + codec + QStringLiteral("\" is unsupported."),
                           33);
        return false;
    }
    return true;
}

int32_t clsVideo::encodedSize(int32_t bitRate) const
{
    // 60 seconds at 4000 kbit/s give 60 * 4000 / 8 = 30000 KB.
    return modModel::encodedKB(streamInfo()->Item(QStringLiteral("Duration")).toSingle(), bitRate);
}
