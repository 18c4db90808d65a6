#include "encode/modEncodeStages.h"

// Not built yet: this file's stage replaces these bodies.
namespace modEncode {

void joinVideoSources() { throw notBuiltYet(QStringLiteral("joinVideoSources")); }

void joinAudioSources() { throw notBuiltYet(QStringLiteral("joinAudioSources")); }

void muxStreamsMPLEX() { throw notBuiltYet(QStringLiteral("muxStreamsMPLEX")); }

}
