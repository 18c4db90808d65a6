#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <cstdint>
#include <memory>

class clsLog;

// The encoding run: one whole encode of the open project into its destination folder, stage by
// stage on the program's one thread, with its encode log, its progress window and its end action;
// and the parsers that read the outside tools' output into the progress window while they run.
//
// Every file a run makes in the destination folder bears a name of modDestinationFiles (core), the
// one list that the clean-up before a run and the error window read.
namespace modEncode {

// -1 once the user's Abort is confirmed; cleared to 0 as a run starts. The driver tests it after
// every stage, the stages after every outside tool.
extern int16_t abortRequested;
// The log of the running encode, D/vorlan.log; null between runs.
extern std::unique_ptr<clsLog> encodeLog;
// The project's disc budget for this run (discSize, sizeUsed, avgBitRate); null between runs.
extern std::shared_ptr<Dictionary> encodeBudget;

// How the last run ended, for its caller.
enum class runOutcome { none, finished, failed, aborted };
runOutcome lastOutcome();

// Runs one whole encode of the open project. Nothing leaves it: a failure or an abort ends in the
// failure path (message logged, error report, error window unless unattended), and the call
// returns normally once the progress window is finished.
void encodeProject();

// The tool-output parsers. Each reads one chunk of its tool's output (not aligned to lines; a
// token cut by a chunk boundary is missed, never misread) into the progress window and the values
// below, keeps nothing from one chunk to the next but vtsSizeMB, and never raises.
// The media encoder (parser modes 1 and 2): the bar counts tenths of a second of its Max.
void parseFfmpegOutput(const QString& text);
// Our pulldown tool (mode 5): "Frame = N" against pulldownFrameCount, in percent.
void parsePulldownOutput(const QString& text);
// The authoring tool (mode 4): the title set it picks, then its progress through that title file.
void parseDvdauthorOutput(const QString& text);
// The Matroska extractor (mode 6): "Progress: N%".
void parsePercentOutput(const QString& text);
// A multiplexer that reports its steps and percentages (mode 3; no run selects it). "ERROR:"
// aborts the run.
void parseMplexOutput(const QString& text);
// Gives the runner its parsers for modes 1 to 6; start-up calls it.
void installOutputParsers();

// The frame count of the video the pulldown tool works on; the video stage sets it first.
extern int32_t pulldownFrameCount;
// The combined PSNR figure of the media encoder's last report; the video stage clears it before an
// encode and logs it after.
extern float lastPSNR;
// The media encoder's final report, "frame= <pictures> ... Lsize= <size>kB": the pictures it wrote
// and the size of its first output in kB (rounded), both -1 until a chunk holds such a report. The
// video stage clears it before an encode.
struct encoderReport {
    qint64 pictures = -1;
    qint64 sizeKB = -1;
};
extern encoderReport lastReport;
// The size in MB of the title file the authoring tool works on, kept from call to call; 0 until
// the tool has picked a title set.
extern double vtsSizeMB;

}
