/*
 * Packs five properties of a parsed subtitle file by position, so their order matters.
 */
#include "render/modSubFacts.h"
#include "render/clsSubFile.h"

namespace modSubFacts {

subFileFacts of(const clsSubFile& subFile)
{
    return {subFile.fileName(), subFile.frameBased(), subFile.fileFormat(), subFile.FPS(), subFile.codePage()};
}

}
