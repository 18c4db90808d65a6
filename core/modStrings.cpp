/*
 * Turns numbers and times into text and back, and cleans or escapes short texts. The two time
 * formatters share takeOff, which splits seconds into hours, minutes and rest, and pad their
 * fields through padLeft. The parsers answer a text of the wrong shape with a fixed value, while
 * number conversion may still raise an error.
 */
#include "core/modStrings.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

// Takes whole units off rest while it holds at least one, and returns how many came off. A double
// holds every single-precision value and these differences exactly, so this is the same as taking
// one unit off at a time, without a loop that a huge value would never finish.
double takeOff(double& rest, double unit)
{
    // Written as a negation so that NaN also returns 0 here; a negative rest is left untouched
    // too.
    if (!(rest >= unit))
        return 0;
    // With rest 3725 and unit 3600, count is 1 and rest becomes 125, ready for the next smaller
    // unit.
    const double count = std::floor(rest / unit);
    rest -= count * unit;
    return count;
}

// A whole count as decimal digits ("-0" reads "0").
QString wholeText(double count) { return QString::number(count + 0.0, 'f', 0); }

QString twoDigits(double count) { return modStrings::padLeft(wholeText(count), u'0', 2); }

} // namespace

namespace modStrings {

float parseRatio(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return 0;
    // Both sides are rounded before the division, so "16:9" gives 16 / 9 in single precision, the
    // very value aspectName compares with.
    const float a = CSng(nearest(Val(text.left(colon))));
    const float b = CSng(nearest(Val(text.mid(colon + 1))));
    return b == 0 ? 0 : a / b;
}

void stringToBytes(const QString& text, QByteArray& bytes)
{
    // Checked before the loop so that a short buffer is left unchanged. A longer one keeps its
    // bytes after the text.
    if (bytes.size() < text.size())
        throw runTimeError(vbErrors::subscriptOutOfRange);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<char>(text[i].unicode() & 0xFF);
}

QString stripNulls(const QString& text)
{
    // Only the end is cut; a NUL between other characters stays.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QChar(u'\0'))
        --end;
    return text.left(end);
}

float parseTimeCode(const QString& text)
{
    if (text == u"N/A" || !text.contains(u'.') || text.size() < 10)
        return -1;
    const QStringList parts = text.split(u':');
    // The shape is settled before any conversion, so a malformed text gives -1 and only a
    // well-shaped one can raise.
    if (parts.size() < 3 || parts[0].size() < 2 || parts[1].size() < 2 || !parts[2].contains(u'.'))
        return -1;
    // 64 bits keep the product from overflowing before the range check below.
    const int64_t hours = CLng(parts[0]);
    const int64_t minutes = CLng(parts[1]);
    const int32_t seconds = CLng(parts[2].left(2));
    // Skips two digits of seconds and the point. "01:02:03.45" gives 3720, then 3723, then
    // 3723.45; the digits count as hundredths, so two are expected.
    const int32_t hundredths = CLng(parts[2].mid(3));
    const int64_t wholeMinutes = hours * 3600 + minutes * 60;
    if (wholeMinutes < std::numeric_limits<int32_t>::min() || wholeMinutes > std::numeric_limits<int32_t>::max())
        throw runTimeError(vbErrors::overflow);
    float result = static_cast<float>(wholeMinutes);
    result = static_cast<float>(result + static_cast<float>(seconds));
    return static_cast<float>(result + hundredths * 0.01);
}

QString aspectName(float ratio)
{
    // Exact comparison works because both sides are the same single-precision quotient; a ratio
    // typed as 1.78 falls through to the general form.
    if (ratio == 16.0f / 9.0f)
        return QStringLiteral("Widescreen (16:9)");
    if (ratio == 4.0f / 3.0f)
        return QStringLiteral("Normal (4:3)");
    if (ratio == 2.21f)
        return QStringLiteral("Panavision (2.21:1)");
    // Scaling by 100 first rounds to two decimals: 1.85 becomes 185, then 1.85 again.
    return localNumberText(nearest(static_cast<double>(ratio) * 100) / 100) + QStringLiteral(":1");
}

bool hasNonAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 128)
            return true;
    return false;
}

QString escapeXML(const QString& text)
{
    QString out = text;
    // Must come first, or the "&" of the entities added below would be escaped again and "<" would
    // end as "&amp;lt;".
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

QString versionText(int major, int minor, int revision)
{
    // mid past the end gives an empty text, so minor 100 reads "1.0.0" and minor 5 reads "5..".
    const QString digits = QString::number(minor);
    return QString::number(major) + u'.' + digits.mid(0, 1) + u'.' + digits.mid(1, 1) + u'.' + digits.mid(2, 1)
        + QStringLiteral(" build ") + QString::number(revision);
}

QString durationText(float seconds)
{
    // 3725.9 leaves 1 hour, 2 minutes and 5.9 seconds, shown as "1:02:05 hours". The largest unit
    // is not padded, the ones after it are.
    double rest = seconds;
    const double hours = takeOff(rest, 3600);
    const double minutes = takeOff(rest, 60);
    const double whole = std::trunc(rest);
    if (hours >= 1)
        return wholeText(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(whole) + QStringLiteral(" hours");
    if (minutes >= 1)
        return wholeText(minutes) + u':' + twoDigits(whole) + QStringLiteral(" minutes");
    return wholeText(whole) + QStringLiteral(" seconds");
}

QString timeCodeText(float seconds)
{
    double rest = seconds;
    const double hours = takeOff(rest, 3600);
    const double minutes = takeOff(rest, 60);
    const double whole = takeOff(rest, 1);
    // What is left is below one second for a positive time, so the result fits three digits: 1.5
    // ends as "00:00:01.500".
    const double milliseconds = std::trunc(static_cast<float>(rest) * 1000.0f);
    return twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(whole) + u'.'
        + padLeft(wholeText(milliseconds), u'0', 3);
}

QString padLeft(const QString& text, QChar pad, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), pad) + text;
}

QString padRight(const QString& text, QChar pad, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), pad);
}

QString trimBlanks(const QString& text)
{
    // The test from < to keeps both loops inside the text; one of blanks alone comes back empty.
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace modStrings
