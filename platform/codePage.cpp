#include "platform/codePage.h"
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace {

// The iconv name of a Windows code page: the ones whose names differ are listed, the rest go by
// "CP" and the number, which is how iconv knows the DOS, Windows and IBM code pages.
QByteArray iconvName(int cp)
{
    switch (cp) {
    case 936: return "GBK";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 10000: return "MACINTOSH";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 20932: return "EUC-JP";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 50220: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    case 65000: return "UTF-7";
    default: return "CP" + QByteArray::number(cp);
    }
}

bool isUtf8(int cp) { return cp == codePage::systemCodePage || cp == codePage::utf8; }

class Converter {
public:
    Converter(const QByteArray& to, const QByteArray& from) : cd_(iconv_open(to.constData(), from.constData())) {}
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

bool isKnown(int cp) { return isUtf8(cp) || Converter("UTF-16LE", iconvName(cp)).ok(); }

std::optional<QString> decode(const QByteArray& bytes, int cp)
{
    if (isUtf8(cp)) {
        // A byte-order mark stays in the text as U+FEFF, as it does in every other code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return QString(utf8.decode(bytes));
    }
    Converter conv("UTF-16LE", iconvName(cp));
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
    Converter conv(iconvName(cp), "UTF-16LE");
    if (!conv.ok())
        return std::nullopt;
    const QByteArray wide(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return conv.run(wide, 2, QByteArray("?"));
}

} // namespace codePage
