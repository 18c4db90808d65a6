#pragma once

// The system actions of an encoding run: keeping the computer awake while it runs, and the end
// actions a user may choose for it. Start-up installs the system's own; tests install recording
// fakes, so no test ever powers the machine off. With nothing installed every call does nothing.
class iPowerActions {
public:
    virtual ~iPowerActions() = default;
    // On: the computer neither sleeps nor idles into stand-by until this is called with false.
    virtual void keepAwake(bool on) = 0;
    // Each starts the action and returns at once; its result is not reported.
    virtual void powerOff() = 0;
    virtual void reboot() = 0;
    virtual void standBy() = 0;
};

namespace modPower {
void install(iPowerActions* actions);
// The actions of this system (an inhibitor lock held by a child, systemctl for the end actions).
iPowerActions& systemActions();

void keepAwake(bool on);
void powerOff();
void reboot();
void standBy();
}
