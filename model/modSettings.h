#pragma once
#include "core/Variant.h"
#include <QString>
#include <cstdint>
#include <limits>
#include <type_traits>

// The whole numbers a bounded setting allows (a list position, a size); every number by default.
struct settingRange {
    int32_t lowest = std::numeric_limits<int32_t>::min();
    int32_t highest = std::numeric_limits<int32_t>::max();
    bool holds(int32_t value) const { return value >= lowest && value <= highest; }
};

// Settings of the model read with the type of the field they fill. A stored value that does not
// convert (a text where a number belongs, a switch outside 0 to 255, a block) or lies outside its
// range gives the default and the main log says so: one damaged line of vorlan.cfg must not keep
// the program from starting.
namespace modSettings {

QString readText(const QString& key, const Variant& defaultValue);
int32_t readLong(const QString& key, const Variant& defaultValue, settingRange range = {});
uint8_t readByte(const QString& key, const Variant& defaultValue, settingRange range = {});
float readSingle(const QString& key, const Variant& defaultValue);
// The setting read with the function of the field's type; the range bounds whole numbers only.
template <class T> T read(const QString& key, const Variant& defaultValue, settingRange range = {})
{
    if constexpr (std::is_same_v<T, QString>)
        return readText(key, defaultValue);
    else if constexpr (std::is_same_v<T, float>)
        return readSingle(key, defaultValue);
    else if constexpr (std::is_same_v<T, int32_t>)
        return readLong(key, defaultValue, range);
    else
        return readByte(key, defaultValue, range);
}
// The main log's line for a stored setting that gives way to its default (the project file's
// settings say it the same way).
void logInvalid(const QString& key);

}
