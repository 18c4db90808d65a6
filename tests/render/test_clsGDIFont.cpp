/*
 * Sets the fields of a font and checks the platform font that Handle makes from them. Setters just
 * store values; the building, and with it any error, comes at the next Handle call, so the tests
 * read Handle again after each change. The expected families, such as DejaVu Sans and Liberation
 * Sans, depend on the fonts and the fontconfig rules of the machine.
 */
#include "core/clsError.h"
#include "gdiTestSupport.h"
#include "render/clsGDIFont.h"
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

using testSupport::TempFolder;

namespace {

// Gives the number of the clsError that Handle raises, or 0 when it raises none. Other exceptions
// pass through and fail the test.
long errorOfHandle(clsGDIFont& font)
{
    try {
        font.Handle();
    } catch (const clsError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace

TEST(clsGDIFont, startsWithTheDefaultsAndBuildsOnDemand)
{
    clsGDIFont font;
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Size(), 16);
    EXPECT_EQ(font.Weight(), 0);
    EXPECT_FALSE(font.Italic());
    EXPECT_FALSE(font.Underlined());
    EXPECT_EQ(font.Quality(), 4);

    const gdiDrawing::platformFont* built = font.Handle();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->cellHeight, 16);
    EXPECT_EQ(built->font.styleStrategy() & QFont::NoAntialias, 0);
    EXPECT_FALSE(built->font.kerning());
    // A stored weight of 0 stands for no special weight and comes out as normal.
    EXPECT_EQ(QFontInfo(built->font).weight(), QFont::Normal);

    font.setWeight(700);
    font.setQuality(3);
    font.setItalic(true);
    font.setUnderlined(true);
    // Read again because the earlier pointer belongs to the font as it was before the setters.
    built = font.Handle();
    EXPECT_TRUE(QFontInfo(built->font).bold());
    EXPECT_TRUE(QFontInfo(built->font).italic());
    EXPECT_TRUE(built->font.underline());
    EXPECT_NE(built->font.styleStrategy() & QFont::NoAntialias, 0);
}

TEST(clsGDIFont, theSizeIsACellHeightConvertedToTheFacesEmSize)
{
    // DejaVu Sans: winAscent 1901, winDescent 483, unitsPerEm 2048, so a cell of 100 pixels is an
    // em of 100 x 2048 / 2384 = 85.9 pixels.
    clsGDIFont font;
    font.setName("DejaVu Sans");
    font.setSize(100);
    const gdiDrawing::platformFont* built = font.Handle();
    EXPECT_EQ(QFontInfo(built->font).family(), "DejaVu Sans");
    // The 85.9 worked out above, rounded to whole pixels.
    EXPECT_EQ(built->font.pixelSize(), 86);
    EXPECT_EQ(built->cellHeight, 100);
    EXPECT_EQ(built->ascent, 80); // 100 x 1901 / 2384 = 79.7
}

TEST(clsGDIFont, aMissingFaceResolvesThroughFontconfigAndIsLoggedOnce)
{
    gdiTest::logCapture log;
    // Two separate font objects ask for the same missing face, so the single log line below shows
    // that the memory of what was logged outlives one object.
    for (int i = 0; i < 2; ++i) {
        clsGDIFont font;
        font.setName("Tahoma");
        EXPECT_EQ(QFontInfo(font.Handle()->font).family(), "DejaVu Sans");
    }
    EXPECT_EQ(log.text().count(QStringLiteral("GDI: Font Tahoma is not installed, using DejaVu Sans")), 1);

    clsGDIFont arial;
    EXPECT_EQ(QFontInfo(arial.Handle()->font).family(), "Liberation Sans");
}

TEST(clsGDIFont, badFieldsRaiseAtTheNextHandleReadUntilMended)
{
    clsGDIFont font;
    // 32 characters is the longest name accepted. The setter takes the 33 without complaint, and
    // the error comes from Handle.
    font.setName(QString(33, u'a'));
    EXPECT_EQ(errorOfHandle(font), vbErrors::subscriptOutOfRange);
    EXPECT_EQ(errorOfHandle(font), vbErrors::subscriptOutOfRange); // still to be rebuilt
    font.setName(QString(32, u'a'));
    EXPECT_EQ(errorOfHandle(font), 0);

    // The values on either side of the range 0 to 255. Both raise overflow, while 255 itself
    // builds.
    for (int quality : {256, -1}) {
        font.setQuality(quality);
        EXPECT_EQ(errorOfHandle(font), vbErrors::overflow) << quality;
    }
    font.setQuality(255);
    EXPECT_EQ(errorOfHandle(font), 0);
}

TEST(clsGDIFont, aTemplateFontRegisteredAtRunTimeIsUsed)
{
    // A face no system font has: DejaVu Sans with its family renamed, made here.
    QByteArray bytes = testSupport::readBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // Both names are 11 characters long. Replacing one with the other keeps the file's size, so
    // the offsets in the font's tables still point to the right places.
    const QString from = QStringLiteral("DejaVu Sans");
    const QString to = QStringLiteral("Vorlan Test");
    bytes.replace(from.toLatin1(), to.toLatin1());
    // A font file can hold its names in one-byte form and as big-endian UTF-16, where a zero byte
    // goes before each of these letters. Both forms are replaced so that no entry keeps the old
    // family.
    QByteArray from16, to16;
    for (int i = 0; i < from.size(); ++i) {
        from16.append('\0').append(char(from[i].unicode()));
        to16.append('\0').append(char(to[i].unicode()));
    }
    bytes.replace(from16, to16);
    TempFolder dir;
    testSupport::writeBytes(dir.file("menufont.ttf"), bytes);

    clsGDIFont font;
    font.setName(to);
    // Before registration the name resolves to some other face, which shows that no installed font
    // already has it.
    EXPECT_NE(QFontInfo(font.Handle()->font).family(), to);
    ASSERT_GE(QFontDatabase::addApplicationFont(dir.file("menufont.ttf")), 0);
    // Changing the size makes the next Handle build anew. The font built above was resolved before
    // the face was registered.
    font.setSize(17);
    EXPECT_EQ(QFontInfo(font.Handle()->font).family(), to);
}
