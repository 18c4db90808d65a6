#pragma once
#include <QString>
#include <bitset>

// Facts about the machine and the user's folders. Folders come without a trailing "/" and are the
// empty text when the system cannot tell.
namespace systemInfo {

// The XDG documents folder, or the home folder when that does not exist.
QString documentsFolder();
// $XDG_DATA_HOME, else ~/.local/share: where per-user program data lives.
QString dataFolder();
// $TMPDIR, else /tmp.
QString temporaryFolder();
// The XDG desktop folder, or the home folder when that does not exist.
QString desktopFolder();

// The distribution's pretty name ("Debian GNU/Linux 12 (bookworm)") and the kernel release.
QString systemName();
QString kernelRelease();

// What /proc/cpuinfo says about the first processor.
struct processorFacts {
    QString brand;          // its "model name"; empty when the file gives none
    bool hasMMX = false;
    bool has3DNow = false;
};
processorFacts readProcessorFacts();
processorFacts parseProcessorFacts(const QString& cpuInfoText);

// The CPUs a process may run on, one bit per CPU number.
using cpuMask = std::bitset<1024>;
// The process's affinity mask; empty when it cannot be read.
cpuMask affinityMask();
// The number of CPUs 0 to 30 in the mask: CPUs from 31 on are not counted.
int cpuCountOfMask(const cpuMask& mask);
// cpuCountOfMask of affinityMask(); 0 when the mask cannot be read.
int affinityCpuCount();

} // namespace systemInfo
