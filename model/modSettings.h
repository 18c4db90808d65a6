#pragma once
#include "core/Variant.h"
#include <QString>
#include <cstdint>

// Settings of the model read with the type of the field they fill. A stored value that does not
// convert (a text where a number belongs, a switch outside 0 to 255, a block) gives the default and
// the main log says so: one damaged line of vorlan.cfg must not keep the program from starting.
namespace modSettings {

QString readText(const QString& key, const Variant& defaultValue);
int32_t readLong(const QString& key, const Variant& defaultValue);
uint8_t readByte(const QString& key, const Variant& defaultValue);
float readSingle(const QString& key, const Variant& defaultValue);
// The main log's line for a stored setting that gives way to its default (the project file's
// settings say it the same way).
void logInvalid(const QString& key);

}
