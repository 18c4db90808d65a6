#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <array>
#include <memory>

// The stages of an encoding run and what the driver calls besides them. Each stage routine lives
// in the file of its stage (modEncodeVideo, modEncodeAudio, modEncodeJoin, modEncodeSubs,
// modEncodeAuthor, modEncodeFinalize).
//
// Every stage keeps one convention. The driver has written the stage's header line into the
// encode log before the call; the stage logs its own lines at indent 1 or deeper, shows its step
// with frmProgress::setStatus, its item with setSubStatus, the bar with showBar(true) while a
// parsed tool runs, and calls resetStatus as it ends. Tools run one at a time through
// modPipes::runPiped at project->encodePriority. After each tool the stage tests abortRequested
// and, when it is set, returns at once without raising. Success is judged by the tool's exit
// status and the output file it was to write: a missing (or empty, or too small) output raises -1
// with the stage's name as source and its own message. Unless keepFiles is set a stage deletes the
// intermediate files it has consumed. Its outputs bear the names of destinationFiles.
namespace modEncode {

void encodeVideo();
void joinVideoSources();
void EncodeAudio();
void joinAudioSources();
void muxStreamsMPLEX();
void MuxSubs();
void AuthorDVD();
void Finalize();

// The error report of a failed or aborted run, D/errorlog.txt; called after the encode log is
// closed. Its own failures are ignored by the driver.
void writeErrorLog();

// The disc budget of the open project for this run (discSize, sizeUsed, avgBitRate), and the
// project's total playing time in seconds, for the run's opening lines (modEncodeBudget).
std::shared_ptr<Dictionary> projectBudget();
float projectDuration();

// One stage of a run, in the order the run calls them.
struct encodeStage {
    const char* header;   // written into the encode log before the stage
    void (*routine)();
    bool audioOnly;       // runs in an audio-only run too
    bool advanceAfter;    // the progress window's icons move on after it
};

// What a run calls, in one table: the budget and duration of its opening lines and the eight
// stages. Tests may put routines of their own in; everything else only reads it.
struct encodeRoutines {
    std::shared_ptr<Dictionary> (*budget)();
    float (*duration)();
    std::array<encodeStage, 8> stages;
};
encodeRoutines& runRoutines();

}
