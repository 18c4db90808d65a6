#pragma once
#include <QString>
#include <cstdint>

// The names of the intermediate files that the encoding run writes in the project's destination
// folder. Every stage asks these, so all stages agree; they read the folder on every call.
namespace modStrings {

// <destination>/<title>.<track>.<source>.ac3: one source of an audio track; source -1 names the
// joined file of the whole track, <destination>/<title>.<track>.ac3.
QString audioFileName(int32_t titleNumber, int32_t trackNumber, int32_t sourceNumber);
// <destination>/<title>.<source>.m2v.
QString videoFileName(int32_t titleNumber, int32_t sourceNumber);

}
