// The whole-run benchmark's project: one title of a clip, saved as the main window saves it, for
// scripts/benchmark.sh to start the program on; at the disc's fitted bitrate, or at a fixed one.
#include "benchmark.h"
#include "core/clsCPUDetect.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modUtil.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include <cstdio>

namespace benchmark {

bool saveProject(const QString& clip, const QString& destination, const QString& file, const QString& folder,
                 int32_t videoBitrate)
{
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(folder + QStringLiteral("vorlan.log"), false, false);
    configuration = std::make_unique<clsConfiguration>();
    cpuInfo = std::make_unique<clsCPUDetect>();
    const QString data = appPath + QStringLiteral("data/");
    langCodes = modUtil::loadDictionary(data + QStringLiteral("langcodes.txt"));
    audioMaps = modUtil::loadDictionary(data + QStringLiteral("audiomaps.txt"));
    videoMaps = modUtil::loadDictionary(data + QStringLiteral("videomaps.txt"));
    colorSpaces = modUtil::loadDictionary(data + QStringLiteral("colorspaces.txt"));
    project = std::make_unique<clsProject>();
    const auto source = project->getSource(clip);
    if (!source || !project->addTitle()->scanFile(source)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(clip));
        return false;
    }
    project->menuTemplateName = QStringLiteral("None");
    // Normal priority, as the bare tools run.
    project->encodePriority = 1;
    project->destinationDir = destination;
    if (videoBitrate > 0) {
        project->targetBitrate = 8; // custom
        project->customBitrate = videoBitrate;
    }
    return project->Serialize(file);
}

}
