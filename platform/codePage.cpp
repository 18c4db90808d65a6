#include "platform/codePage.h"
#include <cerrno>
#include <iconv.h>

namespace {

// The iconv name of a Windows code page, or null when we have no converter for it.
const char* iconvName(int cp)
{
    switch (cp) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28595: return "ISO-8859-5";
    case 28597: return "ISO-8859-7";
    case 28599: return "ISO-8859-9";
    case 28605: return "ISO-8859-15";
    default: return nullptr;
    }
}

bool isUtf8(int cp) { return cp == codePage::systemCodePage || cp == codePage::utf8; }

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; on a sequence that does not convert, skips `skip` input bytes and writes
    // `replacement` instead.
    QByteArray run(const QByteArray& in, size_t skip, const QByteArray& replacement)
    {
        QByteArray out;
        char buffer[4096];
        char* src = const_cast<char*>(in.constData());
        size_t left = static_cast<size_t>(in.size());
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, dst - buffer);
            if (r != static_cast<size_t>(-1) || errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut off at the end)
            const size_t n = std::min(skip, left);
            src += n;
            left -= n;
            out.append(replacement);
        }
        char* dst = buffer;
        size_t room = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buffer, dst - buffer);
        return out;
    }

private:
    iconv_t cd_;
};

} // namespace

namespace codePage {

bool isKnown(int cp) { return isUtf8(cp) || iconvName(cp) != nullptr; }

std::optional<QString> decode(const QByteArray& bytes, int cp)
{
    if (isUtf8(cp))
        return QString::fromUtf8(bytes);
    const char* name = iconvName(cp);
    if (!name)
        return std::nullopt;
    Converter conv("UTF-16LE", name);
    if (!conv.ok())
        return std::nullopt;
    const QByteArray replacement("\xFD\xFF", 2); // U+FFFD, little-endian
    const QByteArray wide = conv.run(bytes, 1, replacement);
    return QString(reinterpret_cast<const QChar*>(wide.constData()), wide.size() / 2);
}

std::optional<QByteArray> encode(const QString& text, int cp)
{
    if (isUtf8(cp))
        return text.toUtf8();
    const char* name = iconvName(cp);
    if (!name)
        return std::nullopt;
    Converter conv(name, "UTF-16LE");
    if (!conv.ok())
        return std::nullopt;
    const QByteArray wide(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return conv.run(wide, 2, QByteArray("?"));
}

} // namespace codePage
