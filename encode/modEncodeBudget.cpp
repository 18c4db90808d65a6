#include "encode/modEncodeStages.h"

// Not built yet: the project model's disc budget and total duration replace these bodies
// (project->calculateSizes(), project->Duration()).
namespace modEncode {

std::shared_ptr<Dictionary> projectBudget() { throw notBuiltYet(QStringLiteral("calculateSizes")); }

float projectDuration() { throw notBuiltYet(QStringLiteral("Duration")); }

}
