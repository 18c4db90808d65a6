#pragma once
#include <QString>

// Keeping the computer awake and the system's end actions, through the service manager's tools.
namespace power {

// Holds an inhibitor lock against sleep and idling into stand-by for as long as a child
// `systemd-inhibit ... sleep infinity` lives; "who" and "why" name the holder to the system. Where
// no login manager answers (a container), the child ends at once and nothing is held. Holding
// again while held keeps the one lock.
void holdInhibitor(const QString& who, const QString& why);
// Ends the child, which lets the lock go. Nothing happens when none is held.
void releaseInhibitor();

// Starts `systemctl poweroff`, `reboot` or `suspend` as a program of its own, not tied to this one;
// the system's answer is not awaited.
void startSystemAction(const QString& verb);

}
