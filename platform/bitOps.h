#pragma once
#include <cstdint>

// Small bit and byte helpers of the program's support library, used on colour values
// (0x00BBGGRR), drive masks and big-endian fields.
constexpr int32_t getRed(int32_t color) { return color & 0xFF; }
constexpr int32_t getGreen(int32_t color) { return (color >> 8) & 0xFF; }
constexpr int32_t getBlue(int32_t color) { return (color >> 16) & 0xFF; }

// Nonzero exactly when bit `bit` (0 the lowest) of value is set; bits outside 0 to 31 read as clear.
constexpr int32_t getBit(int32_t value, int32_t bit)
{
    return bit >= 0 && bit < 32 && ((static_cast<uint32_t>(value) >> bit) & 1u) ? 1 : 0;
}

// The two bytes of a 16-bit value swapped.
constexpr int16_t reverseInteger(int16_t value)
{
    const auto v = static_cast<uint16_t>(value);
    return static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
}

// The four bytes of a 32-bit value in reverse order.
constexpr int32_t reverseLong(int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    return static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}
