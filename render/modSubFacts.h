#pragma once
#include "model/clsTitle.h"

class clsSubFile;

// What a title takes of a parsed subtitle file (clsTitle::addSub).
namespace modSubFacts {

subFileFacts of(const clsSubFile& subFile);

}
