/*
 * Stands for one audio part of a track as a shared source plus the position of a stream in it.
 * Duration, type and delay stay with the source and are reached through that position, so an
 * object must be filled by openFrom or unSerialize before they are asked for.
 */
#include "model/clsAudio.h"
#include "core/modConvert.h"
#include "model/clsProject.h"
#include "model/modModel.h"

std::shared_ptr<Dictionary> clsAudio::Serialize() const
{
    auto record = Dictionary::create();
    record->Add(QStringLiteral("sourceFile"), Source->fileName());
    record->Add(QStringLiteral("sourceStream"), streamIndex_);
    return record;
}

// False means that the part cannot be used, though the members have been overwritten by then.
bool clsAudio::unSerialize(const std::shared_ptr<Dictionary>& myDict)
{
    const QString file = CStr(myDict->Item(QStringLiteral("sourceFile")));
    streamIndex_ = CLng(myDict->Item(QStringLiteral("sourceStream")));
    Source = project->getSource(file);
    // A file changed since the project was saved may have fewer streams than the stored position.
    if (!Source || streamIndex_ < 0 || streamIndex_ >= Source->streamCount())
        return false;
    return streamInfo()->Item(QStringLiteral("Type")).toLong() == streamType::audio;
}

bool clsAudio::openFrom(const std::shared_ptr<clsSource>& mySource, int32_t streamIndex)
{
    // Without a source the part keeps what it held before.
    if (!mySource)
        return false;
    clear();
    Source = mySource;
    streamIndex_ = streamIndex;
    return true;
}

// Source must be set, since it is used here without a test.
std::shared_ptr<Dictionary> clsAudio::streamInfo() const { return Source->streamInfo(streamIndex_); }

int32_t clsAudio::encodedSize(int32_t bitRate) const
{
    return modModel::encodedKB(streamInfo()->Item(QStringLiteral("Duration")).toSingle(), bitRate);
}

// The delay is stored with the source's stream, not in this object.
void clsAudio::setDelay(int32_t nDelay) { Source->setDelay(streamIndex_, nDelay); }

void clsAudio::clear()
{
    Source.reset();
    streamIndex_ = -1;
}
