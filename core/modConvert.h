#pragma once
#include "core/Variant.h"
#include <QString>
#include <cstdint>

// The run time's conversions that the program relies on. A text that is not a number raises the
// type-mismatch error (13); a value outside the target type raises overflow (6). Number texts take
// "." or "," as the decimal mark, blanks around them, an exponent and the &H / &O prefixes.

// Rounds half to even in the default rounding mode: nearest(22.5) is 22, nearest(23.5) is 24.
double nearest(double x);

int32_t CLng(const Variant& v);
// As CLng, but a value beyond the 32-bit range gives the range's nearer bound instead of overflow.
int32_t CLngBounded(const Variant& v);
// The run time's 32-bit arithmetic on a computed value: CLng of it, so a result beyond 32 bits
// raises overflow (6).
int32_t toLong(double value);
int16_t CInt(const Variant& v);
uint8_t CByte(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
bool CBool(const Variant& v);
QString CStr(const Variant& v);

// Reads the number at the start of a text (point as decimal mark, blanks, tabs and line feeds
// skipped, stops at the first character that cannot belong to it); 0 when there is none.
double Val(const QString& text);
bool IsNumeric(const Variant& v);

// Number texts that must read the same everywhere (tool command lines, generated XML, settings):
// always a point, no grouping, whole values without a decimal mark.
QString numberText(double value);
QString numberText(float value);
// A number as the user reads it in the windows and the logs: as numberText, with the user locale's
// decimal mark.
QString localNumberText(double value);
QString localNumberText(float value);
