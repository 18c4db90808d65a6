// The project's and its titles' parts of the authoring file (dvdauthor.xml): the video manager with
// its first-play program and menus, and one titleset per title. They live beside the menu types
// because the menu program chains take their button lines from the menus.
#include "core/modMain.h"
#include "core/modStrings.h"
#include "model/clsChapterList.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include <algorithm>

namespace {

constexpr int32_t defaultLanguage = 28;
// The title editor's largest chapter count; a larger one read from a file is taken as this.
constexpr int32_t maxChapterCount = 200;

bool hasMenus() { return project->menuTemplateName != u"None"; }

// The langCodes code of a language position; a position the list does not hold reads as the default.
QString languageCode(int32_t position)
{
    if (!langCodes)
        return QString();
    const QStringList codes = langCodes->Keys();
    if (position < 0 || position >= codes.size())
        position = defaultLanguage;
    return position < codes.size() ? codes[position] : QString();
}

QString number(int32_t n) { return QString::number(n); }

// The chapter marks of a title: its end, the interval and count rules, and the joins of its videos.
QString chapterText(const clsTitle& title)
{
    clsChapterList chapters;
    const float duration = title.Duration();
    chapters.setDuration(duration);
    chapters.addEntry(duration);
    if (title.chapterInterval != -1)
        chapters.addByInterval(static_cast<float>(title.chapterInterval) * 60.0f);
    if (title.chapterCount != -1)
        chapters.addByCount(std::min(title.chapterCount, maxChapterCount));
    if (title.Videos.Count() > 1) {
        float t = 0;
        for (int32_t i = 0; i + 1 < title.Videos.Count(); ++i) {
            t += title.Videos.Item(i)->streamInfo()->Item(QStringLiteral("Duration")).toSingle();
            chapters.addEntry(t);
        }
    }
    chapters.Sort();
    chapters.removeDuplicates();
    return chapters.getAuthorString();
}

// The commands that start the title's subtitle: the first one when the project always enables it,
// else the first marked to show by default.
QString firstSubtitleCommand(const clsTitle& title)
{
    if (title.Subtitles.Count() > 0 && project->enableFirstSub == 1)
        return QStringLiteral("subtitle=64;");
    for (int32_t j = 0; j < title.Subtitles.Count(); ++j)
        if (title.Subtitles.Item(j)->displayDefault == 1)
            return QStringLiteral("subtitle = ") + number(j + 64) + u';';
    return QString();
}

// What the player does when the title has played; g0 holds the 1-based title the first-play
// program jumps to.
QString postCommand(int32_t titleIndex)
{
    switch (project->whenPlayed) {
    case 0:
        if (titleIndex < project->Titles.Count() - 1)
            return QStringLiteral("g0 = ") + number(titleIndex + 2) + QStringLiteral("; call vmgm fpc;");
        return project->loopPlayback == 1 ? QStringLiteral("g0 = 1; call vmgm fpc;") : QString();
    case 1:
        return QStringLiteral("g0 = ") + number(titleIndex + 1) + QStringLiteral("; call vmgm fpc;");
    case 3:
        return QStringLiteral("call vmgm menu;");
    case 4:
        return QStringLiteral("call vmgm menu 2; ");
    default:
        return QString();
    }
}

QString titleVideoFormat(const clsTitle& title)
{
    switch (project->targetFormat) {
    case 1:
    case 2:
        return QStringLiteral("ntsc");
    case 3:
        return title.encodeInfo()->Item(QStringLiteral("Format")).toLong() == 1 ? QStringLiteral("ntsc") : QStringLiteral("pal");
    default:
        return QStringLiteral("pal");
    }
}

}

QString clsTitle::generateAuthorData(int32_t titleIndex) const
{
    const QString destination = modStrings::escapeXML(project->destinationDir);
    QString text = QStringLiteral("<titleset>");
    text += QStringLiteral("<titles>");
    for (const auto& track : audioTracks)
        text += QStringLiteral("<audio lang=\"") + languageCode(track->Language) + QStringLiteral("\" format=\"ac3\" channels=\"") +
                number(track->targetChannels()) + QStringLiteral("\" />");
    for (const auto& subtitle : Subtitles)
        text += QStringLiteral("<subpicture lang=\"") + languageCode(subtitle->Language) + QStringLiteral("\" />");
    text += QStringLiteral("<video format=\"") + titleVideoFormat(*this) + QStringLiteral("\" aspect=\"") +
            (targetAspect == 1 ? QStringLiteral("16:9") : QStringLiteral("4:3")) + QStringLiteral("\" />");
    text += QStringLiteral("<pgc><pre>") + firstSubtitleCommand(*this);
    if (hasMenus()) {
        if (Subtitles.Count() > 0 && project->menuShowSubtitleFirst == 1)
            text += QStringLiteral("call menu entry subtitle;");
        if (audioTracks.Count() > 1 && project->menuShowAudioFirst == 1)
            text += QStringLiteral("call menu entry audio;");
    }
    text += QStringLiteral("</pre><vob file=\"") + destination + QStringLiteral("/title") + number(titleIndex) +
            QStringLiteral(".mpg\" chapters=\"") + chapterText(*this) + QStringLiteral("\" />");
    text += QStringLiteral("<post>") + postCommand(titleIndex) + QStringLiteral("</post></pgc></titles></titleset>");
    return text;
}

QString clsProject::generateAuthorData() const
{
    QString text = QStringLiteral("<vmgm><fpc>");
    for (int32_t n = 1; n <= Titles.Count(); ++n)
        text += QStringLiteral("if (g0 == ") + number(n) + QStringLiteral(") { jump title ") + number(n) + QStringLiteral("; } ");
    text += hasMenus() && menuAutoPlay != 0 ? QStringLiteral("jump vmgm menu entry title;") : QStringLiteral("jump title 1;");
    text += QStringLiteral("</fpc><menus lang=\"en\">");
    text += WideMenu ? QStringLiteral("<video aspect=\"16:9\" ") : QStringLiteral("<video aspect=\"4:3\" ");
    text += targetFormat == 1 || targetFormat == 2 ? QStringLiteral("format=\"ntsc\"") : QStringLiteral("format=\"pal\"");
    text += QStringLiteral(" />");
    text += QStringLiteral("</menus></vmgm>");
    return text;
}
