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
// destinationFiles: the files a run makes in the destination folder D (<t> a title, <v> a video
// source of it, <k> an audio track, <s> a source of the track or a subtitle of the title, <i> a
// picture; all 0-based, in decimal). Whoever adds or renames one adds it here; the clean-up before
// a run reads this list.
//   vorlan.log                               the encode log (kept)
//   <t>.<v>.m2v                              video of one source; after joining <t>.0.m2v is the title's
//   mkvtemp                                  the video track taken out of a Matroska source
//   pulldown.m2v                             the pulldown output, moved onto the title's .m2v
//   <t>.<k>.<s>.ac3, <t>.<k>.<s>_fixed.ac3   audio of one source of a track; the delay-fixed copy replaces it
//   <t>.<k>.<s>_pad.ac3                      silence that fits part s to its video part; deleted once appended
//   <t>.<k>.ac3                              the whole track
//   title<t>.mpg                             the multiplexed title (subtitles added later)
//   spu<t>_<s>_<i>.bmp, spu<t>_<s>_<i>.png   subtitle pictures
//   spumux_title<t>_sub<s>.xml, spumux.sh, title<t>.temp   the subtitle multiplexer's input, script, output
//   rootmenu_*, titlemenu*, the finished menus ending in d.mpg   menu pictures, video and XML
//   dvdauthor.xml                            the authoring XML (kept)
//   dvd/ (dvd/VIDEO_TS/VIDEO_TS.IFO)         the DVD-Video file structure (kept)
//   dvd.iso                                  the disc image (kept)
//   genisoimage_isobuild.txt, growisofs_isowrite.txt, growisofs_write.txt, dvd+rw-format.txt
//                                            logs of the image build, the burns and the erase (kept)
//   ffmpeg_video_title<t>_source<v>.txt, mkvextract.txt, pulldown_title<t>.txt   tool logs (kept)
//   ffmpeg_audio_title<t>_track<k>_source<s>.txt, ffmpeg_pad_title<t>_track<k>_source<s>.txt   tool logs (kept)
//   ffprobe_title<t>_track<k>_source<s>.txt, delaycut_title<t>_track<k>_source<s>.txt   tool logs of the
//                                            start times and the delay fix of an audio source (kept)
//   mplex_title<t>.txt, spumux_title<t>_sub<s>.txt, dvdauthor.txt              tool logs (kept)
//   ffmpeg_menu*, mplex_menu*, spumux_menu*, bmp2png.txt                       menu tool logs (kept)
//   errorlog.txt                             the error report of a failed or aborted run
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
// The size in MB of the title file the authoring tool works on, kept from call to call; 0 until
// the tool has picked a title set.
extern double vtsSizeMB;

}
