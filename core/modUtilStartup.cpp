/*
 * Forwards the mutex calls to appMutex, keeping no handle or result of its own.
 */
#include "core/modUtilStartup.h"
#include "core/clsError.h"
#include "platform/appMutex.h"

namespace modUtil {

void createAppMutex(const QString& folder) { appMutex::acquire(appProjectName, folder); }

void releaseAppMutex() { appMutex::release(); }

bool initCommonControls() { return true; }

} // namespace modUtil
