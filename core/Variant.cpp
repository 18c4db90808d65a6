/*
 * Reads the stored value back as the type a caller asks for. Values already in a suitable form are
 * taken straight from the variant, and the rest goes to the conversion functions of modConvert.
 * The type tests rely on Type listing its names in the same order as the alternatives of value_.
 */
#include "core/Variant.h"
#include "core/Dictionary.h"
#include "core/modConvert.h"

// A Boolean does not count as a number, nor does text that holds digits.
bool Variant::isNumber() const
{
    switch (type()) {
    case Type::Byte: case Type::Integer: case Type::Long: case Type::Single: case Type::Double: return true;
    default: return false;
    }
}

std::shared_ptr<Dictionary> Variant::dictionary() const
{
    // get_if gives null for another alternative, where std::get would throw.
    const auto* d = std::get_if<std::shared_ptr<Dictionary>>(&value_);
    return d ? *d : nullptr;
}

std::shared_ptr<clsObject> Variant::object() const
{
    const auto* o = std::get_if<std::shared_ptr<clsObject>>(&value_);
    return o ? *o : nullptr;
}

int32_t Variant::toLong() const { return CLng(*this); }
int16_t Variant::toInteger() const { return CInt(*this); }
float Variant::toSingle() const { return CSng(*this); }

double Variant::toDouble() const
{
    switch (type()) {
    // True converts to -1, not 1.
    case Type::Boolean: return std::get<bool>(value_) ? -1 : 0;
    case Type::Byte: return std::get<uint8_t>(value_);
    case Type::Integer: return std::get<int16_t>(value_);
    case Type::Long: return std::get<int32_t>(value_);
    case Type::Single: return std::get<float>(value_);
    case Type::Double: return std::get<double>(value_);
    default: return CDbl(*this);
    }
}

bool Variant::toBool() const
{
    // A stored Boolean is returned directly; CBool handles the other types.
    if (const auto* b = std::get_if<bool>(&value_))
        return *b;
    return CBool(*this);
}

QString Variant::toText() const
{
    switch (type()) {
    case Type::Empty: return QString();
    case Type::Boolean: return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Byte: return QString::number(std::get<uint8_t>(value_));
    case Type::Integer: return QString::number(std::get<int16_t>(value_));
    case Type::Long: return QString::number(std::get<int32_t>(value_));
    case Type::Single: return numberText(std::get<float>(value_));
    case Type::Double: return numberText(std::get<double>(value_));
    case Type::Text: return std::get<QString>(value_);
    // Dictionaries and objects have no text form and give a null string.
    default: return QString();
    }
}
