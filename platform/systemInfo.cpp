/*
 * Gathers facts about the machine from Qt's standard paths, /proc/cpuinfo and the scheduler,
 * keeping no results between calls. Reading is kept apart from evaluating: parseProcessorFacts and
 * cpuCountOfMask work only on what they are given, while readProcessorFacts and affinityCpuCount
 * feed them the system's values.
 */
#include "platform/systemInfo.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <sched.h>

namespace {

QString folderOrHome(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QDir::cleanPath(folder);
    return QDir::cleanPath(QDir::homePath());
}

} // namespace

namespace systemInfo {

QString documentsFolder() { return folderOrHome(QStandardPaths::DocumentsLocation); }
QString desktopFolder() { return folderOrHome(QStandardPaths::DesktopLocation); }

QString dataFolder()
{
    // Unlike folderOrHome, this does not test that the folder exists, so the path returned may
    // still have to be created.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString temporaryFolder() { return QDir::cleanPath(QDir::tempPath()); }

QString systemName() { return QSysInfo::prettyProductName(); }
QString kernelRelease() { return QSysInfo::kernelVersion(); }

processorFacts readProcessorFacts()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseProcessorFacts(QString::fromUtf8(file.readAll()));
}

processorFacts parseProcessorFacts(const QString& cpuInfoText)
{
    processorFacts facts;
    bool flagsSeen = false;
    for (const QString& line : cpuInfoText.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) {
            // A blank line ends the block only once a brand or flags have been found, so leading
            // blank lines are skipped. A block with neither is passed over and the next one is
            // read.
            if (line.trimmed().isEmpty() && (flagsSeen || !facts.brand.isEmpty()))
                break; // the first processor's block has ended
            continue;
        }
        const QString name = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (name == u"model name" && facts.brand.isEmpty()) {
            facts.brand = value;
        } else if (name == u"flags" && !flagsSeen) {
            flagsSeen = true;
            const QStringList flags = value.split(u' ', Qt::SkipEmptyParts);
            // The list is searched for whole words, so a flag such as "mmxext" does not count as
            // "mmx".
            facts.hasMMX = flags.contains(QStringLiteral("mmx"));
            facts.has3DNow = flags.contains(QStringLiteral("3dnow"));
        }
    }
    return facts;
}

cpuMask affinityMask()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    cpuMask mask;
    // The call also fails when the kernel's own mask is larger than cpu_set_t; the empty mask then
    // counts as 0 CPUs.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return mask;
    for (size_t cpu = 0; cpu < mask.size() && cpu < CPU_SETSIZE; ++cpu)
        mask[cpu] = CPU_ISSET(cpu, &set);
    return mask;
}

int cpuCountOfMask(const cpuMask& mask)
{
    int count = 0;
    // With CPUs 0 to 39 allowed, the result is 31.
    for (size_t cpu = 0; cpu <= 30; ++cpu)
        if (mask[cpu])
            ++count;
    return count;
}

int affinityCpuCount() { return cpuCountOfMask(affinityMask()); }

} // namespace systemInfo
