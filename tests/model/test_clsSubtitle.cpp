/*
 * Checks how a subtitle gets its style and how it survives a trip through a record. Settings
 * stored through the fixture are picked up by a clsSubtitle made afterwards; Serialize turns it
 * into a record whose text is compared with keys, order and value types, and unSerialize fills the
 * fields again and reports whether the named file exists. Order counts: settings come before the
 * object, and later cases edit the record that earlier ones read.
 */
#include "model/clsSubtitle.h"
#include "modelTestSupport.h"

using modelTest::ModelTest;
using modelTest::recordText;

namespace {

using Subtitle = ModelTest;

// The record keys in field order, with the value types of a new subtitle's record.
const char* const newRecord = "fileName =  (7)\nFont = Verdana (7)\nfontSize = 26 (4)\nfontBold = 1 (2)\n"
                              "codePage = 1252 (4)\ncolorText = 16777215 (4)\ncolorOutline = 0 (4)\n"
                              "colorBack = 0 (4)\nOutline = 2 (4)\nantiAlias = 1 (2)\ntransBack = 1 (2)\n"
                              "marginTop = 40 (4)\nmarginBottom = 40 (4)\nmarginLeft = 40 (4)\nmarginRight = 40 (4)\n"
                              "Alignment = 6 (4)\nFPS = 23.976 (5)\ndisplayDefault = 0 (2)\nLanguage = 28 (4)\n"
                              "fileFormat = Unknown (7)\nframeBased = 0 (2)\n";

TEST_F(Subtitle, aNewSubtitleTakesItsStyleFromTheSettings)
{
    // recordText prints a type number after each value, so a value that keeps its digits but
    // changes its type, say 1 (2) becoming 1 (4), fails too.
    EXPECT_EQ(recordText(*clsSubtitle().Serialize()), newRecord);

    // Each value differs from its default, and the four margins differ from one another, so an
    // unread setting or two swapped margins would show.
    settings("subFont = \"DejaVu Sans\"; subFontSize = 30; subFontBold = 0; subCodePage = 65001; "
             "subColorText = 255; subColorOutline = 65280; subColorBack = 16711680; subOutline = 3; subAA = 0; "
             "subTransBack = 0; subMarginTop = 10; subMarginBottom = 20; subMarginLeft = 30; subMarginRight = 50; "
             "subAlignment = 1; subLanguage = 5;");
    const clsSubtitle styled;
    EXPECT_EQ(recordText(*styled.Serialize()),
              "fileName =  (7)\nFont = DejaVu Sans (7)\nfontSize = 30 (4)\nfontBold = 0 (2)\ncodePage = 65001 (4)\n"
              "colorText = 255 (4)\ncolorOutline = 65280 (4)\ncolorBack = 16711680 (4)\nOutline = 3 (4)\n"
              "antiAlias = 0 (2)\ntransBack = 0 (2)\nmarginTop = 10 (4)\nmarginBottom = 20 (4)\nmarginLeft = 30 (4)\n"
              "marginRight = 50 (4)\nAlignment = 1 (4)\nFPS = 23.976 (5)\ndisplayDefault = 0 (2)\nLanguage = 5 (4)\n"
              "fileFormat = Unknown (7)\nframeBased = 0 (2)\n");
    // Settings read later do not change a subtitle made before.
    settings("subFontSize = 40;");
    EXPECT_EQ(styled.fontSize, 30);
}

TEST_F(Subtitle, aStyleSettingThatDoesNotConvertGivesTheDefault)
{
    // Text for a size, 300 for fontBold and a group in place of a font name are refused one by
    // one; the usable subMarginTop beside them is still taken.
    settings("subFontSize = \"large\"; subFontBold = 300; subMarginTop = 12.5; subFont { face = \"x\"; }");
    const clsSubtitle sub;
    EXPECT_EQ(sub.fontSize, 26);
    EXPECT_EQ(sub.fontBold, 1);
    EXPECT_EQ(sub.marginTop, 12);   // 12.5 converts, halves to even
    EXPECT_EQ(sub.Font, "Verdana");
    // The log follows the order in which the fields are read, Font first, not the order of the
    // settings text.
    EXPECT_EQ(logLines(), (QStringList{"    Setting subFont is invalid; the default is used.",
                                       "    Setting subFontSize is invalid; the default is used.",
                                       "    Setting subFontBold is invalid; the default is used."}));
}

TEST_F(Subtitle, aRecordReplacesEveryFieldAndNeedsItsFile)
{
    testSupport::writeBytes(data_.file("film.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    clsSubtitle original;
    original.fileName = data_.file("film.srt");
    original.ColorBack = 0x123456;
    original.displayDefault = 1;
    original.fileFormat = "SubRip";
    original.FPS = 25;
    const auto record = original.Serialize();
    clsSubtitle restored;
    ASSERT_TRUE(restored.unSerialize(record));
    EXPECT_EQ(recordText(*restored.Serialize()), recordText(*record));
    EXPECT_EQ(restored.ColorBack, 0x123456);

    // The key of ColorBack begins in lower case; a record spelling it like the field gives 0. A record
    // without "FPS" or "displayDefault" gives 0, not the defaults.
    record->Remove("colorBack");
    record->Add("ColorBack", int32_t(0x654321));
    record->Remove("FPS");
    record->Remove("displayDefault");
    // restored still holds 0x123456, 25 and 1 from the first read, so the zeros show that a
    // missing key overwrites a field instead of leaving it alone.
    ASSERT_TRUE(restored.unSerialize(record));
    EXPECT_EQ(restored.ColorBack, 0);
    EXPECT_EQ(restored.FPS, 0);
    EXPECT_EQ(restored.displayDefault, 0);
    EXPECT_TRUE(messages.isEmpty());

    // A moved file: one message naming the old path, and false; the fields are set all the same.
    record->setItem("fileName", data_.file("moved.srt"));
    clsSubtitle moved;
    EXPECT_FALSE(moved.unSerialize(record));
    // No message was recorded before this point, so comparing with a one-entry list also rules out
    // a second report.
    EXPECT_EQ(messages, QStringList{"Unable to find the subtitle file " + data_.file("moved.srt") + "."});
    EXPECT_EQ(messageFlags, QList<int>{33});
    EXPECT_EQ(moved.fileFormat, "SubRip");
}

} // namespace
