/*
 * Checks the conversions between values, numbers and text: rounding, ranges, accepted notations
 * and the error raised for each kind of failure. The strict functions such as CLng refuse text
 * that isn't wholly a number, while Val takes what it can from the start. Number texts must not
 * depend on the locale, except those from localNumberText.
 */
#include "core/Dictionary.h"
#include "core/modConvert.h"
#include "support/testSupport.h"
#include <QLocale>
#include <gtest/gtest.h>

TEST(modConvert, nearestRoundsHalvesToEven)
{
    EXPECT_EQ(nearest(22.5), 22);
    EXPECT_EQ(nearest(23.5), 24);
    EXPECT_EQ(nearest(-2.5), -2);
    EXPECT_EQ(nearest(2.6), 3);
}

TEST(modConvert, wholeNumberConversions)
{
    const struct {
        Variant value;
        int32_t result; // or the error number below
        // Zero means that the conversion succeeds and result is compared; otherwise only the error
        // number is. An empty Variant converts to 0 but an empty string is a type mismatch, and
        // &HFFFFFFFF fills all 32 bits and reads as -1 where 2147483648 overflows.
        long error;
    } cases[] = {
        {"5", 5, 0}, {" 5 ", 5, 0}, {"1.5", 2, 0}, {"2.5", 2, 0}, {"1,5", 2, 0}, {"-3", -3, 0},
        {"&H10", 16, 0}, {"&HFFFFFFFF", -1, 0}, {"1e3", 1000, 0}, {"true", -1, 0}, {Variant(), 0, 0},
        {true, -1, 0}, {2.5f, 2, 0}, {"2147483647", 2147483647, 0},
        {"2147483648", 0, vbErrors::overflow}, {1e10, 0, vbErrors::overflow}, {"-2147483649", 0, vbErrors::overflow},
        {"abc", 0, vbErrors::typeMismatch}, {"", 0, vbErrors::typeMismatch}, {"1 2", 0, vbErrors::typeMismatch},
        {"inf", 0, vbErrors::typeMismatch}, {"nan", 0, vbErrors::typeMismatch}, {"--1", 0, vbErrors::typeMismatch},
        {"1.2.3", 0, vbErrors::typeMismatch}, {Variant(Dictionary::create()), 0, vbErrors::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toText().toStdString());
        if (c.error)
            EXPECT_EQ(testSupport::raisedNumber([&] { CLng(c.value); }), c.error);
        else
            EXPECT_EQ(CLng(c.value), c.result);
    }

    EXPECT_EQ(CInt("32767"), 32767);
    // The half rounds to the even neighbour 32768, one above the largest 16-bit value, so the
    // range must be checked after rounding.
    EXPECT_EQ(testSupport::raisedNumber([] { CInt(32767.5); }), vbErrors::overflow);
    EXPECT_EQ(testSupport::raisedNumber([] { CInt("-32769"); }), vbErrors::overflow);
}

TEST(modConvert, otherConversions)
{
    EXPECT_FLOAT_EQ(CSng("1.5"), 1.5f);
    // The largest single-precision value is about 3.4e38, so 1e39 is a number but doesn't fit.
    EXPECT_EQ(testSupport::raisedNumber([] { CSng("1e39"); }), vbErrors::overflow);
    EXPECT_EQ(testSupport::raisedNumber([] { CSng("x"); }), vbErrors::typeMismatch);
    EXPECT_DOUBLE_EQ(CDbl("0,25"), 0.25);
    EXPECT_FALSE(CBool("0"));
    EXPECT_TRUE(CBool("True"));
    EXPECT_TRUE(CBool(2));
    EXPECT_EQ(testSupport::raisedNumber([] { CBool("maybe"); }), vbErrors::typeMismatch);

    EXPECT_TRUE(IsNumeric("1.5"));
    EXPECT_TRUE(IsNumeric(" -2 "));
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_FALSE(IsNumeric("abc"));
    EXPECT_FALSE(IsNumeric(""));
    EXPECT_FALSE(IsNumeric("inf"));
}

TEST(modConvert, valReadsTheNumberAtTheStart)
{
    // Blanks, tabs and line feeds are skipped even between digits, so "1 2 3" is 123. An "e"
    // without digits is ignored, and a comma or a second point ends the number.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"  12abc", 12}, {"1 2 3", 123}, {"-1.5e2x", -150}, {"1e", 1}, {".5", 0.5}, {"abc", 0},
        {"1,5", 1}, {"", 0}, {"-", 0}, {"2.5.1", 2.5}, {"\t7\n8", 78},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;

    // Numbers outside the double range: too large overflows, too small is 0. A line of a subtitle
    // file made of digits is read at once.
    EXPECT_EQ(testSupport::raisedNumber([] { Val("1e400"); }), vbErrors::overflow);
    EXPECT_EQ(Val("1e-400"), 0);
    EXPECT_EQ(Val("0." + QString(400, u'0') + "1x"), 0);
    EXPECT_EQ(testSupport::raisedNumber([] { Val(QString(200000, u'1')); }), vbErrors::overflow);
}

TEST(modConvert, numberTextsUseAPointInEveryLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The texts are collected under the German locale and compared only after the reset. The float
    // overload must stop at single precision: 23.976f gives "23.976", not the longer digits of its
    // value as a double.
    const QStringList texts = {numberText(25.0), numberText(29.97), numberText(23.976f), numberText(1.0f / 3.0f),
                               numberText(-0.5f), Variant(1.5f).toText()};
    const QString local = localNumberText(1.5);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(texts, QStringList({"25", "29.97", "23.976", "0.3333333", "-0.5", "1.5"}));
    EXPECT_EQ(local, "1,5");
    EXPECT_EQ(localNumberText(1.5f), "1.5");
}
