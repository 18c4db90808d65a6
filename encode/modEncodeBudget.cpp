#include "encode/modEncodeStages.h"
#include "model/clsProject.h"

// The run takes its budget and total length from the project model.
namespace modEncode {

std::shared_ptr<Dictionary> projectBudget() { return project->calculateSizes(); }

float projectDuration() { return project->Duration(); }

}
