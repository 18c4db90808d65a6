#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Bytes to text and back for a Windows code-page number. 0 (the system code page) and 65001 are
// UTF-8; 1200 and 1201 are UTF-16 LE and BE; the single- and multi-byte Windows, DOS and ISO code
// pages go through iconv. A byte-order mark is text like any other (U+FEFF). Bytes that do not decode become U+FFFD and characters that do not encode become
// "?", as the system conversions do; an unknown code page gives no result.
namespace codePage {
constexpr int systemCodePage = 0;
constexpr int utf8 = 65001;

bool isKnown(int codePage);
std::optional<QString> decode(const QByteArray& bytes, int codePage);
std::optional<QByteArray> encode(const QString& text, int codePage);
}
