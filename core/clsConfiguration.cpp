/*
 * Turns configuration text into a tree of nested Dictionary blocks and back. Loading reads the
 * file as UTF-8 and runs a state machine over its characters that builds a fresh tree; root_ is
 * assigned only after that returns, so an exception leaves the former tree. Settings are looked up
 * by name at the top level, and blocks read from there are copied unless the caller asks for a
 * reference. Saving walks the tree recursively and writes escapes that the parser undoes.
 */
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include <QFile>
#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

std::unique_ptr<clsConfiguration> configuration;

namespace {

[[noreturn]] void parseError(const QString& description)
{
    throw clsError(vbErrors::objectError, appProjectName, description);
}

// Real files nest a few levels; the bound keeps a damaged or hostile file from building a tree
// too deep to copy, write or release.
constexpr size_t maxDepth = 100;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

enum class State { Name, Value, Text, Escape, Number };

// A number as an entry holds it. A whole value within 32 bits is written as that integer; any other
// value with the fewest digits that give back the same value (a double-precision one reads back in
// single precision), in fixed notation with a point. The reader types a number text by its decimal
// mark, so seven digits ("1.777778" for 16 / 9), an exponent ("1e-05") or a whole number beyond
// 32 bits without a point would read back as another value or overflow.
QString numberEntryText(const Variant& value)
{
    const bool single = value.type() == Variant::Type::Single;
    const double number = value.toDouble();
    if ((!single && value.type() != Variant::Type::Double) || !std::isfinite(number))
        return value.toText();
    // A double of 25.0 is written as "25" and so reads back as an integer.
    if (number == std::trunc(number) && number >= std::numeric_limits<int32_t>::min()
        && number <= std::numeric_limits<int32_t>::max())
        return QString::number(static_cast<int32_t>(number));
    // Fixed notation needs 309 digits for the largest doubles and roughly 330 characters for the
    // smallest, so to_chars cannot run out of room.
    char buffer[400];
    char* const end = buffer + sizeof buffer;
    const auto written = single ? std::to_chars(buffer, end, static_cast<float>(number), std::chars_format::fixed)
                                : std::to_chars(buffer, end, number, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    // 3000000000 becomes "3000000000.0": the point sends it through CSng when read, where CLng
    // would overflow.
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

void clsConfiguration::LoadConfiguration(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists()) {
        // Opening for writing creates the file at once, so a folder that cannot be written to
        // shows up here and not at the first save.
        if (!file.open(QIODevice::WriteOnly))
            throw fileAccessError(fileName);
        root_ = Dictionary::create();
        return;
    }
    modUtil::requireRegularFile(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw fileAccessError(fileName);
    LoadText(QString::fromUtf8(file.readAll()));
}

void clsConfiguration::LoadText(const QString& text)
{
    QString cleaned = text;
    // Both are removed inside quoted texts too; there they can only come from the escapes \r and
    // \t. Without carriage returns, CR LF and LF files parse alike.
    cleaned.remove(u'\r');
    cleaned.remove(u'\t');
    root_ = parse(cleaned);
}

// The parser keeps one open block per nesting level; the end of the text closes every open block.
std::shared_ptr<Dictionary> clsConfiguration::parse(const QString& text)
{
    struct Level {
        QString name; // the name the block is stored under in its parent
        std::shared_ptr<Dictionary> block;
    };
    // The first level is the root, so the nesting depth is open.size() - 1.
    std::vector<Level> open{{QString(), Dictionary::create()}};
    // Needs at least one level above the root. A block joins its parent only when it closes, so a
    // duplicate block name raises here and not at the opening brace.
    const auto closeLevel = [&open] {
        Level done = std::move(open.back());
        open.pop_back();
        open.back().block->Add(done.name, done.block);
    };

    State state = State::Name;
    QString name, value;
    // Ends an entry: the value goes under the collected name, trimmed of blanks.
    const auto store = [&](const Variant& v) {
        open.back().block->Add(modStrings::trimBlanks(name), v);
        name.clear();
        value.clear();
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        switch (state) {
        case State::Name:
            // A line break becomes a blank, which trimming removes at either end. This lets "{"
            // stand on the line below its name, as writeBlock puts it.
            if (c == u'\n') {
                name += u' ';
            } else if (c == u';') {
                // A bare "name;" is stored as the integer 0.
                store(int32_t(0));
            } else if (c == u'=') {
                state = State::Value;
            } else if (c == u'{') {
                // The size includes the root: with 100 blocks open it is 101, and one more block
                // is refused.
                if (open.size() > maxDepth)
                    parseError(QStringLiteral("Blocks nested too deeply."));
                open.push_back({modStrings::trimBlanks(name), Dictionary::create()});
                name.clear();
            } else if (c == u'}') {
                // A closing brace with no open block ends the parse; the text after it is ignored.
                if (open.size() == 1)
                    return open.front().block;
                // Each level collects its own name: one still being collected dies with its block.
                name.clear();
                closeLevel();
            } else if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
                // The scan resumes after the line feed, because ++i below steps over it; without
                // one the comment runs to the end of the text.
                const qsizetype lf = text.indexOf(u'\n', i);
                if (lf < 0)
                    i = n;
                else
                    i = lf;
            } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
                // end + 1 is the closing slash, which ++i then steps over. An unclosed comment
                // swallows the rest of the text.
                const qsizetype end = text.indexOf(QStringLiteral("*/"), i);
                if (end < 0)
                    i = n;
                else
                    i = end + 1;
            } else if (c != u'/') {
                // A slash that starts no comment is left out of the name: "a/b" is collected as
                // "ab".
                name += c;
            }
            break;
        case State::Value:
            if (c == u'"') {
                value.clear();
                state = State::Text;
            } else if (isDigit(c) || c == u'&' || c == u'-' || c == u',' || c == u'.' || c == u'e' || c == u'E') {
                // This character already belongs to the number, so it is kept before the state
                // changes.
                value = c;
                state = State::Number;
            } else if (c == u'\n' || c == u' ') {
            } else if (c == u';') {
                state = State::Name;
            } else {
                parseError(QStringLiteral("Invalid assignment. Forgot an assignment terminator?"));
            }
            break;
        case State::Text:
            if (c == u'\\') {
                state = State::Escape;
            } else if (c == u'"') {
                // A text is stored at its closing quote, not at the ";". Back in Value, blanks and
                // line breaks are skipped until the ";" returns to names.
                store(value);
                state = State::Value;
            } else if (c != u'\n') {
                // Line breaks inside quotes are dropped, so a long text may be wrapped over
                // several lines; a real one is written as \n.
                value += c;
            }
            break;
        case State::Escape:
            // A character that fits no branch below also stands for itself: "\q" reads as "q".
            if (c == u'"' || c == u'\\')
                value += c;
            else if (c == u'n')
                value += u'\n';
            else if (c == u'r')
                value += u'\r';
            else if (c == u't')
                value += u'\t';
            else if (isDigit(c)) {
                // A character code takes exactly three places, in decimal: "\065" gives code 65,
                // "A". Adding 2 here and 1 at the loop's end moves past all three.
                const int32_t code = CLng(text.mid(i, 3));
                if (code < 0 || code > 0xFFFF)
                    throw runTimeError(vbErrors::invalidArgument);
                value += QChar(static_cast<char16_t>(code));
                i += 2;
            } else
                value += c;
            state = State::Text;
            break;
        case State::Number:
            if (c == u';') {
                // "0.5" becomes a Single and "12" a 32-bit integer. A text without a point or
                // comma goes through CLng even with an exponent, as in "1e3".
                store(value.contains(u'.') || value.contains(u',') ? Variant(CSng(value)) : Variant(CLng(value)));
                state = State::Name;
            } else if (c != u'\n') {
                value += c;
            }
            break;
        }
        ++i;
    }
    // Blocks left open are kept with what they hold, but an entry cut off before its ";" or
    // closing quote is not stored.
    while (open.size() > 1)
        closeLevel();
    return open.front().block;
}

Variant clsConfiguration::ReadSetting(const QString& setting, const Variant& defaultValue, bool reference) const
{
    if (!root_->Exists(setting))
        return defaultValue;
    // The copy lets a caller change the block without touching the tree; with reference true, such
    // changes go straight into it.
    const Variant v = root_->Item(setting);
    if (v.isDictionary() && !reference)
        return copyTree(*v.dictionary());
    return v;
}

std::shared_ptr<Dictionary> clsConfiguration::Root(bool reference) const
{
    return reference ? root_ : copyTree(*root_);
}

void clsConfiguration::SaveConfiguration(const QString& fileName, const QString& newLine, bool whitespace) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw fileAccessError(fileName);
    // The result of write is not needed here: QSaveFile remembers a write error, and commit then
    // fails.
    file.write(Text(newLine, whitespace).toUtf8());
    if (!file.commit())
        throw fileAccessError(fileName);
}

void clsConfiguration::WriteSetting(const QString& setting, const Variant& value, bool reference)
{
    if (value.isDictionary() && !reference && root_->Exists(setting))
        root_->setItem(setting, copyTree(*value.dictionary()));
    else
        root_->setItem(setting, value);
}

QString clsConfiguration::Text(const QString& newLine, bool whitespace) const
{
    return writeBlock(*root_, 0, newLine, whitespace);
}

std::shared_ptr<Dictionary> clsConfiguration::copyTree(const Dictionary& block)
{
    auto copy = Dictionary::create();
    // Recurses into every nested block, so a block must not contain itself or one of its
    // ancestors; the recursion would not end.
    for (const auto& [key, value] : block.entries())
        copy->Add(key, value.isDictionary() ? Variant(copyTree(*value.dictionary())) : value);
    return copy;
}

QString clsConfiguration::escapeText(QString text)
{
    // Backslashes must be doubled first. Done later, this step would also double those added for
    // the other escapes, and a line feed would read back as a backslash and an "n".
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    text.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    text.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    text.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return text;
}

QString clsConfiguration::writeBlock(const Dictionary& block, int depth, const QString& newLine, bool whitespace)
{
    // Indentation is for the reader's eye only, since loading removes tabs. The marks ";", "{" and
    // "}" carry the structure, so newLine may even be empty.
    const QString indent = whitespace ? QString(depth, u'\t') : QString();
    const QString gap = whitespace ? QStringLiteral(" ") : QString();
    QString out;
    for (const auto& [name, value] : block.entries()) {
        if (value.isDictionary()) {
            if (whitespace)
                out += indent + newLine;
            out += indent + name + newLine + indent + u'{' + newLine;
            out += writeBlock(*value.dictionary(), depth + 1, newLine, whitespace);
            out += indent + u'}' + newLine;
            if (whitespace)
                out += indent + newLine;
        } else if (value.type() == Variant::Type::Boolean) {
            // Booleans read back as the integers -1 and 0, not as booleans.
            out += indent + name + gap + u'=' + gap + (value.toBool() ? QStringLiteral("-1") : QStringLiteral("0")) + u';' + newLine;
        } else if (value.isNumber()) {
            out += indent + name + gap + u'=' + gap + numberEntryText(value) + u';' + newLine;
        } else {
            out += indent + name + gap + u'=' + gap + u'"' + escapeText(value.toText()) + u'"' + u';' + newLine;
        }
    }
    return out;
}
