#include "render/clsGDIFont.h"
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QSet>

namespace {

// The face name field of the platform's font description: 32 single-byte characters, the last
// one the place of the terminating zero.
constexpr int faceFieldSize = 32;

QString faceName(const QString& name)
{
    if (name.size() > faceFieldSize)
        throw runTimeError(vbErrors::subscriptOutOfRange);
    QString face;
    for (QChar c : name) {
        const char16_t low = c.unicode() & 0xFF;
        if (low == 0 || face.size() == faceFieldSize - 1)
            break;
        face.append(QChar(low));
    }
    return face;
}

uint16_t bigEndianWord(const QByteArray& table, int offset)
{
    return static_cast<uint16_t>((uint8_t(table[offset]) << 8) | uint8_t(table[offset + 1]));
}

// A face that the system has not got is replaced by fontconfig's choice; each is logged once.
void logSubstitute(const QFont& font, const QString& face)
{
    static QSet<QString> logged;
    const QString used = QFontInfo(font).family();
    if (used.compare(face, Qt::CaseInsensitive) == 0 || logged.contains(face))
        return;
    logged.insert(face);
    debugLine(clsDebug::GDI, QStringLiteral("Font ") + face + QStringLiteral(" is not installed, using ") + used);
}

} // namespace

const gdiDrawing::platformFont* clsGDIFont::Handle()
{
    if (rebuild_)
        updateFont();
    return handle_ ? &*handle_ : nullptr;
}

void clsGDIFont::setName(const QString& value) { name_ = value; rebuild_ = true; }
void clsGDIFont::setSize(int32_t value) { size_ = value; rebuild_ = true; }
void clsGDIFont::setWeight(int32_t value) { weight_ = value; rebuild_ = true; }
void clsGDIFont::setItalic(bool value) { italic_ = value; rebuild_ = true; }
void clsGDIFont::setUnderlined(bool value) { underlined_ = value; rebuild_ = true; }
void clsGDIFont::setQuality(int32_t value) { quality_ = value; rebuild_ = true; }

// The size is a cell height (ascent plus descent); the face is scaled so that its own cell,
// winAscent + winDescent of its OS/2 table against unitsPerEm, is that high at a whole em size.
void clsGDIFont::updateFont()
{
    const QString face = faceName(name_);
    const int quality = CByte(Variant(quality_));
    const int32_t cell = std::max(size_, int32_t(1));

    QFont font(face);
    font.setPixelSize(cell);
    font.setWeight(weight_ == 0 ? QFont::Normal : static_cast<QFont::Weight>(std::clamp(weight_, 1, 1000)));
    font.setItalic(italic_);
    font.setUnderline(underlined_);
    font.setKerning(false);
    font.setStyleStrategy(quality == 3 ? QFont::NoAntialias : QFont::PreferAntialias);

    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    double ascent = 0, descent = 0, unitsPerEm = 0;
    if (os2.size() >= 78 && head.size() >= 20) {
        ascent = bigEndianWord(os2, 74);
        descent = bigEndianWord(os2, 76);
        unitsPerEm = bigEndianWord(head, 18);
    } else {
        const QFontMetricsF metrics(font);
        ascent = metrics.ascent();
        descent = metrics.descent();
        unitsPerEm = cell;
    }
    if (ascent + descent <= 0 || unitsPerEm <= 0) {
        ascent = cell;
        descent = 0;
        unitsPerEm = cell;
    }
    font.setPixelSize(std::max(1, static_cast<int>(nearest(cell * unitsPerEm / (ascent + descent)))));
    logSubstitute(font, face);

    handle_ = gdiDrawing::platformFont{font, cell, static_cast<int32_t>(nearest(cell * ascent / (ascent + descent)))};
    rebuild_ = false;
}
