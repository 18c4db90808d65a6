#include "encode/modEncodeStages.h"

// Not built yet: this file's stage replaces these bodies.
namespace modEncode {

void encodeVideo() { throw notBuiltYet(QStringLiteral("encodeVideo")); }

}
