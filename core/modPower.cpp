/*
 * Passes each power request of an encoding run on to one shared, replaceable set of actions.
 * install sets the pointer that the free functions test before every call, so it has to run before
 * any request can take effect.
 */
#include "core/modPower.h"
#include "core/appInfo.h"
#include "platform/power.h"

namespace modPower {
namespace {
// Not owned: nothing here deletes it, so the installed object must outlive its use.
iPowerActions* installed = nullptr;

class systemPower : public iPowerActions {
public:
    void keepAwake(bool on) override
    {
        if (on)
            power::holdInhibitor(appProjectName, QStringLiteral("Encoding a DVD"));
        else
            power::releaseInhibitor();
    }
    void powerOff() override { power::startSystemAction(QStringLiteral("poweroff")); }
    void reboot() override { power::startSystemAction(QStringLiteral("reboot")); }
    void standBy() override { power::startSystemAction(QStringLiteral("suspend")); }
};
}

void install(iPowerActions* actions) { installed = actions; }

iPowerActions& systemActions()
{
    // Built on the first call and kept until the program ends, so its address stays valid for
    // install.
    static systemPower actions;
    return actions;
}

void keepAwake(bool on)
{
    if (installed)
        installed->keepAwake(on);
}

void powerOff()
{
    if (installed)
        installed->powerOff();
}

void reboot()
{
    if (installed)
        installed->reboot();
}

void standBy()
{
    if (installed)
        installed->standBy();
}

}
