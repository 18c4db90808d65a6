/*
 * Hands the taking and releasing of the application mutex, named by appProjectName, to appMutex.
 */
#include "core/modUtilStartup.h"
#include "core/clsError.h"
#include "platform/appMutex.h"

namespace modUtil {

void createAppMutex() { appMutex::acquire(appProjectName); }

void releaseAppMutex() { appMutex::release(); }

bool initCommonControls() { return true; }

} // namespace modUtil
