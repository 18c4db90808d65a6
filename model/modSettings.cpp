/*
 * Reads one stored setting, converts it to the wanted type and gives way to the default, with a
 * line in the main log, when that fails. The typed readers differ only in the converter they hand
 * to one shared template, which holds the whole rule.
 */
#include "model/modSettings.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"

namespace {

// The stored value converted by convert; the converted default when it does not convert or a
// whole number falls outside the range.
template <class F> auto readAs(const QString& key, const Variant& defaultValue, F convert, settingRange range = {})
{
    const Variant stored = configuration->ReadSetting(key, defaultValue);
    try {
        if (!stored.isDictionary()) {
            const auto value = convert(stored);
            if constexpr (std::is_integral_v<decltype(value)>) {
                // Only whole numbers are tested: with a range of 0 to 4, a stored 7 converts but
                // still gives the default.
                if (range.holds(value))
                    return value;
            } else {
                return value;
            }
        }
    } catch (const clsError&) {
    }
    modSettings::logInvalid(key);
    // This runs outside the try and without a range test, so a default that does not convert
    // raises its error to the caller.
    return convert(defaultValue);
}

} // namespace

namespace modSettings {

void logInvalid(const QString& key)
{
    if (mainLog)
        mainLog->Add(QStringLiteral("Setting ") + key + QStringLiteral(" is invalid; the default is used."), 1);
}

QString readText(const QString& key, const Variant& defaultValue) { return readAs(key, defaultValue, CStr); }
int32_t readLong(const QString& key, const Variant& defaultValue, settingRange range)
{
    return readAs(key, defaultValue, CLng, range);
}
uint8_t readByte(const QString& key, const Variant& defaultValue, settingRange range)
{
    return readAs(key, defaultValue, CByte, range);
}
float readSingle(const QString& key, const Variant& defaultValue) { return readAs(key, defaultValue, CSng); }

} // namespace modSettings
