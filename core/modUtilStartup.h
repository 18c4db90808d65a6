#pragma once

// The start-up routines of modUtil.
namespace modUtil {
// Takes the application mutex, named after the application title. Whether another copy holds it is
// not looked at: a second copy starts and runs normally.
void createAppMutex();
void releaseAppMutex();
// The toolkit registers its controls itself; there is nothing to initialise. Always true.
bool initCommonControls();
}
