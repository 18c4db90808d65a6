/*
 * Writes small files byte by byte and checks how clsTextFile decodes them, splits them into lines
 * and writes text back. The reading tests run tables of cases through fileOpen and then compare
 * readLine or readAll with the expected text. The remaining tests fix the error rules: some
 * failures return false, others raise a clsError, and callers have to handle both.
 */
#include "core/clsTextFile.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

using testSupport::TempFolder;

namespace {

// Every line as a caller reads them: readLine first, then the end test.
QStringList readLines(clsTextFile& file)
{
    // Because the read comes before the test, an empty file gives one empty line, not an empty
    // list.
    QStringList lines;
    do
        lines.append(file.readLine());
    while (!file.fileEndReached());
    return lines;
}

// askedCodePage is what the caller passes to fileOpen; codePage and encoding are what the object
// reports afterwards. Both UTF-16 byte orders report code page -1 and encoding 1, and a byte-order
// mark overrides the asked page.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    int askedCodePage;
    int codePage;
    int encoding;
    QStringList lines;
};

} // namespace

TEST(clsTextFile, detectsTheEncodingAndSplitsLines)
{
    const QString privet = QString::fromUtf8("Привет");
    // Literals are split after some marks because a hex escape takes in every hex digit that
    // follows, so \xFE and a directly joined A would be one escape. Arrays with NUL bytes carry an
    // explicit length, or they would end at the first NUL. E0 85 can never start a UTF-8
    // character, so that text falls back to 1252, whereas E2 82 merely lacks its third byte: the
    // text stays UTF-8 and the fragment is dropped.
    const ReadCase cases[] = {
        {"empty file", "", 65001, 0, 0, {""}},
        {"one byte", "A", 65001, 0, 0, {"A"}},
        {"UTF-16 LE", QByteArray("\xFF\xFE" "A\0\r\0\n\0B\0", 10), 0, -1, 1, {"A", "B"}},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0A", 4), 0, -1, 1, {"A"}},
        {"UTF-16 LE odd last byte", QByteArray("\xFF\xFE" "A\0\n\0B\0C", 9), 0, -1, 1, {"A", "B"}},
        {"UTF-16 BE LF only", QByteArray("\xFE\xFF\0a\0\n\0b", 8), 0, -1, 1, {"a", "b"}},
        {"UTF-8 with BOM", "\xEF\xBB\xBFx", 0, 65001, 0, {"x"}},
        {"UTF-8 with BOM, LF only", "\xEF\xBB\xBF" "caf\xC3\xA9\nb", 1252, 65001, 0, {QString::fromUtf8("café"), "b"}},
        {"UTF-8 by vote", "caf\xC3\xA9 au lait", 1252, 65001, 0, {QString::fromUtf8("café au lait")}},
        {"Western code page by vote", "\xE9t\xE9", 1252, 1252, 0, {QString::fromUtf8("été")}},
        {"Western text that wins the vote but is no UTF-8", "Voil\xE0\x85", 1252, 1252, 0, {QString::fromUtf8("Voilà…")}},
        {"the same inside a text", "Voil\xE0\x85 fin", 1252, 1252, 0, {QString::fromUtf8("Voilà… fin")}},
        {"UTF-8 cut off inside its last character", "caf\xC3\xA9 \xE2\x82", 1252, 65001, 0, {QString::fromUtf8("café ")}},
        {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0", 1251, 1251, 0, {privet, QString::fromUtf8("мир")}},
        {"LF only", "a\nb\nc", 0, 0, 0, {"a", "b", "c"}},
        {"CR LF, then a lone LF", "a\r\nb\nc", 0, 0, 0, {"a", "b", "c"}},
        {"CR LF", "ab\r\nc", 0, 0, 0, {"ab", "c"}},
        {"final CR", "a\r\nb\r", 0, 0, 0, {"a", "b"}},
        {"lone CR", "a\rb\r\nc", 0, 0, 0, {"a", "b", "c"}},
        {"final line end", "a\r\n", 0, 0, 0, {"a"}},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testSupport::writeBytes(dir.file("t.txt"), c.bytes);
        clsTextFile file;
        // A failed ASSERT_TRUE leaves the whole test, so later cases do not run; the EXPECT checks
        // below let the loop go on.
        ASSERT_TRUE(file.fileOpen(dir.file("t.txt"), c.askedCodePage));
        EXPECT_EQ(file.codePage(), c.codePage);
        EXPECT_EQ(file.Encoding(), c.encoding);
        EXPECT_EQ(readLines(file), c.lines);
    }
}

TEST(clsTextFile, keepsTheByteOrderMarkInTheWholeText)
{
    TempFolder dir;
    // readAll gives the mark back as U+FEFF, so a caller that wants only the text has to skip it.
    // The UTF-16 bytes need the length 4 because the last one is NUL.
    for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBFx"), QByteArray("\xFF\xFEx\0", 4)}) {
        testSupport::writeBytes(dir.file("t.txt"), bytes);
        clsTextFile file;
        ASSERT_TRUE(file.fileOpen(dir.file("t.txt"), 0));
        EXPECT_EQ(file.readAll(), QString(QChar(0xFEFF)) + u'x');
    }
}

TEST(clsTextFile, everyKindOfLineEndBecomesCrLf)
{
    TempFolder dir;
    const struct {
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"a\nb\nc", "a\r\nb\r\nc"},
        {"a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n"},
        {"a\rb\rc", "a\r\nb\r\nc"},
        // Mixed, whichever comes first: an LF after a CR stays one line end.
        {"a\nb\r\nc", "a\r\nb\r\nc"},
        {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"\n\r", "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testSupport::writeBytes(dir.file("t.txt"), c.bytes);
        clsTextFile file;
        ASSERT_TRUE(file.fileOpen(dir.file("t.txt"), 0));
        EXPECT_EQ(file.readAll(), c.text);
        // The expected lines come from the expected text: "\r\n\r\n" splits into three empty
        // strings, and dropping the last leaves the two lines that readLine returns.
        QStringList lines = QString(c.text).split("\r\n");
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast(); // the reader ends with the last line end
        // Runs after readAll on the same object, so it also shows that readAll does not use up the
        // lines.
        EXPECT_EQ(readLines(file), lines);
    }
}

TEST(clsTextFile, refusesFilesOverTenMebibytesAndRaisesForMissingOnes)
{
    TempFolder dir;
    testSupport::writeBytes(dir.file("small.txt"), "x");
    // The limit is inclusive: exactly maxFileSize bytes open, one byte more is refused.
    testSupport::writeBytes(dir.file("limit.txt"), QByteArray(clsTextFile::maxFileSize, 'a'));
    testSupport::writeBytes(dir.file("over.txt"), QByteArray(clsTextFile::maxFileSize + 1, 'a'));

    clsTextFile file;
    EXPECT_TRUE(file.fileOpen(dir.file("limit.txt"), 0));
    ASSERT_TRUE(file.fileOpen(dir.file("small.txt"), 0));
    EXPECT_FALSE(file.fileOpen(dir.file("over.txt"), 0));
    // A folder is refused with false like an oversized file, while a missing path raises an error.
    EXPECT_FALSE(file.fileOpen(dir.path(), 0));
    // A refused file leaves the object as it was.
    EXPECT_EQ(file.fileName(), dir.file("small.txt"));
    EXPECT_EQ(file.readAll(), "x");

    EXPECT_EQ(testSupport::raisedNumber([&] { file.fileOpen(dir.file("missing.txt"), 0); }), vbErrors::fileNotFound);
}

TEST(clsTextFile, raisesTheObjectErrorForACodePageWithoutConverter)
{
    TempFolder dir;
    // E9 followed by a plain t is not valid UTF-8, so the asked code page has to be used and its
    // missing converter shows.
    testSupport::writeBytes(dir.file("t.txt"), "\xE9t");
    clsTextFile file;
    try {
        file.fileOpen(dir.file("t.txt"), 99999);
        FAIL() << "no error raised";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), vbErrors::objectError);
        EXPECT_TRUE(e.Description().startsWith("Could not convert byte data... 0... ")) << e.Description().toStdString();
    }

    // fileCreate accepts the unknown code page; the error comes only with the first text to
    // convert.
    ASSERT_TRUE(file.fileCreate(dir.file("w.txt"), 0, 99999));
    EXPECT_EQ(testSupport::raisedNumber([&] { file.writeText("x", false); }), vbErrors::objectError);
}

TEST(clsTextFile, writesTextInItsCodePage)
{
    TempFolder dir;
    clsTextFile file;
    EXPECT_FALSE(file.writeText("x", true)); // nothing created yet

    ASSERT_TRUE(file.fileCreate(dir.file("w.txt"), 0, 1251));
    EXPECT_TRUE(file.fileEndReached());
    // Empty text without a line end succeeds and adds no bytes; the second argument says whether
    // CR LF follows the text.
    EXPECT_TRUE(file.writeText("", false));
    EXPECT_TRUE(file.writeText("x", true));
    EXPECT_TRUE(file.writeText(QString::fromUtf8("Привет"), false));
    file.fileClose();
    EXPECT_EQ(testSupport::readBytes(dir.file("w.txt")), "x\r\n\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_FALSE(file.writeText("x", true));

    // Creating empties an existing file; UTF-16 starts with its byte-order mark.
    ASSERT_TRUE(file.fileCreate(dir.file("w.txt"), 1, 0));
    EXPECT_TRUE(file.writeText(QString::fromUtf8("é"), true));
    file.fileClose();
    // Two bytes of mark, then E9 00, 0D 00 and 0A 00 make eight; nothing remains of the nine bytes
    // written before.
    EXPECT_EQ(testSupport::readBytes(dir.file("w.txt")), QByteArray("\xFF\xFE\xE9\0\r\0\n\0", 8));

    // A missing folder gives false here, not an error, and the object stays closed for writing.
    EXPECT_FALSE(file.fileCreate(dir.file("no/such/folder.txt"), 0, 0));
    EXPECT_FALSE(file.writeText("x", true));
}
