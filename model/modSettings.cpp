#include "model/modSettings.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"

namespace {

// The stored value converted by convert; the converted default when it does not convert.
template <class F> auto readAs(const QString& key, const Variant& defaultValue, F convert)
{
    const Variant stored = configuration->ReadSetting(key, defaultValue);
    try {
        if (!stored.isDictionary())
            return convert(stored);
    } catch (const clsError&) {
    }
    modSettings::logInvalid(key);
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
int32_t readLong(const QString& key, const Variant& defaultValue) { return readAs(key, defaultValue, CLng); }
uint8_t readByte(const QString& key, const Variant& defaultValue) { return readAs(key, defaultValue, CByte); }
float readSingle(const QString& key, const Variant& defaultValue) { return readAs(key, defaultValue, CSng); }

} // namespace modSettings
