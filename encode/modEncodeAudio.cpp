#include "encode/modEncodeStages.h"

// Not built yet: this file's stage replaces these bodies.
namespace modEncode {

void EncodeAudio() { throw notBuiltYet(QStringLiteral("EncodeAudio")); }

}
