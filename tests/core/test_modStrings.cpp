/*
 * Pins the exact results of small text helpers, mostly as pairs of input and expected output.
 * Malformed input falls into two groups: some gives a marker value such as 0 or -1, some raises a
 * numbered error. One test changes the process-wide default locale and sets it to the C locale
 * before it compares.
 */
#include "core/modStrings.h"
#include "support/testSupport.h"
#include <QLocale>
#include <gtest/gtest.h>

using namespace modStrings;

TEST(modStrings, parseRatio)
{
    EXPECT_EQ(parseRatio("16:9"), 16.0f / 9.0f);
    // Both sides are rounded to whole numbers first, halves to even: 4.5:3 becomes 4:3, 5.5:2
    // becomes 6:2 = 3, and 16:0.4 becomes 16:0, which gives 0.
    EXPECT_EQ(parseRatio("4.5:3"), 4.0f / 3.0f);
    EXPECT_EQ(parseRatio(" 5.5 : 2x"), 3.0f);
    EXPECT_EQ(parseRatio("16"), 0.0f);
    EXPECT_EQ(parseRatio("16:0"), 0.0f);
    EXPECT_EQ(parseRatio("16:0.4"), 0.0f);
    EXPECT_EQ(parseRatio("a:b"), 0.0f);
}

TEST(modStrings, timeCodesBothWays)
{
    // The separators must stand at fixed places, or the result is -1; 00:1:023.45 has the right
    // length and still fails. The digits after the point count as hundredths, so .4 adds 0.04, not
    // 0.4.
    const struct {
        const char* text;
        float seconds;
    } parsed[] = {
        {"00:01:23.45", 83.45f}, {"01:00:00.00", 3600.0f}, {"10:20:30.05", 37230.05f}, {"00:00:00.00", 0.0f},
        {"N/A", -1}, {"1:02:03.45", -1}, {"00:1:023.45", -1}, {"00:01:23", -1}, {"00:01:23.4", 83.04f},
        {"00.01:23.45", -1}, {"00:01.5:23", -1}, {"0:1:2.3", -1},
    };
    for (const auto& c : parsed)
        EXPECT_FLOAT_EQ(parseTimeCode(c.text), c.seconds) << c.text;
    EXPECT_EQ(testSupport::raisedNumber([] { parseTimeCode("aa:01:23.45"); }), vbErrors::typeMismatch);
    EXPECT_EQ(testSupport::raisedNumber([] { parseTimeCode("00:01:23.xx"); }), vbErrors::typeMismatch);
    EXPECT_EQ(testSupport::raisedNumber([] { parseTimeCode("999999:00:00.00"); }), vbErrors::overflow);

    const struct {
        float seconds;
        const char* text;
    } written[] = {
        {1, "00:00:01.000"}, {61.5f, "00:01:01.500"}, {3600, "01:00:00.000"}, {0, "00:00:00.000"},
        {0.25f, "00:00:00.250"}, {3661.125f, "01:01:01.125"}, {360000, "100:00:00.000"},
    };
    for (const auto& c : written)
        EXPECT_EQ(timeCodeText(c.seconds), c.text) << c.seconds;
}

TEST(modStrings, durationText)
{
    // Fractions are cut off, not rounded: 59.9 stays at 59 seconds and -0.5 becomes 0.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {59.9f, "59 seconds"}, {61, "1:01 minutes"}, {3725, "1:02:05 hours"}, {0, "0 seconds"},
        {3600, "1:00:00 hours"}, {-0.5f, "0 seconds"}, {360000.5f, "100:00:00 hours"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
    // A huge value finishes at once.
    EXPECT_TRUE(durationText(3e38f).endsWith(" hours"));
}

TEST(modStrings, aspectName)
{
    EXPECT_EQ(aspectName(16.0f / 9.0f), "Widescreen (16:9)");
    EXPECT_EQ(aspectName(4.0f / 3.0f), "Normal (4:3)");
    EXPECT_EQ(aspectName(2.21f), "Panavision (2.21:1)");
    EXPECT_EQ(aspectName(1.85f), "1.85:1");
    // 1.777 is close to 16:9 but does not get its name; it is written as a rounded number.
    EXPECT_EQ(aspectName(1.777f), "1.78:1");
    EXPECT_EQ(aspectName(1.125f), "1.12:1"); // half to even
    EXPECT_EQ(aspectName(2.0f), "2:1");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = aspectName(1.85f);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(german, "1,85:1");
}

TEST(modStrings, versionText)
{
    // The second number is spread digit by digit: 307 gives 3.0.7, while 5 has no second and third
    // digit and leaves their places empty.
    EXPECT_EQ(versionText(1, 307, 741), "1.3.0.7 build 741");
    EXPECT_EQ(versionText(2, 5, 3), "2.5.. build 3");
    EXPECT_EQ(versionText(), "1.1.0.0 build 1");
}

TEST(modStrings, smallTextUtilities)
{
    EXPECT_EQ(escapeXML("a \"b\" & <c>"), "a &quot;b&quot; &amp; &lt;c&gt;");
    EXPECT_EQ(escapeXML("&quot;"), "&amp;quot;");

    EXPECT_TRUE(hasNonAscii(QString::fromUtf8("/home/me/Vidéos")));
    EXPECT_TRUE(hasNonAscii(QString::fromUtf8("/home/me/한")));
    EXPECT_FALSE(hasNonAscii("/home/me/Videos"));
    EXPECT_FALSE(hasNonAscii(""));

    EXPECT_EQ(stripNulls(QString("ab") + QChar(0) + QChar(0)), "ab");
    EXPECT_EQ(stripNulls(QString(3, QChar(0))), "");
    EXPECT_EQ(stripNulls(""), "");
    EXPECT_EQ(stripNulls(QString("a") + QChar(0) + "b"), QString("a") + QChar(0) + "b");

    EXPECT_EQ(padLeft("7", u'0', 2), "07");
    EXPECT_EQ(padLeft("123", u'0', 2), "123");
    EXPECT_EQ(padRight("ab", u' ', 4), "ab  ");

    QByteArray bytes(4, 'x');
    // Each character gives the low byte of its UTF-16 unit, so U+20AC becomes AC; the fourth byte
    // stays as it was.
    stringToBytes(QString::fromUtf8("Aé€"), bytes);
    EXPECT_EQ(bytes, QByteArray("A\xE9\xAC" "x"));
    QByteArray shortArray(1, 'x');
    EXPECT_EQ(testSupport::raisedNumber([&] { stringToBytes("ab", shortArray); }), vbErrors::subscriptOutOfRange);
    EXPECT_EQ(shortArray, "x");
}
