#pragma once
#include <QString>

// A named lock held by one running copy of the program: a file lock in the system's temporary folder,
// one per user, which the system drops when the program ends in any way.
namespace appMutex {
// True when this copy now holds the lock; false when another copy holds it or it cannot be made.
bool acquire(const QString& name);
void release();
}
