#include "core/clsError.h"
#include "core/modConvert.h"
#include "model/clsSource.h"
#include "render/clsGDIImage.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

namespace {

// A saved source with one record of each kind: audio, video, and an audio line too short to read.
std::shared_ptr<Dictionary> sourceRecord()
{
    auto record = Dictionary::create();
    record->Add(QStringLiteral("fileName"), QStringLiteral("/media/clip.mkv"));
    record->Add(QStringLiteral("Duration"), 10.5f);
    // Deliberately not zero: streamInfo later reports 0.0 for this key, which shows that loading
    // drops the stored value.
    record->Add(QStringLiteral("startTime"), 0.5f);
    record->Add(QStringLiteral("timeStamp"), QStringLiteral("2024-03-01T10:20:30Z"));
    record->Add(QStringLiteral("isAVI"), false);
    record->Add(QStringLiteral("isMatroska"), true);
    // Every block gets the same fifteen keys whatever its type, with zeros where a key does not
    // apply. Type 2 is video, 1 is audio and 0 is the line that could not be read.
    const auto stream = [](int32_t type, int32_t index) {
        auto s = Dictionary::create();
        s->Add(QStringLiteral("Type"), type);
        s->Add(QStringLiteral("Index"), index);
        s->Add(QStringLiteral("Compression"), type == 2 ? QStringLiteral("H.264 (AVC)") : QStringLiteral("ac3"));
        s->Add(QStringLiteral("bitRate"), type == 2 ? 4000 : 448);
        s->Add(QStringLiteral("FPS"), type == 2 ? 23.976f : 0.0f);
        s->Add(QStringLiteral("Width"), type == 2 ? 1920 : 0);
        s->Add(QStringLiteral("Height"), type == 2 ? 1080 : 0);
        s->Add(QStringLiteral("Channels"), type == 1 ? 6 : 0);
        s->Add(QStringLiteral("sampleRate"), type == 1 ? 48000 : 0);
        s->Add(QStringLiteral("Delay"), type == 1 ? -160 : 0);
        s->Add(QStringLiteral("sourceAR"), type == 2 ? 1920.0f / 1080 : 0.0f);
        s->Add(QStringLiteral("pixelAR"), type == 2 ? 1.0f : 0.0f);
        s->Add(QStringLiteral("Interlaced"), type == 2);
        s->Add(QStringLiteral("FieldOrder"), type == 2 ? fieldOrder::topFirst : fieldOrder::unknown);
        s->Add(QStringLiteral("VBR"), false);
        return s;
    };
    record->Add(QStringLiteral("Stream0"), stream(2, 0));
    record->Add(QStringLiteral("Stream1"), stream(1, 1));
    // Index 3 at position 2 keeps the two numbers apart, so a lookup that mixes up position and
    // Index is noticed.
    record->Add(QStringLiteral("Stream2"), stream(0, 3));
    return record;
}

QStringList keysOf(const std::shared_ptr<Dictionary>& d) { return d->Keys(); }

TEST(clsSource, StreamInfoKeysByType)
{
    clsSource source;
    source.unSerialize(sourceRecord());
    ASSERT_EQ(source.streamCount(), 3);
    // Comparing whole lists checks order as well as presence. The keys particular to the type come
    // first and the six common ones follow; type 0 has just those six.
    EXPECT_EQ(keysOf(source.streamInfo(0)),
              (QStringList{"FPS", "Width", "Height", "sourceAR", "pixelAR", "Interlaced", "FieldOrder", "Type", "Index",
                           "Duration", "startTime", "Compression", "bitRate"}));
    EXPECT_EQ(keysOf(source.streamInfo(1)), (QStringList{"Channels", "sampleRate", "Delay", "VBR", "Type", "Index",
                                                         "Duration", "startTime", "Compression", "bitRate"}));
    EXPECT_EQ(keysOf(source.streamInfo(2)),
              (QStringList{"Type", "Index", "Duration", "startTime", "Compression", "bitRate"}));

    const auto video = source.streamInfo(0);
    EXPECT_EQ(video->Item("Width"), Variant(int32_t{1920}));
    EXPECT_EQ(video->Item("FPS"), Variant(23.976f));
    EXPECT_EQ(video->Item("Interlaced"), Variant(true));
    EXPECT_EQ(video->Item("FieldOrder"), Variant(fieldOrder::topFirst));
    EXPECT_EQ(video->Item("Duration"), Variant(10.5f));
    EXPECT_EQ(video->Item("startTime"), Variant(0.0f));  // not kept in the record
    EXPECT_EQ(source.streamInfo(2)->Item("Index"), Variant(int32_t{3}));

    // A new dictionary on every request: changing one changes nothing in the source.
    video->setItem("Width", int32_t{1});
    EXPECT_EQ(source.streamInfo(0)->Item("Width"), Variant(int32_t{1920}));
}

TEST(clsSource, SerializeThenUnSerializeKeepsEverythingButStartTime)
{
    clsSource first;
    first.unSerialize(sourceRecord());
    // Replaces the -160 of the record, so the 250 found after the round trip can only come from
    // Serialize and not from the original record.
    first.setDelay(1, 250);
    const auto record = first.Serialize();
    EXPECT_EQ(keysOf(record), (QStringList{"fileName", "Duration", "startTime", "timeStamp", "isAVI", "isMatroska",
                                           "Stream0", "Stream1", "Stream2"}));
    // The stored block carries all fifteen keys even for audio, in another order than streamInfo
    // uses, so the two layouts must not be mixed up.
    EXPECT_EQ(keysOf(record->Item("Stream1").dictionary()),
              (QStringList{"Type", "Index", "Compression", "bitRate", "FPS", "Width", "Height", "Channels", "sampleRate",
                           "Delay", "sourceAR", "pixelAR", "Interlaced", "FieldOrder", "VBR"}));

    clsSource second;
    second.unSerialize(record);
    EXPECT_EQ(second.fileName(), QStringLiteral("/media/clip.mkv"));
    EXPECT_EQ(second.timeStamp(), QStringLiteral("2024-03-01T10:20:30Z"));
    EXPECT_TRUE(second.isMatroska());
    EXPECT_FALSE(second.isAVI());
    EXPECT_EQ(second.refCount, 0);
    ASSERT_EQ(second.streamCount(), 3);
    // These match although startTime is not restored, because the first source was itself loaded
    // from a record and already reports 0.0.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(second.streamInfo(i)->entries(), first.streamInfo(i)->entries()) << i;
    EXPECT_EQ(second.streamInfo(1)->Item("Delay"), Variant(int32_t{250}));
    // Pictures are not part of the record, so a freshly loaded source has none.
    EXPECT_EQ(second.streamImage(0), nullptr);
}

TEST(clsSource, StreamBlocksAreReadInTheirOrderAndMissingKeysAreEmpty)
{
    auto record = Dictionary::create();
    auto late = Dictionary::create();
    late->Add(QStringLiteral("Type"), int32_t{1});
    late->Add(QStringLiteral("Index"), int32_t{7});
    auto early = Dictionary::create();
    early->Add(QStringLiteral("Type"), int32_t{2});
    // Added before Stream0 on purpose: the position follows the order of insertion and not the
    // number in the key, so this block becomes position 0.
    record->Add(QStringLiteral("Stream2"), late);
    record->Add(QStringLiteral("stream9"), QStringLiteral("not a stream block"));  // the prefix is case-sensitive
    record->Add(QStringLiteral("Stream0"), early);
    clsSource source;
    source.unSerialize(record);
    ASSERT_EQ(source.streamCount(), 2);
    EXPECT_EQ(source.streamInfo(0)->Item("Index"), Variant(int32_t{7}));
    // Type 1 makes the key appear, and its missing value falls back to zero instead of raising.
    EXPECT_EQ(source.streamInfo(0)->Item("sampleRate"), Variant(int32_t{0}));
    EXPECT_EQ(source.streamInfo(1)->Item("Type"), Variant(int32_t{2}));
    // A project saved before the field order was kept: the order is not known.
    EXPECT_EQ(source.streamInfo(1)->Item("FieldOrder"), Variant(fieldOrder::unknown));
    EXPECT_EQ(source.streamInfo(1)->Item("Compression"), Variant(QString()));
    EXPECT_EQ(source.fileName(), QString());
    EXPECT_EQ(source.streamInfo(1)->Item("Duration"), Variant(0.0f));
}

TEST(clsSource, BadRecordsAndPositionsRaise)
{
    auto record = sourceRecord();
    // The prefix alone makes this a stream block, even without a number after it; its value is
    // then no dictionary, which raises the type mismatch.
    record->Add(QStringLiteral("StreamX"), int32_t{5});
    using testSupport::raisedNumber;
    clsSource source;
    EXPECT_EQ(raisedNumber([&] { source.unSerialize(record); }), vbErrors::typeMismatch);

    clsSource empty;
    EXPECT_EQ(raisedNumber([&] { empty.streamInfo(0); }), vbErrors::subscriptOutOfRange);
    clsSource loaded;
    loaded.unSerialize(sourceRecord());
    // With three streams the positions run from 0 to 2, so 3 is the first one past the end and -1
    // lies just before the start.
    EXPECT_EQ(raisedNumber([&] { loaded.setDelay(3, 10); }), vbErrors::subscriptOutOfRange);
    EXPECT_EQ(raisedNumber([&] { loaded.setDelay(-1, 10); }), vbErrors::subscriptOutOfRange);
    EXPECT_EQ(raisedNumber([&] { loaded.streamImage(3); }), vbErrors::subscriptOutOfRange);
    EXPECT_EQ(raisedNumber([&] { loaded.createStreamThumb(5, 1); }), vbErrors::subscriptOutOfRange);
}

// Records the grabs asked for and answers with the picture it is given.
class RecordingGrabber : public iFrameGrabber {
public:
    std::shared_ptr<clsGDIImage> grabFrame(const QString& file, int32_t width, int32_t height, float seconds) override
    {
        // Folding the request into one text lets a case compare file, size and time at once.
        asked << QStringLiteral("%1 %2x%3 at %4").arg(file).arg(width).arg(height).arg(numberText(seconds));
        return answer;
    }
    QStringList asked;
    // Null until a test sets it, which plays a grab that failed.
    std::shared_ptr<clsGDIImage> answer;
};

TEST(clsSource, ThumbnailsFitTheBoxWithEvenSidesWithinTheFile)
{
    // The sizes fit a box of 340x256 with sides taken to the nearest even number. For 720x576 the
    // height limits: 256 x 720 / 576 = 320. For 1920x1080 the width limits: 340 x 1080 / 1920 =
    // 191.25, which becomes 192. For 640x272 it is 144.5, which becomes 144. A size of 0x0 is
    // passed on without a division by zero, and a time of -5 is raised to 0.
    const struct {
        int32_t width, height, timeIndex;
        const char* asked;
    } cases[] = {
        {720, 576, 1, "/media/clip.mkv 320x256 at 1"},
        {1920, 1080, -5, "/media/clip.mkv 340x192 at 0"},
        {640, 272, 100, "/media/clip.mkv 340x144 at 10"},   // Duration 10.5 rounds to the even 10
        {0, 0, 3, "/media/clip.mkv 0x0 at 3"},
    };
    RecordingGrabber grabber;
    clsSource::installFrameGrabber(&grabber);
    for (const auto& c : cases) {
        auto record = sourceRecord();
        // This is the block held by the record itself, so the changes below reach unSerialize,
        // which has to come after them.
        auto video = record->Item("Stream0").dictionary();
        video->setItem("Width", c.width);
        video->setItem("Height", c.height);
        clsSource source;
        source.unSerialize(record);
        EXPECT_FALSE(source.createStreamThumb(0, c.timeIndex));
        EXPECT_EQ(source.streamImage(0), nullptr);
        EXPECT_EQ(grabber.asked.takeLast(), QString::fromUtf8(c.asked));
    }
    // The grabber is a local object, so the static pointer to it must be cleared before the test
    // returns.
    clsSource::installFrameGrabber(nullptr);
}

TEST(clsSource, AGrabbedThumbnailIsSharedAndAFailedGrabDropsIt)
{
    RecordingGrabber grabber;
    clsSource::installFrameGrabber(&grabber);
    clsSource source;
    source.unSerialize(sourceRecord());
    grabber.answer = std::make_shared<clsGDIImage>();
    EXPECT_TRUE(source.createStreamThumb(0, 1));
    // Compares pointers, so the source must hold the very picture the grabber returned.
    EXPECT_EQ(source.streamImage(0), grabber.answer);
    grabber.answer = nullptr;
    // A failed grab after a good one clears the old picture, so no outdated thumbnail stays
    // behind.
    EXPECT_FALSE(source.createStreamThumb(0, 1));
    EXPECT_EQ(source.streamImage(0), nullptr);

    const auto loaded = std::make_shared<clsGDIImage>();
    source.setStreamImage(0, loaded);
    EXPECT_EQ(source.streamImage(0), loaded);
    EXPECT_EQ(source.streamImage(1), nullptr);

    // Without an installed grabber no thumbnail is made.
    clsSource::installFrameGrabber(nullptr);
    // Stream 0 still holds the picture set above, so this also shows that the old one is dropped
    // when nothing can be grabbed.
    EXPECT_FALSE(source.createStreamThumb(0, 1));
    EXPECT_EQ(source.streamImage(0), nullptr);
}

} // namespace
