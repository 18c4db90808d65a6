#include "core/modDestinationFiles.h"
#include <QRegularExpression>

namespace modDestinationFiles {

namespace {

// Each name, and what the file is.
constexpr const char* table[] = {
    "vorlan.log", // the encode log (kept)
    "<t>.<v>.m2v", // video of one source; after joining <t>.0.m2v is the title's
    "mkvtemp", // the video track taken out of a Matroska source
    "pulldown.m2v", // the pulldown output, moved onto the title's .m2v
    "<t>.<k>.<s>.ac3", // audio of one source of a track
    "<t>.<k>.<s>_fixed.ac3", // its delay-fixed copy, which replaces it
    "<t>.<k>.<s>_pad.ac3", // silence that fits part s to its video part; deleted once appended
    "<t>.<k>.ac3", // the whole track
    "title<t>.mpg", // the multiplexed title (subtitles added later)
    "title<t>.temp", // the subtitle multiplexer's output, moved onto title<t>.mpg
    "spu<t>_<s>_<i>.bmp", // a subtitle picture
    "spu<t>_<s>_<i>.png", // a subtitle picture as the subtitle multiplexer reads it
    "spumux_title<t>_sub<s>.xml", // the subtitle multiplexer's input
    "spumux.sh", // the script that runs the subtitle multiplexer (titles and menus)
    "rootmenu_<i>.xml", // a root menu's buttons
    "rootmenu_b<i>.bmp", // a root menu's background, highlight and select pictures, and as PNG
    "rootmenu_h<i>.bmp",
    "rootmenu_s<i>.bmp",
    "rootmenu_b<i>.png",
    "rootmenu_h<i>.png",
    "rootmenu_s<i>.png",
    "rootmenu_<i>.m2v", // a root menu's video, multiplexed, and with its buttons (the finished menu)
    "rootmenu_<i>.mpg",
    "rootmenu_<i>d.mpg",
    "rootmenu_<i>l.xml", // the letterbox stream of a wide menu: its buttons, pictures and video
    "rootmenu_lh<i>.bmp",
    "rootmenu_ls<i>.bmp",
    "rootmenu_lh<i>.png",
    "rootmenu_ls<i>.png",
    "rootmenu_<i>w.mpg",
    "titlemenu<t>_<i>.xml", // the same files of a title's menus
    "titlemenu<t>_b<i>.bmp",
    "titlemenu<t>_h<i>.bmp",
    "titlemenu<t>_s<i>.bmp",
    "titlemenu<t>_b<i>.png",
    "titlemenu<t>_h<i>.png",
    "titlemenu<t>_s<i>.png",
    "titlemenu<t>_<i>.m2v",
    "titlemenu<t>_<i>.mpg",
    "titlemenu<t>_<i>d.mpg",
    "titlemenu<t>_<i>l.xml",
    "titlemenu<t>_lh<i>.bmp",
    "titlemenu<t>_ls<i>.bmp",
    "titlemenu<t>_lh<i>.png",
    "titlemenu<t>_ls<i>.png",
    "titlemenu<t>_<i>w.mpg",
    "dvdauthor.xml", // the authoring XML (kept)
    "dvd.iso", // the disc image (kept)
    "genisoimage_isobuild.txt", // log of the image build (kept)
    "growisofs_isowrite.txt", // logs of the burns, from the image and from the folder (kept)
    "growisofs_write.txt",
    "dvd+rw-format.txt", // log of the erase (kept)
    "ffmpeg_video_title<t>_source<v>.txt", // tool logs of the video stage (kept)
    "mkvextract.txt",
    "pulldown_title<t>.txt",
    "ffmpeg_audio_title<t>_track<k>_source<s>.txt", // tool logs of the audio stage and its fitting (kept)
    "ffmpeg_pad_title<t>_track<k>_source<s>.txt",
    "ffprobe_title<t>_track<k>_source<s>.txt", // start times and the delay fix of an audio source (kept)
    "delaycut_title<t>_track<k>_source<s>.txt",
    "mplex_title<t>.txt", // tool logs of the multiplexing, the subtitles and the authoring (kept)
    "spumux_title<t>_sub<s>.txt",
    "dvdauthor.txt",
    "ffmpeg_menu<i>_<r>.txt", // tool logs of the menus (kept)
    "mplex_menu<i>_<r>.txt",
    "spumux_menu<i>_<r>.txt",
    "spumux_letterbox_menu<i>_<r>.txt",
    "bmp2png.txt",
    "errorlog.txt", // the error report of a failed or aborted run
};

const QRegularExpression& runFiles()
{
    static const QRegularExpression pattern = [] {
        static const QRegularExpression placeholder(QStringLiteral("<([a-z])>"));
        QStringList alternatives;
        for (const auto& row : table) {
            const QString name = QString::fromLatin1(row);
            QString expression;
            qsizetype at = 0;
            for (const QRegularExpressionMatch& match : placeholder.globalMatch(name)) {
                expression += QRegularExpression::escape(name.mid(at, match.capturedStart() - at));
                expression += match.captured(1) == u"r" ? QStringLiteral("(?:-1|\\d+)") : QStringLiteral("\\d+");
                at = match.capturedEnd();
            }
            alternatives << expression + QRegularExpression::escape(name.mid(at));
        }
        return QRegularExpression(QRegularExpression::anchoredPattern(alternatives.join(u'|')));
    }();
    return pattern;
}

}

QString lockFileName() { return QStringLiteral("vorlan.lock"); }

bool isRunFile(const QString& fileName) { return runFiles().match(fileName).hasMatch(); }

bool isRunLog(const QString& fileName) { return fileName.endsWith(QStringLiteral(".txt")) && isRunFile(fileName); }

}
