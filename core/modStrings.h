#pragma once
#include "core/appInfo.h"
#include <QByteArray>
#include <QString>

// The program's text routines: number and time formats shown to the user or written for the
// outside tools, escaping for XML, and small text utilities.
namespace modStrings {

// a / b of a text "a:b", each read with a point as decimal mark and rounded to a whole number
// (halves to even); 0 without ":" or when b rounds to 0.
float parseRatio(const QString& text);

// Byte i of bytes takes the low byte of the UTF-16 code of character i; bytes must already hold at
// least as many bytes as text has characters, else error 9 (and nothing is written).
void stringToBytes(const QString& text, QByteArray& bytes);

// The text without its trailing NUL characters.
QString stripNulls(const QString& text);

// Seconds of an "hh:mm:ss.cc" time code, or -1 for a text of another shape ("N/A", no point, under
// ten characters, fewer than three parts, a short first or second part, no point in the third).
// Parts of the right shape that are not numbers raise 13; hours too large for 32-bit seconds 6.
float parseTimeCode(const QString& text);

// "Widescreen (16:9)", "Normal (4:3)", "Panavision (2.21:1)" for those exact single-precision
// ratios, otherwise the ratio rounded to two decimals (halves to even) with the user's decimal
// mark, and ":1".
QString aspectName(float ratio);

// True when any character's UTF-16 code is 128 or more.
bool hasNonAscii(const QString& text);

// "&" as "&amp;", then the double quote as "&quot;", "<" as "&lt;" and ">" as "&gt;": file
// names on Linux may hold the angle brackets, which would break the XML written for the tools.
QString escapeXML(const QString& text);

// major "." the three digits of minor one by one (a shorter minor leaves the missing digits empty,
// the dots stay) " build " revision; by default the application's version, e.g. "1.1.0.0 build 1".
QString versionText(int major = appMajor, int minor = appMinor, int revision = appRevision);

// "h:mm:ss hours", "m:ss minutes" or "s seconds", the seconds cut towards zero.
QString durationText(float seconds);

// "hh:mm:ss.mmm" with a point before the milliseconds, which are cut towards zero.
QString timeCodeText(float seconds);

// text preceded (padLeft) or followed (padRight) by pad up to width characters; a text of width
// characters or more comes back unchanged.
QString padLeft(const QString& text, QChar pad, int width);
QString padRight(const QString& text, QChar pad, int width);

// The text without blanks at either end, as the run time's Trim: other white space stays.
QString trimBlanks(const QString& text);

} // namespace modStrings
