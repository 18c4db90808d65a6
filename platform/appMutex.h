#pragma once
#include <QString>

// A named lock held by one running copy of the program: a file lock, which the system drops when
// the program ends in any way, in the folder given (the program's chosen data folder), else in the
// user's own runtime folder ($XDG_RUNTIME_DIR), else in the user's data folder ($XDG_DATA_HOME or
// ~/.local/share; not created for it).
namespace appMutex {
// The lock file of that name.
QString lockPath(const QString& name, const QString& folder = QString());
// True when this copy now holds the lock; false when another copy holds it or it cannot be made
// (a link in its place counts as cannot).
bool acquire(const QString& name, const QString& folder = QString());
// Lets the lock go; a lock file this copy held is removed with it.
void release();
}
