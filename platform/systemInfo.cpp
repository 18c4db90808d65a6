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
            facts.hasMMX = flags.contains(QStringLiteral("mmx"));
            facts.has3DNow = flags.contains(QStringLiteral("3dnow"));
        }
    }
    return facts;
}

int affinityCpuCount()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return 0;
    int count = 0;
    for (int cpu = 0; cpu <= 30; ++cpu)
        if (CPU_ISSET(cpu, &mask))
            ++count;
    return count;
}

} // namespace systemInfo
