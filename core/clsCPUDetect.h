#pragma once
#include <QString>
#include <cstdint>
#include <memory>

// The processor facts that the logs show and the logical CPU count that sizes the tools' threads.
class clsCPUDetect {
public:
    // CPUs 0 to 30 that the process may run on; 0 when the system cannot tell.
    int32_t getLogicalCPUCount() const;
    bool hasMMX() const;
    bool has3DNOW() const;
    QString getProcessorBrandString() const;
};

extern std::unique_ptr<clsCPUDetect> cpuInfo;
