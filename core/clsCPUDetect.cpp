/*
 * Answers each query by asking systemInfo again; no result is kept here, so a caller that needs a
 * value repeatedly should hold it.
 */
#include "core/clsCPUDetect.h"
#include "platform/systemInfo.h"

std::unique_ptr<clsCPUDetect> cpuInfo;

int32_t clsCPUDetect::getLogicalCPUCount() const { return systemInfo::affinityCpuCount(); }
bool clsCPUDetect::hasMMX() const { return systemInfo::readProcessorFacts().hasMMX; }
bool clsCPUDetect::has3DNOW() const { return systemInfo::readProcessorFacts().has3DNow; }
QString clsCPUDetect::getProcessorBrandString() const { return systemInfo::readProcessorFacts().brand; }
