#include "encode/modEncodeStages.h"

// Not built yet: this file's stage replaces these bodies.
namespace modEncode {

void Finalize() { throw notBuiltYet(QStringLiteral("Finalize")); }

}
