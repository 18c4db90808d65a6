// The menus of the project and its titles (built from a template, rendered, rescaled and written
// out) and their parts of the authoring file (dvdauthor.xml): the video manager with its first-play
// program and menus, and one titleset per title. These members of the model live beside the menu
// types they drive.
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/modMain.h"
#include "core/modStrings.h"
#include "model/clsChapterList.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "render/clsGDIImage.h"
#include "render/clsMenu.h"
#include "render/clsMenuButton.h"
#include "render/clsMenuObject.h"
#include "render/clsMenuTemplate.h"
#include "render/modUtilPictures.h"
#include <QFile>
#include <algorithm>

namespace {

constexpr int32_t defaultLanguage = 28;
// The title editor's largest chapter count; a larger one read from a file is taken as this.
constexpr int32_t maxChapterCount = 200;
// The most titles the first-play program can test by itself, and on a disc of more, the titles it
// tests and the size of each group it hands on (clsProject::generateAuthorData).
constexpr int32_t firstPlayTitles = 48;
constexpr int32_t titlesInFirstPlay = 40;

bool hasMenus() { return project->menuTemplateName != u"None"; }

// The langCodes entry of a language position, its code or its name; a position the list does not
// hold reads as the default language.
QString language(int32_t position, bool name)
{
    if (!langCodes)
        return QString();
    if (position < 0 || position >= langCodes->Count())
        position = defaultLanguage;
    if (position >= langCodes->Count())
        return QString();
    const auto& entry = langCodes->entries()[position];
    return name ? entry.second.toText() : entry.first;
}

QString languageCode(int32_t position) { return language(position, false); }

[[noreturn]] void refuseTemplate(const QString& description) { throw clsError(-1, QStringLiteral("generateMenus"), description); }

// The template's menu of that name; a template without it cannot make the menus.
const clsMenu& templateMenu(const Dictionary& Templates, const QString& name)
{
    const auto menu = Templates.Item(name).objectAs<clsMenu>();
    if (!menu)
        refuseTemplate(QStringLiteral("The template has no menu ") + name + u'.');
    return *menu;
}

// A fresh menu of the template's, its captions already replaced: the names of titles and tracks
// put in afterwards are shown as they are, placeholders included.
std::shared_ptr<clsMenu> copyOfMenu(const clsMenu& menu, const Dictionary& captions)
{
    auto copy = std::make_shared<clsMenu>();
    copy->copyFrom(menu);
    copy->replaceCaptions(captions);
    return copy;
}

std::shared_ptr<clsMenuButton> addButton(clsMenu& menu, const QString& key, const QString& action)
{
    auto button = std::make_shared<clsMenuButton>();
    button->Action = action;
    menu.Buttons.Add(key, button);
    return button;
}

std::shared_ptr<clsMenu> menuAt(const Dictionary& menus, qsizetype position) { return menus.entries()[position].second.objectAs<clsMenu>(); }

// A menu key up to its first "_": the entry name of its program chain.
QString entryName(const QString& key) { return key.section(u'_', 0, 0); }

// A menu's program chain of the authoring file: its buttons and its finished menu file.
QString menuChain(const QString& opening, const clsMenu& menu, const QString& menuFile)
{
    return opening + QStringLiteral("\r\n") + menu.generateAuthorData() + QStringLiteral("<vob file=\"") + modStrings::escapeXML(menuFile) +
           QStringLiteral("\" pause=\"inf\" />\r\n</pgc>\r\n");
}

// The finished menu file of the menu at position i: the name its generateFiles writes.
QString finishedMenuFile(const QString& preFix, int32_t i, int32_t titleIndex)
{
    return clsMenu::baseName(preFix, titleIndex) + QString::number(i) + QStringLiteral("d.mpg");
}

// The picture of a title's slot on a title-select page: its first video's thumbnail in its display
// shape, or the picture for a video without one.
std::shared_ptr<clsGDIImage> slotPicture(const clsTitle& title)
{
    const auto& video = title.Videos.Item(0);
    const auto thumbnail = video->Thumbnail();
    if (thumbnail)
        return modUtil::letterboxImage(thumbnail.get(), thumbnail->Width(), thumbnail->Height(), video->PAR);
    auto picture = std::make_shared<clsGDIImage>();
    picture->copyFrom(noThumbnailImage.get(), -1);
    picture->Resize(192, 144, 32);
    return picture;
}

// A title's audio or subtitle menu: the objects that stand for a track the title has get its
// language and a button; the others are no longer a track's.
void fillTrackMenu(clsMenu& menu, const clsTitle& title, int32_t clsMenuObject::*id, const QList<int32_t>& languages,
                   const QString& keyPrefix, const std::function<QString(int32_t)>& action)
{
    for (const auto& entry : menu.Objects.entries()) {
        const auto obj = entry.second.objectAs<clsMenuObject>();
        if (obj->Text == u"%titleTitle%")
            obj->Text = title.Name;
        const int32_t n = (*obj).*id;
        if (n == 0)
            continue;
        if (n < 1 || n > languages.size()) {
            (*obj).*id = 0;
            continue;
        }
        obj->Text = language(languages[n - 1], true);
        // Objects of one track (a picture and its text) share its button.
        const QString key = keyPrefix + QString::number(n);
        auto button = menu.button(key);
        if (!button)
            button = addButton(menu, key, action(n));
        button->addSurface(*obj);
    }
}

QString number(int32_t n) { return QString::number(n); }

// A page of the title select menu showing the titles after the first placed: slot object n
// (thumbID n) shows title placed + n, its name or its picture, and a slot past the last title is
// emptied. The highest slot it fills: the number of titles the next page moves on by.
int32_t fillTitlePage(clsMenu& page, const clsObjectArray<clsTitle>& titles, int32_t placed)
{
    int32_t highest = 0;
    for (const auto& entry : page.Objects.entries()) {
        const auto obj = entry.second.objectAs<clsMenuObject>();
        if (obj->thumbID == 0)
            continue;
        const int32_t n = placed + obj->thumbID;
        if (obj->thumbID < 0 || n > titles.Count()) {
            obj->thumbID = 0;
            obj->Text.clear();
            obj->Image.clear();
            obj->selectImage.clear();
            continue;
        }
        const clsTitle& title = *titles.Item(n - 1);
        // A blank name would leave a slot that is only a text with nothing to see or to highlight.
        if (obj->typeName == u"text")
            obj->Text = title.Name.trimmed().isEmpty() ? clsTitle::unnamed : title.Name;
        if (obj->typeName == u"image" && obj->Image.isEmpty()) {
            obj->imageLD = slotPicture(title);
            obj->imageRef = true;
        }
        // Buttons come from rising slot numbers: a slot repeated later shares its button.
        if (obj->thumbID > highest) {
            highest = obj->thumbID;
            addButton(page, QStringLiteral("Thumb") + number(obj->thumbID),
                      QStringLiteral("g0 = ") + number(n) + QStringLiteral("; jump vmgm fpc;"));
        }
    }
    // A page that shows none of the titles left would be followed by the same page for ever.
    if (highest == 0 && placed < titles.Count())
        refuseTemplate(QStringLiteral("The template's title menu cannot show the titles."));
    return highest;
}

// The video manager's menus are numbered from 1 in the order of the authoring file, which is the
// order of the project's Menus: menu 1 is the main menu ("title"), and title select page p
// ("titleselect_" p) is menu p + 1. So "jump vmgm menu 1" leads to the main menu, "jump vmgm menu
// 2" to the first page, and a page's buttonPrevious and buttonNext to the menus beside it; the
// first page has no buttonPrevious, and generateMenus takes buttonNext from the last.
void addPageTurns(clsMenu& page, int32_t pageNumber)
{
    if (pageNumber == 1)
        page.Objects.Remove(QStringLiteral("buttonPrevious"));
    const int32_t here = pageNumber + 1;
    for (const auto& entry : page.Objects.entries()) {
        const auto obj = entry.second.objectAs<clsMenuObject>();
        const bool next = obj->Name == u"buttonNext";
        if (!next && obj->Name != u"buttonPrevious")
            continue;
        addButton(page, obj->Name, QStringLiteral("jump vmgm menu ") + number(next ? here + 1 : here - 1) + u';')->addSurface(*obj);
    }
}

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

// The menus a title shows before it plays, by the project's "show first" settings: the subtitle
// menu for a title with subtitles, the audio menu for one with a choice of tracks.
bool showsSubtitleMenuFirst(const clsTitle& title) { return title.Subtitles.Count() > 0 && project->menuShowSubtitleFirst == 1; }
bool showsAudioMenuFirst(const clsTitle& title) { return title.audioTracks.Count() > 1 && project->menuShowAudioFirst == 1; }

// The video line of a menu domain. A wide menu is shown letterboxed on a 4:3 television, with the
// button group of its letterbox subpicture stream (1, clsMenu::generateFiles); it has no pan-scan
// buttons, so pan-scan is not allowed.
QString menuVideo()
{
    const QString format = project->targetFormat == 1 || project->targetFormat == 2 ? QStringLiteral("ntsc") : QStringLiteral("pal");
    if (project->WideMenu == 0)
        return QStringLiteral("<video aspect=\"4:3\" format=\"") + format + QStringLiteral("\" />");
    return QStringLiteral("<video aspect=\"16:9\" widescreen=\"nopanscan\" format=\"") + format +
           QStringLiteral("\" /><subpicture><stream id=\"0\" mode=\"widescreen\" /><stream id=\"1\" mode=\"letterbox\" />"
                          "</subpicture>");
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
    if (hasMenus()) {
        text += QStringLiteral("<menus>") + menuVideo();
        for (qsizetype i = 0; i < Menus->Count(); ++i)
            text += menuChain(QStringLiteral("<pgc entry=\"") + entryName(Menus->entries()[i].first) + QStringLiteral("\">"),
                              *menuAt(*Menus, i), finishedMenuFile(QStringLiteral("title"), int32_t(i), titleIndex));
        // The MENU key during a title opens the title set's root menu: without one of its own the
        // first menu above would take that place. It leads to the disc's main menu.
        text += QStringLiteral("<pgc entry=\"root\"><pre>jump vmgm menu 1;</pre></pgc>\r\n</menus>");
    }
    text += QStringLiteral("<titles>");
    for (const auto& track : audioTracks)
        text += QStringLiteral("<audio lang=\"") + languageCode(track->Language) + QStringLiteral("\" format=\"ac3\" channels=\"") +
                number(track->targetChannels()) + QStringLiteral("\" />");
    for (const auto& subtitle : Subtitles)
        text += QStringLiteral("<subpicture lang=\"") + languageCode(subtitle->Language) + QStringLiteral("\" />");
    text += QStringLiteral("<video format=\"") + titleVideoFormat(*this) + QStringLiteral("\" aspect=\"") +
            (targetAspect == 1 ? QStringLiteral("16:9") : QStringLiteral("4:3")) + QStringLiteral("\" />");
    text += QStringLiteral("<pgc><pre>") + firstSubtitleCommand(*this);
    // One call: the resume after it comes back behind the pre commands, so with both menus the
    // subtitle menu goes on to the audio menu itself (generateMenus).
    if (hasMenus()) {
        if (showsSubtitleMenuFirst(*this))
            text += QStringLiteral("call menu entry subtitle;");
        else if (showsAudioMenuFirst(*this))
            text += QStringLiteral("call menu entry audio;");
    }
    text += QStringLiteral("</pre><vob file=\"") + destination + QStringLiteral("/title") + number(titleIndex) +
            QStringLiteral(".mpg\" chapters=\"") + chapterText(*this) + QStringLiteral("\" />");
    text += QStringLiteral("<post>") + postCommand(titleIndex) + QStringLiteral("</post></pgc></titles></titleset>");
    return text;
}

QString clsProject::generateAuthorData() const
{
    // The first-play program starts title g0 (1-based). dvdauthor gives each title's test two
    // commands, and the program must fit in the first sector of VIDEO_TS.IFO with its header, which
    // holds the tests of firstPlayTitles; a player refuses a disc whose program runs past it. With more
    // titles, the first play tests the first titlesInFirstPlay and hands the later ones, a group at
    // a time, to chains of the manager's menus behind the menu system's, each testing its group.
    const int32_t count = Titles.Count();
    const int32_t inFirstPlay = count <= firstPlayTitles ? count : titlesInFirstPlay;
    const auto tests = [](int32_t first, int32_t last) {
        QString commands;
        for (int32_t n = first; n <= last; ++n)
            commands += QStringLiteral("if (g0 == ") + number(n) + QStringLiteral(") { jump title ") + number(n) + QStringLiteral("; } ");
        return commands;
    };
    const bool menus = menuTemplateName != u"None";
    const int32_t menuChains = menus ? int32_t(Menus->Count()) : 0;
    QList<int32_t> groupStarts;
    for (int32_t first = inFirstPlay + 1; first <= count; first += titlesInFirstPlay)
        groupStarts << first;
    QString text = QStringLiteral("<vmgm><fpc>");
    // The highest group is tested first, so that each test sends a title to the group holding it.
    for (qsizetype g = groupStarts.size() - 1; g >= 0; --g)
        text += QStringLiteral("if (g0 >= ") + number(groupStarts[g]) + QStringLiteral(") { jump vmgm menu ") +
                number(menuChains + int32_t(g) + 1) + QStringLiteral("; } ");
    text += tests(1, inFirstPlay);
    text += menus && menuAutoPlay != 0 ? QStringLiteral("jump vmgm menu entry title;") : QStringLiteral("jump title 1;");
    text += QStringLiteral("</fpc><menus lang=\"en\">") + menuVideo();
    if (menus) {
        for (qsizetype i = 0; i < Menus->Count(); ++i) {
            const QString key = Menus->entries()[i].first;
            const QString opening = entryName(key) == u"title" ? QStringLiteral("<pgc entry=\"title\">") : QStringLiteral("<pgc>");
            text += menuChain(opening, *menuAt(*Menus, i), finishedMenuFile(QStringLiteral("root"), int32_t(i), -1));
        }
    }
    for (const int32_t first : groupStarts)
        text += QStringLiteral("<pgc><pre>") + tests(first, std::min(count, first + titlesInFirstPlay - 1)).trimmed() +
                QStringLiteral("</pre></pgc>\r\n");
    text += QStringLiteral("</menus></vmgm>");
    return text;
}

void clsTitle::generateMenus(const Dictionary& Templates, const Dictionary& Captions)
{
    Menus = Dictionary::create();
    const auto audio = copyOfMenu(templateMenu(Templates, QStringLiteral("audioMenu")), Captions);
    const auto subtitle = copyOfMenu(templateMenu(Templates, QStringLiteral("subtitleMenu")), Captions);
    Menus->Add(QStringLiteral("audio"), audio);
    Menus->Add(QStringLiteral("subtitle"), subtitle);

    QList<int32_t> audioLanguages, subtitleLanguages;
    for (const auto& track : audioTracks)
        audioLanguages << track->Language;
    for (const auto& sub : Subtitles)
        subtitleLanguages << sub->Language;
    // DVD audio streams count from 0; subpicture stream j is shown with j + 64.
    fillTrackMenu(*audio, *this, &clsMenuObject::audioID, audioLanguages, QStringLiteral("Audio"),
                  [](int32_t n) { return QStringLiteral("audio = ") + number(n - 1) + QStringLiteral("; resume;"); });
    fillTrackMenu(*subtitle, *this, &clsMenuObject::subID, subtitleLanguages, QStringLiteral("Sub"),
                  [](int32_t n) { return QStringLiteral("subtitle = ") + number(n + 63) + QStringLiteral("; resume;"); });
    for (const auto& entry : Menus->entries())
        entry.second.objectAs<clsMenu>()->generateButtons();
    // Both menus come before the title: the subtitle menu's choices lead on to the audio menu,
    // whose own choices resume the title.
    if (showsSubtitleMenuFirst(*this) && showsAudioMenuFirst(*this))
        for (const auto& entry : subtitle->Buttons.entries()) {
            QString& action = entry.second.objectAs<clsMenuButton>()->Action;
            if (action.endsWith(QStringLiteral("resume;")))
                action = action.chopped(7) + QStringLiteral("jump menu entry audio;");
        }
}

void clsProject::generateMenus(const Dictionary& Templates)
{
    Dictionary captions;
    captions.Add(QStringLiteral("%projectTitle%"), Title);
    Menus = Dictionary::create();
    Menus->Add(QStringLiteral("title"), copyOfMenu(templateMenu(Templates, QStringLiteral("mainMenu")), captions));

    // Pages are turned with these two; a template without them cannot page its titles.
    const clsMenu& titleMenu = templateMenu(Templates, QStringLiteral("titleMenu"));
    if (!titleMenu.object(QStringLiteral("buttonNext")) || !titleMenu.object(QStringLiteral("buttonPrevious")))
        refuseTemplate(QStringLiteral("The template's title menu cannot show the titles."));

    // At least one page, even for a project without titles.
    int32_t placed = 0;
    std::shared_ptr<clsMenu> page;
    do {
        const int32_t pageNumber = Menus->Count();
        page = copyOfMenu(titleMenu, captions);
        placed += fillTitlePage(*page, Titles, placed);
        addPageTurns(*page, pageNumber);
        Menus->Add(QStringLiteral("titleselect_") + number(pageNumber), page);
    } while (placed < Titles.Count());
    page->Objects.Remove(QStringLiteral("buttonNext"));
    page->Buttons.Remove(QStringLiteral("buttonNext"));

    for (const auto& entry : Menus->entries())
        entry.second.objectAs<clsMenu>()->generateButtons();
    for (const auto& title : Titles)
        title->generateMenus(Templates, captions);
}

void clsProject::renderMenus(clsMenuTemplate& Template)
{
    const auto render = [&](const Dictionary& menus, const QString& kind) {
        for (const auto& [key, value] : menus.entries()) {
            debugLine(clsDebug::MENU, QStringLiteral("Starting rendering of ") + kind + QStringLiteral(" menu ") + key);
            value.objectAs<clsMenu>()->Render(Template);
        }
    };
    render(*Menus, QStringLiteral("Project"));
    for (const auto& title : Titles)
        render(*title->Menus, QStringLiteral("Title"));
}

void clsProject::rescaleMenus()
{
    const float modifX = 0.9375f;
    const float modifY = static_cast<float>(menuHeight()) / 576.0f;
    for (const auto& entry : Menus->entries())
        entry.second.objectAs<clsMenu>()->Rescale(modifX, modifY);
    for (const auto& title : Titles)
        for (const auto& entry : title->Menus->entries())
            entry.second.objectAs<clsMenu>()->Rescale(modifX, modifY);
}

bool clsProject::generateMenuFiles()
{
    QStringList pictures;
    const auto generate = [&](clsMenu& menu, const QString& preFix, int32_t i, int32_t titleIndex) {
        for (const QString& file : clsMenu::writtenFiles(preFix, i, titleIndex))
            if (file.endsWith(QStringLiteral(".png")))
                pictures << file;
        return menu.generateFiles(preFix, i, titleIndex);
    };
    for (qsizetype i = 0; i < Menus->Count(); ++i)
        if (!generate(*menuAt(*Menus, i), QStringLiteral("root"), int32_t(i), -1))
            return false;
    for (int32_t t = 0; t < Titles.Count(); ++t) {
        const Dictionary& menus = *Titles.Item(t)->Menus;
        for (qsizetype m = 0; m < menus.Count(); ++m)
            if (!generate(*menuAt(menus, m), QStringLiteral("title"), int32_t(m), t))
                return false;
    }
    // Only the menus' own pictures: a picture of the user's in the folder stays.
    for (const QString& picture : pictures)
        QFile::remove(picture);
    return true;
}
