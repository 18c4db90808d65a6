#pragma once
#include <QString>

// The start-up routines of modUtil.
namespace modUtil {
// Takes the application mutex, named after the application title, in the folder given (empty: the
// platform's own place). Whether another copy holds it is not looked at: a second copy starts and
// runs normally.
void createAppMutex(const QString& folder);
void releaseAppMutex();
// The toolkit registers its controls itself; there is nothing to initialise. Always true.
bool initCommonControls();
}
