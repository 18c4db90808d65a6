/*
 * Turns Variants and texts into numbers and numbers back into text. The conversions to numeric
 * types and to Boolean meet in toNumber, which passes texts to parseNumber and from there, unless
 * they carry an & prefix, to parseDecimal. The whole-number conversions then round with nearest
 * before they check the range. Val takes its own path: it gathers the longest usable start of a
 * text and gives that to parseDecimal, so trailing letters do not raise an error there. No state
 * is kept between calls.
 */
#include "core/modConvert.h"
#include "core/clsError.h"
#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Being noreturn lets toNumber dereference its optional right after the check, and keeps its
// Object case from running on into the default.
[[noreturn]] void typeMismatch() { throw runTimeError(vbErrors::typeMismatch); }
[[noreturn]] void overflow() { throw runTimeError(vbErrors::overflow); }

// A line feed is not blank here: CLng of "12\n" is a type mismatch, while Val, which skips line
// feeds itself, reads 12.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A decimal number with "." or "," as its mark and an optional exponent; nothing else (no "inf",
// no "nan", no hexadecimal).
std::optional<double> parseDecimal(QString text)
{
    // "1,5" becomes "1.5". Grouping is not understood: "1,234.5" becomes "1.234.5", where
    // from_chars stops at the second point and the text is refused.
    text.replace(u',', u'.');
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u'e' && c != u'E' && c != u'+' && c != u'-')
            return std::nullopt;
    QByteArray bytes = text.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    bool negative = false;
    // from_chars takes a leading minus but no plus, so the sign is removed by hand. The check
    // after it refuses a second sign, since "+-5" would otherwise pass as -5.
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    if (first == last || *first == '+' || *first == '-')
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text has to be used up: "1e" stops after the 1 and fails. A value outside the
    // double range, such as "1e999", fails as well.
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> parseNumber(const QString& raw)
{
    qsizetype from = 0, to = raw.size();
    while (from < to && isBlank(raw[from]))
        ++from;
    while (to > from && isBlank(raw[to - 1]))
        --to;
    const QString text = raw.mid(from, to - from);
    if (text.isEmpty())
        return std::nullopt;
    // A bare "&H" has no digits, skips this branch and is refused by parseDecimal because of the
    // "&". With digits, &H7FFFFFFF is 2147483647 and &HFFFFFFFF is -1; a value above 32 bits is
    // not a number.
    if (text.startsWith(u'&') && text.size() > 2) {
        const QChar kind = text[1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base == 0)
            return std::nullopt;
        bool ok = false;
        const qulonglong v = text.mid(2).toULongLong(&ok, base);
        if (!ok || v > 0xFFFFFFFFull)
            return std::nullopt;
        // Like the run time, &H literals of up to 8 digits are 32-bit two's complement values.
        return v > 0x7FFFFFFFull && v <= 0xFFFFFFFFull ? static_cast<double>(static_cast<int32_t>(v)) : static_cast<double>(v);
    }
    return parseDecimal(text);
}

double toNumber(const Variant& v)
{
    switch (v.type()) {
    case Variant::Type::Empty: return 0;
    case Variant::Type::Boolean: return v.toBool() ? -1 : 0;
    case Variant::Type::Text: {
        // The two words are compared untrimmed, so " true" with a blank goes on to parseNumber and
        // ends as a type mismatch.
        const QString t = v.toText();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0)
            return -1;
        if (t.compare(u"false", Qt::CaseInsensitive) == 0)
            return 0;
        const auto n = parseNumber(t);
        if (!n)
            typeMismatch();
        return *n;
    }
    case Variant::Type::Dictionary:
    case Variant::Type::Object: typeMismatch();
    default: return v.toDouble();
    }
}

template <class T> T toWhole(const Variant& v)
{
    // Rounding comes before the range check: for int16_t 32767.4 becomes 32767 and fits, but
    // 32767.5 rounds to the even 32768 and overflows. The check is written negated so that a NaN,
    // for which both comparisons are false, overflows too instead of reaching the cast.
    const double r = nearest(toNumber(v));
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max()))
        overflow();
    return static_cast<T>(r);
}

} // namespace

double nearest(double x) { return std::nearbyint(x); }

int32_t CLng(const Variant& v) { return toWhole<int32_t>(v); }

int32_t toLong(double value) { return CLng(Variant(value)); }

int32_t CLngBounded(const Variant& v)
{
    const double d = nearest(toNumber(v));
    if (d >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (d <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}
int16_t CInt(const Variant& v) { return toWhole<int16_t>(v); }
uint8_t CByte(const Variant& v) { return toWhole<uint8_t>(v); }

float CSng(const Variant& v)
{
    const double d = toNumber(v);
    // Only a finite value can overflow here; an infinity or a NaN passes through to the float.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        overflow();
    return static_cast<float>(d);
}

double CDbl(const Variant& v) { return toNumber(v); }
bool CBool(const Variant& v) { return toNumber(v) != 0; }
QString CStr(const Variant& v) { return v.toText(); }

double Val(const QString& text)
{
    QString digits;
    bool seenPoint = false, seenExponent = false;
    for (const QChar c : text) {
        if (isBlank(c) || c == u'\n')
            continue;
        const bool sign = (c == u'+' || c == u'-');
        // A sign counts only at the start or straight after the exponent mark, so "1-2" gives 1.
        // The mark is stored as a capital E whichever case was read, which is why one endsWith
        // test is enough.
        if (sign && (digits.isEmpty() || digits.endsWith(u'E'))) {
            digits += c;
        } else if (c >= u'0' && c <= u'9') {
            // Skipped blanks join digits: "1 2" gives 12.
            digits += c;
        } else if (c == u'.' && !seenPoint && !seenExponent) {
            seenPoint = true;
            digits += c;
        } else if ((c == u'e' || c == u'E') && !seenExponent && !digits.isEmpty()) {
            seenExponent = true;
            digits += u'E';
        } else {
            break;
        }
    }
    // Drop a trailing part that does not complete a number ("1e", "-", "2e+").
    while (digits.endsWith(u'E') || digits.endsWith(u'+') || digits.endsWith(u'-'))
        digits.chop(1);
    if (const auto n = parseDecimal(digits))
        return *n;
    // What is left fails only when it has no digit (0) or lies outside the double range: too large
    // overflows, as in the run time, too small is 0.
    if (std::isinf(digits.toDouble()))
        overflow();
    return 0;
}

bool IsNumeric(const Variant& v)
{
    switch (v.type()) {
    case Variant::Type::Empty: return true;
    // The words "true" and "false" are not numeric here, although toNumber converts them.
    case Variant::Type::Text: return parseNumber(v.toText()).has_value();
    case Variant::Type::Dictionary:
    case Variant::Type::Object: return false;
    default: return true;
    }
}

QString numberText(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1e+15 upwards
    // the 'g' format switches to an exponent.
    return QString::number(value, 'g', 15);
}

QString numberText(float value)
{
    // The widened value of 0.1f is about 0.10000000149; seven digits bring it back to "0.1".
    return QString::number(static_cast<double>(value), 'g', 7);
}

QString localNumberText(double value)
{
    return numberText(value).replace(u'.', QLocale().decimalPoint());
}

QString localNumberText(float value)
{
    return numberText(value).replace(u'.', QLocale().decimalPoint());
}
