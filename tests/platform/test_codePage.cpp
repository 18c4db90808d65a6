/*
 * Converts bytes to text and back by code page number and checks both directions against known
 * characters. The first test runs a table of pairs through isKnown, decode and encode, the next
 * two cover input that does not convert and numbers that are not known, and the last takes its
 * numbers from a data file. decode and encode return an optional, which is empty for an unknown
 * number.
 */
#include "platform/codePage.h"
#include "support/testSupport.h"
#include <QFile>
#include <gtest/gtest.h>

TEST(codePage, decodesAndEncodesTheCodePagesTheUserMayChoose)
{
    // The rows for 1200 and 1201 give their length because their bytes hold a zero, where the
    // conversion from a plain literal would stop.
    const struct {
        int codePage;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {0, "\xC3\xA9", "é"}, {65001, "\xE2\x82\xAC", "€"}, {1200, QByteArray("A\0", 2), "A"},
        {1201, QByteArray("\0A", 2), "A"}, {932, "\x93\xFA\x96\x7B", "日本"}, {936, "\xD6\xD0", "中"},
        {949, "\xC7\xD1", "한"}, {950, "\xA4\xA4", "中"}, {874, "\xA1", "ก"}, {437, "\x82", "é"},
        {850, "\x82", "é"}, {866, "\x8F", "П"}, {1250, "\xA3", "Ł"}, {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {1252, "\x80", "€"}, {1253, "\xD9", "Ω"}, {1254, "\xFE", "ş"}, {1255, "\xE0", "א"},
        {1256, "\xDA", "ع"}, {1257, "\xE0", "ą"}, {1258, "\xFD", "ư"}, {20866, "\xF0", "П"},
        {28591, "\xE9", "é"}, {737, "\x80", "Α"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_TRUE(codePage::isKnown(c.codePage));
        EXPECT_EQ(codePage::decode(c.bytes, c.codePage), QString::fromUtf8(c.text));
        EXPECT_EQ(codePage::encode(QString::fromUtf8(c.text), c.codePage), c.bytes);
    }
}

TEST(codePage, replacesWhatDoesNotConvert)
{
    EXPECT_EQ(codePage::decode("a\xFF", 65001), QString("a") + QChar(0xFFFD));
    // 0x81 opens a two-byte character in 932, so at the end of the input it is half a character
    // and becomes one replacement mark.
    EXPECT_EQ(codePage::decode("a\x81", 932), QString("a") + QChar(0xFFFD));
    EXPECT_EQ(codePage::encode(QString::fromUtf8("a日b"), 1252), QByteArray("a?b"));
    // A byte-order mark is text like the rest.
    EXPECT_EQ(codePage::decode("\xEF\xBB\xBFx", 65001), QString(QChar(0xFEFF)) + u'x');
}

TEST(codePage, anUnknownCodePageGivesNoResult)
{
    EXPECT_FALSE(codePage::isKnown(99999));
    EXPECT_FALSE(codePage::decode("x", 99999).has_value());
    EXPECT_FALSE(codePage::encode("x", -5).has_value());
}

TEST(codePage, everyCodePageOfTheSubtitleListConverts)
{
    QFile list(testSupport::sourceDir() + "data/codepages.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    int count = 0;
    for (const QByteArray& line : list.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int number = line.left(line.indexOf(',')).toInt();
        const auto bytes = codePage::encode("abc", number);
        // An ASSERT, since the next check dereferences the result.
        ASSERT_TRUE(bytes.has_value()) << line.constData();
        EXPECT_EQ(codePage::decode(*bytes, number), "abc") << line.constData();
        ++count;
    }
    // Without this, a list holding nothing but comments would pass.
    EXPECT_GT(count, 0);
}
