#pragma once
#include <QString>

// File steps the joining, subtitle and authoring stages share. Each raises error -1 with the
// stage's source tag and a description naming the file when it cannot do its work.
namespace modStageFiles {

// Deletes an old copy of a file a tool is about to write, so a stale file never passes for this
// run's; nothing when there is none.
void removeStale(const QString& path, const QString& source);
// Renames from onto to, replacing to in the one rename.
void moveOver(const QString& from, const QString& to, const QString& source);

}
