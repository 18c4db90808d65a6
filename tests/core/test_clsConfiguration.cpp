/*
 * Checks a settings tree that is written out as text and parsed back: the layout of the text, what
 * the parser tolerates and refuses, how numbers keep their value, and loading and saving through
 * files. Many tests compare Text("|", false), which puts keys, values, nesting and order into one
 * string. The file tests work in a TempFolder and look at raw bytes or load the result again.
 * Failures show up as clsError numbers, caught by the helper parsed or by
 * testSupport::raisedNumber.
 */
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "support/testSupport.h"
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using testSupport::TempFolder;

TEST(clsConfiguration, writesTheSettingsExampleAndReadsItBack)
{
    clsConfiguration cfg;
    cfg.WriteSetting("n", int32_t(5));
    cfg.WriteSetting("s", QStringLiteral("a\\b"));
    cfg.WriteSetting("t", true);
    auto blk = Dictionary::create();
    blk->Add("k", 1.5f);
    cfg.WriteSetting("blk", blk);
    // With true as the last argument of SaveConfiguration the text is spaced and indented with
    // tabs, and a block is set off by empty lines. The one backslash in the value of s is doubled
    // in the file, and true is written as -1.
    const QString expected = "n = 5;\r\ns = \"a\\\\b\";\r\nt = -1;\r\n\r\nblk\r\n{\r\n\tk = 1.5;\r\n}\r\n\r\n";

    TempFolder dir;
    cfg.SaveConfiguration(dir.file("vorlan.cfg"), "\r\n", true);
    EXPECT_EQ(testSupport::readBytes(dir.file("vorlan.cfg")), expected.toUtf8());

    clsConfiguration back;
    back.LoadConfiguration(dir.file("vorlan.cfg"));
    EXPECT_EQ(back.ReadSetting("n", Variant()).toLong(), 5);
    EXPECT_EQ(back.ReadSetting("s", Variant()).toText(), "a\\b");
    // The text keeps no Boolean type, so the setting is checked as the number -1.
    EXPECT_EQ(back.ReadSetting("t", Variant()).toLong(), -1);
    const auto k = back.ReadSetting("blk", Variant()).dictionary()->Item("k");
    EXPECT_EQ(k.type(), Variant::Type::Single);
    EXPECT_FLOAT_EQ(k.toSingle(), 1.5f);
}

namespace {

// The tree of a parsed text in the writer's compact form ("|" ends each line), or the error number.
QString parsed(const QString& text)
{
    clsConfiguration cfg;
    try {
        cfg.LoadText(text);
    } catch (const clsError& e) {
        // Only clsError becomes text here; an exception of another type leaves the helper and
        // fails the test.
        return QStringLiteral("error ") + QString::number(e.Number());
    }
    return cfg.Text("|", false);
}

// The table below tells this error apart from 457 (duplicate key), 13 (type mismatch), 6
// (overflow) and 5 (invalid argument), so a change in which check fires first shows up.
const QString invalidAssignment = QStringLiteral("error ") + QString::number(vbErrors::objectError);

} // namespace

TEST(clsConfiguration, parsesEntriesAndRaisesTheParserErrors)
{
    // A name without a value gets 0, so "a;" gives a=0. Tabs and line breaks inside quotes are
    // dropped. Text that ends early closes its open blocks, but an entry without its semicolon is
    // lost: "a = 1; b = 2" keeps only a. A closing brace at the top level ends the parse, so "a =
    // 1; } b = 2;" never reaches b, and an unclosed comment swallows the rest.
    const struct {
        QString text;
        QString tree;
    } cases[] = {
        {"a;", "a=0;|"},
        {"a = -3;", "a=-3;|"},
        {"a = 5 ;", "a=5;|"},
        {"a = 1.5;", "a=1.5;|"},
        {"a = 1,5;", "a=1.5;|"},
        {"a = &H10;", "a=16;|"},
        {"a = \"x\\\"y\";", "a=\"x\\\"y\";|"},
        {"a = \"\\065\\n\\q\";", "a=\"A\\nq\";|"},
        {"a = \"x\ny\";", "a=\"xy\";|"},
        {"a\t= \"x\ty\";\r\n", "a=\"xy\";|"},
        {"a\nb = 1;", "a b=1;|"},
        {"a = ;b = 1;", "a b=1;|"},
        {"b { c = 1; }", "b|{|c=1;|}|"},
        {"b { c = 1; ", "b|{|c=1;|}|"},
        {"b { c { d; } e = 2;", "b|{|c|{|d=0;|}|e=2;|}|"},
        // A name still being collected when its block ends dies with that block.
        {"b { c } d;", "b|{|}|d=0;|"},
        {"a { b { c } d; } e;", "a|{|b|{|}|d=0;|}|e=0;|"},
        {"a = 1; } b = 2;", "a=1;|"},
        {"a = 1; b = 2", "a=1;|"},
        {"// note\na = 1; /* more\n */ b = 2; // end", "a=1;|b=2;|"},
        {"/*/ a = 1;", "a=1;|"},
        {"a = 1; /* open", "a=1;|"},
        {"a /x= 1;", "a x=1;|"},
        {"", ""},
        {"a = yes;", invalidAssignment},
        {"a = \"x\" b;", invalidAssignment},
        {"a = // x", invalidAssignment},
        {"a = 1; a = 2;", "error 457"},
        {"b { c; } b;", "error 457"},
        {"a = 1.2.3;", "error 13"},
        {"a = -;", "error 13"},
        {"a = \"\\1x2\";", "error 13"},
        {"a = 12345678901;", "error 6"},
        {"a = \"\\1e5\";", "error 5"},
    };
    // In the escape cases the three characters after the backslash are converted as a decimal
    // number: 065 is 65, which is "A"; 1x2 is no number and raises 13; 1e5 is 100000, too large
    // for a character, and raises 5. Before a letter with no meaning of its own the backslash just
    // vanishes, so \q gives q.
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.text), c.tree) << c.text.toStdString();
}

TEST(clsConfiguration, typesNumbersByTheirDecimalMark)
{
    clsConfiguration cfg;
    // The mark alone selects the type: 2 has none and becomes a Long, while 2.5 and 0,25 become
    // Singles, whether the mark is a point or a comma.
    cfg.LoadText("i = 2; f = 2.5; g = 0,25;");
    EXPECT_EQ(cfg.ReadSetting("i", Variant()).type(), Variant::Type::Long);
    EXPECT_EQ(cfg.ReadSetting("f", Variant()).type(), Variant::Type::Single);
    EXPECT_FLOAT_EQ(cfg.ReadSetting("g", Variant()).toSingle(), 0.25f);

    // A Boolean false and a whole single-precision value come back as integers.
    cfg.WriteSetting("b", false);
    cfg.WriteSetting("w", 2.0f);
    clsConfiguration back;
    back.LoadText(cfg.Text("\r\n", true));
    EXPECT_EQ(back.ReadSetting("b", Variant()), Variant(int32_t(0)));
    EXPECT_EQ(back.ReadSetting("w", Variant()), Variant(int32_t(2)));
}

TEST(clsConfiguration, numbersReadBackAsTheValuesWritten)
{
    // The fractions need enough digits to give back the same float. 3e9f and -1e30f are whole but
    // outside the int32_t range, so they must be written in a form the parser takes as a Single;
    // bare digits of that size raise error 6, as 12345678901 does in the table above.
    const float singles[] = {16.0f / 9.0f, 4.0f / 3.0f, 1.0f / 3.0f, 23.976f, 0.1f, 1e-5f, -2.5e-8f, 1234.5677f,
                             3e9f, -1e30f};
    clsConfiguration cfg;
    for (size_t i = 0; i < std::size(singles); ++i)
        cfg.WriteSetting(QString::number(i), singles[i]);
    cfg.WriteSetting("d", 1e-5);
    cfg.WriteSetting("big", 5e9);
    cfg.WriteSetting("whole", -7.0);
    clsConfiguration back;
    back.LoadText(cfg.Text("\r\n", true));
    for (size_t i = 0; i < std::size(singles); ++i)
        EXPECT_EQ(back.ReadSetting(QString::number(i), Variant()), Variant(singles[i])) << singles[i];
    // A Double is read back as a Single, so only single precision survives the text; a whole one
    // within range, such as -7.0, comes back as an integer.
    EXPECT_EQ(back.ReadSetting("d", Variant()), Variant(1e-5f));
    EXPECT_EQ(back.ReadSetting("big", Variant()), Variant(5e9f));
    EXPECT_EQ(back.ReadSetting("whole", Variant()), Variant(int32_t(-7)));
}

TEST(clsConfiguration, writesNumbersWithAPointInEveryLocale)
{
    // The default locale belongs to the whole process. The text is built while German, with its
    // decimal comma, is in force, and the C locale is set before the check so that later tests
    // don't inherit the comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    clsConfiguration cfg;
    cfg.WriteSetting("k", 1.5f);
    cfg.WriteSetting("d", 0.25);
    const QString text = cfg.Text("\n", true);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(text, "k = 1.5;\nd = 0.25;\n");
}

TEST(clsConfiguration, refusesBlocksNestedTooDeeply)
{
    // The blocks are never closed, since the end of the text closes them. Each "a" lies inside the
    // one before, so no key repeats: 100 levels are accepted and the 101st raises the error.
    EXPECT_EQ(parsed(QString("a{").repeated(100)).count(u'{'), 100);
    EXPECT_EQ(parsed(QString("a{").repeated(101)), invalidAssignment);
}

TEST(clsConfiguration, aFailedLoadKeepsTheTreeItHad)
{
    TempFolder dir;
    testSupport::writeBytes(dir.file("good.cfg"), "a = 1;\r\nb\r\n{\r\n\tc = \"x\";\r\n}\r\n");
    clsConfiguration cfg;
    cfg.LoadConfiguration(dir.file("good.cfg"));
    const QString before = cfg.Text("|", false);
    // The inputs fail at different moments: after an entry has already been stored, at an unquoted
    // word, at a number, and inside a nested block. None may leave part of the new tree behind.
    for (const QByteArray& bad : {QByteArray("a = 1; a = 2;"), QByteArray("x = yes;"), QByteArray("x = 1e99;"), QByteArray("x { y = @; }")}) {
        testSupport::writeBytes(dir.file("bad.cfg"), bad);
        EXPECT_NE(testSupport::raisedNumber([&] { cfg.LoadConfiguration(dir.file("bad.cfg")); }), 0) << bad.constData();
        EXPECT_EQ(cfg.Text("|", false), before);
    }

    // A missing file is created empty and gives an empty tree.
    cfg.LoadConfiguration(dir.file("new.cfg"));
    EXPECT_EQ(cfg.Root(true)->Count(), 0);
    EXPECT_TRUE(QFile::exists(dir.file("new.cfg")));
}

TEST(clsConfiguration, readsAndWritesSettingsAtTheTopLevel)
{
    clsConfiguration cfg;
    // The default is returned but not stored, as the Exists check on the tree shows.
    EXPECT_EQ(cfg.ReadSetting("absent", int32_t(7)), Variant(int32_t(7)));
    EXPECT_FALSE(cfg.Root(true)->Exists("absent"));

    cfg.WriteSetting("a", int32_t(1));
    auto blk = Dictionary::create();
    blk->Add("k", int32_t(1));
    cfg.WriteSetting("blk", blk);
    // Overwriting a present key keeps its place in the order and may change its type, here from
    // integer to text.
    cfg.WriteSetting("a", QStringLiteral("again"));
    EXPECT_EQ(cfg.Root(true)->Keys(), QStringList({"a", "blk"}));

    // A block is handed out as a copy unless the tree itself is asked for.
    cfg.ReadSetting("blk", Variant()).dictionary()->setItem("k", int32_t(2));
    // Root(false) gives a copy, so this change is lost and a remains "again"; Root(true) gives the
    // tree itself.
    cfg.Root(false)->setItem("a", int32_t(3));
    EXPECT_EQ(cfg.Text("|", false), "a=\"again\";|blk|{|k=1;|}|");
    cfg.ReadSetting("blk", Variant(), true).dictionary()->setItem("k", int32_t(4));
    EXPECT_EQ(cfg.Root(true)->Item("blk").dictionary()->Item("k"), Variant(int32_t(4)));

    // Writing a block over a present one stores a copy.
    auto other = Dictionary::create();
    cfg.WriteSetting("blk", other);
    other->Add("late", int32_t(1));
    EXPECT_FALSE(cfg.Root(true)->Item("blk").dictionary()->Exists("late"));
}

TEST(clsConfiguration, savingReplacesTheFileAtomically)
{
    TempFolder dir;
    const QString name = dir.file("vorlan.cfg");
    testSupport::writeBytes(name, "old = 1;\r\n");
    // The handle must be opened before the save so that it refers to the old file; it is read only
    // after the new text is in place.
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));

    clsConfiguration cfg;
    cfg.WriteSetting("new", int32_t(2));
    cfg.SaveConfiguration(name, "\r\n", true);
    EXPECT_EQ(testSupport::readBytes(name), "new = 2;\r\n");
    // The old file was not rewritten in place: a reader that had it open still sees it whole.
    EXPECT_EQ(old.readAll(), "old = 1;\r\n");

    // An empty tree still replaces the file and leaves it with zero bytes.
    clsConfiguration().SaveConfiguration(name, "\r\n", true);
    EXPECT_EQ(testSupport::readBytes(name), "");

    EXPECT_EQ(testSupport::raisedNumber([&] { cfg.SaveConfiguration(dir.file("no/such.cfg"), "\r\n", true); }), vbErrors::pathFileAccess);
}
