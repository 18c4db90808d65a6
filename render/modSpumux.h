#pragma once
#include <QString>

// What spumux reports of a run, for every caller of it: the menus' subpicture streams and the
// subtitle stage of the encoding run.
namespace modSpumux {

// spumux's last line: "INFO: <n> subtitles added, <m> subtitles skipped, ..."; found false when
// its messages do not end in one (it was aborted, or never ran); line is that line. refused: an
// "ERR: ..." among the messages says it turned a picture down, after which it still exits 0.
struct spumuxSummary {
    bool found = false;
    int added = 0;
    int skipped = 0;
    QString line;
    bool refused = false;
};
spumuxSummary readSpumuxSummary(const QString& messages);
// The summary of the messages in spumux's log file; not found when the file cannot be read.
spumuxSummary readSpumuxLog(const QString& logPath);

}
