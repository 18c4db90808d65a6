/*
 * Checks how a command line is split into named switches, and how a list of arguments is joined
 * into such a line first. Results are compared as ordered pairs of name and value, so the order of
 * the switches counts as well.
 */
#include "core/clsError.h"
#include "core/clsParameters.h"
#include <gtest/gtest.h>

TEST(clsParameters, tokenizesTheCommandLine)
{
    struct Case {
        const char* line;
        QList<std::pair<QString, Variant>> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"-load \"/tmp/my videos/a.vlproj\"", {{"load", "/tmp/my videos/a.vlproj"}}},
        {"-LOAD My.vlproj", {{"load", "My.vlproj"}}},
        {"-portable -load file.vlproj", {{"portable", "-load"}, {"load", "file.vlproj"}}},
        {"-debug", {{"debug", int32_t(-1)}}},
        {"-datapath  -load x", {{"datapath", ""}, {"load", "x"}}},              // two blanks: an empty value
        {"-load a\"b c\"d", {{"load", "ab cd"}}},                               // a quote only groups
        {"-load a\tb -x", {{"load", "a\tb"}, {"x", int32_t(-1)}}},            // a tab is no separator
        {" - loose -debug gdi+menus", {{"", "loose"}, {"debug", "gdi+menus"}}}, // a lone "-" has no name
    };
    for (const Case& c : cases) {
        // Names are stored in lower case, values keep theirs. The token after a switch is its
        // value even when it starts with "-", and is then read as a switch again; a switch at the
        // end of the line gets -1.
        const clsParameters p(QString::fromUtf8(c.line));
        EXPECT_EQ(p.Switches.entries(), c.expected) << c.line;
    }
}

TEST(clsParameters, aSwitchGivenTwiceRaisesTheDuplicateKeyError)
{
    try {
        clsParameters p(QStringLiteral("-load a.vlproj -Load b.vlproj"));
        FAIL() << "no error";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), vbErrors::duplicateKey);
    }
}

TEST(clsParameters, theProgramsArgumentsReachTheTokenizerWhole)
{
    const QStringList arguments{"-load", "/tmp/my videos/a.vlproj", "", "-debug", "x\" -datapath \"/y"};
    // An argument with blanks is put in quotes and loses its own, so its "-datapath" can't become
    // a switch. The empty argument leaves two blanks in a row.
    EXPECT_EQ(commandLineText(arguments), "-load \"/tmp/my videos/a.vlproj\"  -debug \"x -datapath /y\"");
    const clsParameters p(commandLineText(arguments));
    const QList<std::pair<QString, Variant>> expected{
        {"load", "/tmp/my videos/a.vlproj"}, {"debug", "x -datapath /y"}};
    EXPECT_EQ(p.Switches.entries(), expected);
}
