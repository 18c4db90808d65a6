#pragma once
#include "render/gdiDrawing.h"
#include <QString>
#include <cstdint>
#include <optional>

// A font described by its face, cell height and style; the platform font is built from the fields
// on demand, at the first Handle read after any change.
class clsGDIFont {
public:
    // The built font. Raises 9 for a face name of 33 characters or more and 6 for a Quality outside
    // 0 to 255.
    const gdiDrawing::platformFont* Handle();

    const QString& Name() const { return name_; }
    void setName(const QString& value);
    // The character cell height in pixels, as the platform takes a positive font height.
    int32_t Size() const { return size_; }
    void setSize(int32_t value);
    // 700 bold; 0 the default weight.
    int32_t Weight() const { return weight_; }
    void setWeight(int32_t value);
    bool Italic() const { return italic_; }
    void setItalic(bool value);
    bool Underlined() const { return underlined_; }
    void setUnderlined(bool value);
    // 4 antialiased, 3 not antialiased.
    int32_t Quality() const { return quality_; }
    void setQuality(int32_t value);

private:
    void updateFont();

    QString name_ = QStringLiteral("Arial");
    int32_t size_ = 16;
    int32_t weight_ = 0;
    bool italic_ = false;
    bool underlined_ = false;
    int32_t quality_ = 4;
    bool rebuild_ = true;
    std::optional<gdiDrawing::platformFont> handle_;
};
