#include "render/clsMenu.h"
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modPipes.h"
#include "core/modShellEx.h"
#include "core/modShellScript.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include "model/clsProject.h"
#include "render/clsGDIFont.h"
#include "render/clsGDIImage.h"
#include "render/clsMenuButton.h"
#include "render/clsMenuObject.h"
#include "render/clsMenuTemplate.h"
#include "render/modGDI.h"
#include "render/modPicture.h"
#include "render/modRenderMenu.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int32_t canvasWidth = 768;
constexpr int32_t canvasHeight = 576;
constexpr int32_t white = 0xFFFFFF;
constexpr int32_t grey = 127 + 127 * 256 + 127 * 65536;
constexpr int32_t colorOnColor = 3;
constexpr int32_t antialiased = 4;
constexpr int32_t notAntialiased = 3;

void menuLog(const QString& text)
{
    if (debugLog)
        debugLog->addLog(clsDebug::MENU, text);
}

// The run time's 32-bit arithmetic on template numbers: a result beyond 32 bits raises overflow (6).
int32_t toLong(double value) { return CLng(Variant(value)); }
int32_t nearestLong(double value) { return toLong(nearest(value)); }

QString num(int32_t value) { return QString::number(value); }

// A picture named by the template; none (after the log line) when it cannot be loaded.
std::shared_ptr<clsGDIImage> loadMenuPicture(const QString& path)
{
    auto picture = std::make_shared<clsGDIImage>();
    if (!picture->openFrom(path)) {
        menuLog(QStringLiteral("Unable to load menu picture ") + path);
        return nullptr;
    }
    return picture;
}

// The place and size of an object's picture in its box: fitted, centred, and in a 16:9 menu a
// thumbnail's picture widened back to the shape it will show.
struct pictureBox {
    int32_t w, h, dx, dy;
};

pictureBox fitPicture(const clsMenuObject& obj, bool wideMenu)
{
    const int32_t W = obj.Width;
    const int32_t H = obj.Height;
    const float f = static_cast<float>(modUtil::fitFactor(obj.imageLD->Width(), obj.imageLD->Height(), W, H));
    pictureBox box{nearestLong(double(f) * obj.imageLD->Width()), nearestLong(double(f) * obj.imageLD->Height()), 0, 0};
    if (box.h > H)
        box.h = H;
    if (box.w > W)
        box.w = W;
    box.dx = nearestLong(W / 2.0 - box.w / 2.0);
    box.dy = nearestLong(H / 2.0 - box.h / 2.0);
    if (!obj.Name.startsWith(QStringLiteral("Thumb")) || !wideMenu)
        return box;

    const float p = static_cast<float>((H - H * 480.0 / 639.0) / 2.0);
    if (p > box.dy) {
        const int32_t w0 = box.w;
        box.w = nearestLong(w0 * 640.0 / 852.0);
        box.dx = toLong(double(w0) - box.w);
        if (box.dy > 0) {
            box.dx = nearestLong(box.dx - box.dy * 8.0 / 3.0);
            box.w = toLong(double(W) - box.dx);
            box.h = H;
            box.dy = 0;
        }
        box.dx = nearestLong(box.dx / 2.0);
    } else {
        box.h = nearestLong(box.h * 852.0 / 640.0);
        box.dy = H > box.h ? nearestLong((H - box.h) / 2.0) : 0;
        if (box.h > H)
            box.h = H;
    }
    return box;
}

// Odd edges move to the even neighbour away from zero; then the edge is kept within the frame,
// since the subpicture multiplexer refuses a button beyond it.
int32_t evenEdge(int32_t v, int32_t limit)
{
    const int64_t even = int64_t(v) + v % 2;
    return static_cast<int32_t>(std::clamp<int64_t>(even, 0, limit));
}

// A 4:3 television shows a 16:9 menu letterboxed: the picture squeezed to three quarters of its
// height between two bands of an eighth. The letterbox button group is the wide one moved there.
int32_t letterboxBand(int32_t frameHeight) { return frameHeight / 8; }
int32_t letterboxEdge(int32_t y, int32_t frameHeight)
{
    return evenEdge(nearestLong(letterboxBand(frameHeight) + y * 0.75), frameHeight);
}

// A subpicture as a letterboxing player shows it: the frame-sized picture squeezed between the
// bands, by dropping rows so that it keeps its colours. spumux takes button rectangles only within
// the picture, so it stays frame-sized.
std::unique_ptr<clsGDIImage> letterboxPicture(const clsGDIImage& picture)
{
    modGDI::Palette table{};
    picture.getPalette(table.data());
    auto letterboxed = std::make_unique<clsGDIImage>();
    letterboxed->createNew(picture.Width(), picture.Height(), 8, table.data(), 0);
    const int32_t band = letterboxBand(picture.Height());
    letterboxed->renderImage(&picture, 0, band, picture.Width(), picture.Height() - 2 * band, 0, colorOnColor, 0);
    return letterboxed;
}

// The spumux log ends with "INFO: <n> subtitles added, <m> subtitles skipped, ..."; it also exits 0
// after skipping a picture it refused ("ERR: ..."), so only that line tells.
bool spumuxAddedAll(const QString& logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(log.readAll());
    static const QRegularExpression summary(QStringLiteral("INFO: (\\d+) subtitles added, (\\d+) subtitles skipped"));
    const QRegularExpressionMatch match = summary.match(text);
    return match.hasMatch() && match.captured(1).toInt() > 0 && match.captured(2).toInt() == 0 &&
           !text.contains(QStringLiteral("ERR:"));
}

}

clsMenu::clsMenu() = default;
clsMenu::~clsMenu() = default;

std::shared_ptr<clsMenuObject> clsMenu::object(const QString& key) const
{
    return Objects.Item(key).objectAs<clsMenuObject>();
}

std::shared_ptr<clsMenuButton> clsMenu::button(const QString& key) const
{
    return Buttons.Item(key).objectAs<clsMenuButton>();
}

QString clsMenu::baseName(const QString& preFix, int32_t titleIndex)
{
    return project->destinationDir + u'/' + preFix + QStringLiteral("menu") +
           (titleIndex == -1 ? QString() : num(titleIndex)) + u'_';
}

QStringList clsMenu::writtenFiles(const QString& preFix, int32_t Index, int32_t titleIndex)
{
    const QString B = baseName(preFix, titleIndex);
    const QString D = project->destinationDir + u'/';
    const QString i = num(Index);
    const QString logSuffix = i + u'_' + num(titleIndex) + QStringLiteral(".txt");
    QStringList files;
    files << B + i + QStringLiteral(".xml") << B + i + QStringLiteral("l.xml");
    for (const char* kind : {"b", "h", "s", "lh", "ls"})
        files << B + QLatin1String(kind) + i + QStringLiteral(".bmp") << B + QLatin1String(kind) + i + QStringLiteral(".png");
    files << B + i + QStringLiteral(".m2v") << B + i + QStringLiteral(".mpg") << B + i + QStringLiteral("w.mpg")
          << B + i + QStringLiteral("d.mpg") << D + QStringLiteral("ffmpeg_menu") + logSuffix
          << D + QStringLiteral("mplex_menu") + logSuffix << D + QStringLiteral("spumux_menu") + logSuffix
          << D + QStringLiteral("spumux_letterbox_menu") + logSuffix << D + QStringLiteral("spumux.sh")
          << D + QStringLiteral("bmp2png.txt");
    return files;
}

bool clsMenu::fail(const QString& message) const
{
    frmDialog::Display(message, 17);
    return false;
}

bool clsMenu::generateFiles(const QString& preFix, int32_t Index, int32_t titleIndex)
{
    const QString D = project->destinationDir;
    const QString B = baseName(preFix, titleIndex);
    const QString i = num(Index);
    const QString logSuffix = i + u'_' + num(titleIndex) + QStringLiteral(".txt");
    const bool ntsc = project->targetFormat == 1 || project->targetFormat == 2;
    menuLog(QStringLiteral("Generating files for menu. Basename ") + B);
    // Outputs of an earlier run would pass the checks below for a tool that wrote nothing.
    for (const QString& stale : writtenFiles(preFix, Index, titleIndex))
        if (stale.endsWith(QStringLiteral(".png")) || stale.endsWith(QStringLiteral(".m2v")) || stale.endsWith(QStringLiteral(".mpg")))
            QFile::remove(stale);

    // A wide menu has a second subpicture stream for 4:3 televisions, which show it letterboxed.
    const bool wide = project->WideMenu != 0;
    for (const bool letterbox : {false, true}) {
        if (letterbox && !wide)
            continue;
        QFile xml(B + i + (letterbox ? QStringLiteral("l.xml") : QStringLiteral(".xml")));
        if (modUtil::createNew(xml))
            xml.write(generateButtonsXML(B, Index, letterbox).toUtf8());
    }

    menuLog(QStringLiteral("Writing bitmap images"));
    const clsGDIImage* pictures[] = {imgBack.get(), imgHighlight.get(), imgSelect.get()};
    const char* kinds[] = {"b", "h", "s"};
    const char* missing[] = {"Could not get menu background picture to save.", "Could not get menu highlight picture to save.",
                             "Could not get menu select picture to save."};
    for (int k = 0; k < 3; ++k) {
        const QImage picture = pictures[k] ? pictures[k]->getPicture() : QImage();
        if (picture.isNull())
            return fail(QLatin1String(missing[k]));
        modPicture::SavePicture(picture, B + QLatin1String(kinds[k]) + i + QStringLiteral(".bmp"));
        if (wide && k > 0)
            modPicture::SavePicture(letterboxPicture(*pictures[k])->getPicture(),
                                    B + u'l' + QLatin1String(kinds[k]) + i + QStringLiteral(".bmp"));
    }

    menuLog(QStringLiteral("Converting bitmaps to PNG"));
    bool converted = true;
    QList<std::pair<QString, int32_t>> conversions = {{"s", 0}, {"h", 0}, {"b", -1}};
    if (wide)
        conversions << std::pair{QStringLiteral("ls"), 0} << std::pair{QStringLiteral("lh"), 0};
    for (const auto& [kind, transparent] : conversions)
        converted = modUtil::convertBmpToPng(B + kind + i + QStringLiteral(".bmp"), B + kind + i + QStringLiteral(".png"),
                                             transparent, true, D) &&
                    converted;
    if (!converted)
        return fail(QStringLiteral("Could not convert menu images to PNG."));

    menuLog(QStringLiteral("Converting background to MPEG-2"));
    const QString video = B + i + QStringLiteral(".m2v");
    const QString ffmpegLog = D + QStringLiteral("/ffmpeg_menu") + logSuffix;
    const QStringList ffmpegArgs = {
        "-nostdin", "-y", "-loop", "1", "-i", B + QStringLiteral("b") + i + QStringLiteral(".png"), "-vframes", "4",
        "-s", ntsc ? "720x480" : "720x576", "-r", ntsc ? "29.97" : "25", "-bufsize", "1835008", "-packetsize", "2048",
        "-muxrate", "10080000", "-aspect", project->WideMenu ? "16:9" : "4:3", "-f", "mpeg2video", "-qmin", "1.0",
        "-qmax", "4.0", "-q:v", "1.0", "-minrate", "8000k", "-b:v", "8000k", "-maxrate", "8000k", video};
    int exitStatus = 0;
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("ffmpeg")), ffmpegArgs, ffmpegLog, 0, project->encodePriority, D,
                       {}, &exitStatus);
    const QString seeLog = QStringLiteral("\r\nLog: ");
    if (!QFileInfo::exists(video))
        return fail(QStringLiteral("Could not convert background images to MPEG2 (no file).") + seeLog + ffmpegLog);
    if (QFileInfo(video).size() == 0)
        return fail(QStringLiteral("Could not convert background images to MPEG2 (null file size).") + seeLog + ffmpegLog);
    if (exitStatus != 0)
        return fail(QStringLiteral("Could not convert background images to MPEG2 (exit status ") + num(exitStatus) +
                    QStringLiteral(").") + seeLog + ffmpegLog);

    menuLog(QStringLiteral("Multiplexing menu audio with video"));
    const QString program = B + i + QStringLiteral(".mpg");
    const QString mplexLog = D + QStringLiteral("/mplex_menu") + logSuffix;
    // A run-in of 8 frames: with its own, mplex wants the still's first picture (up to the 224 KB
    // buffer of the player) delivered within 0.12 s, which a detailed background misses ("Frame data
    // under-runs detected!", exit status 1).
    modPipes::runPiped(modPipes::toolPath(QStringLiteral("mplex")),
                       {"-f", "8", "--vbr", "-R", "8", "-o", program, video, appPath + QStringLiteral("data/silence.ac3")},
                       mplexLog, 0,
                       project->encodePriority, D, {}, &exitStatus);
    if (!QFileInfo::exists(program))
        return fail(QStringLiteral("Could not multiplex menu. No output file.") + seeLog + mplexLog);
    if (QFileInfo(program).size() == 0)
        return fail(QStringLiteral("Could not multiplex menu. Null file size.") + seeLog + mplexLog);
    if (exitStatus != 0)
        return fail(QStringLiteral("Could not multiplex menu (exit status ") + num(exitStatus) + QStringLiteral(").") +
                    seeLog + mplexLog);

    modUtil::deleteFile(video);

    menuLog(QStringLiteral("Multiplexing menu subpictures"));
    const QString finished = B + i + QStringLiteral("d.mpg");
    const QString wideFile = B + i + QStringLiteral("w.mpg");
    // Stream 0 holds the menu's own buttons; a wide menu's letterbox stream 1 is added to its output.
    const auto spumuxRun = [&](const QString& xmlFile, const QStringList& stream, const QString& input, const QString& output,
                               const QString& log) {
        modShellScript::Command spumux;
        spumux.environment = {{QStringLiteral("VIDEO_FORMAT"), ntsc ? QStringLiteral("NTSC") : QStringLiteral("PAL")}};
        spumux.words = QStringList{modPipes::toolPath(QStringLiteral("spumux")), QStringLiteral("-m"), QStringLiteral("dvd")} + stream +
                       QStringList{xmlFile};
        spumux.input = input;
        spumux.output = output;
        spumux.errors = log;
        return modShellScript::commandLine(spumux);
    };
    const QString spumuxLog = D + QStringLiteral("/spumux_menu") + logSuffix;
    const QString letterboxLog = D + QStringLiteral("/spumux_letterbox_menu") + logSuffix;
    QStringList lines = {spumuxRun(B + i + QStringLiteral(".xml"), {}, program, wide ? wideFile : finished, spumuxLog)};
    if (wide)
        lines << spumuxRun(B + i + QStringLiteral("l.xml"), {QStringLiteral("-s"), QStringLiteral("1")}, wideFile, finished,
                           letterboxLog);
    QString script = D + QStringLiteral("/spumux.sh");
    if (!modShellScript::writeScript(script, lines))
        throw fileAccessError(script);
    modShellEx::shellExecute(script, {}, 0, true, true);

    if (!QFileInfo(finished).isFile() || QFileInfo(finished).size() == 0 || !spumuxAddedAll(spumuxLog))
        return fail(QStringLiteral("Could not add subpictures to menu files.") + seeLog + spumuxLog);
    if (wide && !spumuxAddedAll(letterboxLog))
        return fail(QStringLiteral("Could not add subpictures to menu files.") + seeLog + letterboxLog);
    QFile::remove(program);
    QFile::remove(wideFile);
    return true;
}

QString clsMenu::generateAuthorData() const
{
    menuLog(QStringLiteral("Generating menu authoring data"));
    QString text;
    for (const auto& [key, value] : Buttons.entries())
        text += QStringLiteral("<button name=\"") + modStrings::escapeXML(key) + QStringLiteral("\">") +
                value.objectAs<clsMenuButton>()->Action + QStringLiteral("</button>\r\n");
    return text;
}

void clsMenu::Rescale(float modifX, float modifY)
{
    menuLog(QStringLiteral("Rescaling menus using ") + localNumberText(modifX) + u' ' + localNumberText(modifY));
    const int32_t frameWidth = nearestLong(double(modifX) * canvasWidth);
    const int32_t frameHeight = nearestLong(double(modifY) * canvasHeight);
    for (const auto& entry : Buttons.entries()) {
        clsMenuButton& b = *entry.second.objectAs<clsMenuButton>();
        b.Left = evenEdge(nearestLong(double(b.Left) * modifX), frameWidth);
        b.Right = evenEdge(nearestLong(double(b.Right) * modifX), frameWidth);
        b.Top = evenEdge(nearestLong(double(b.Top) * modifY), frameHeight);
        b.Bottom = evenEdge(nearestLong(double(b.Bottom) * modifY), frameHeight);
    }
    // A menu whose rendering ended early has no subpictures to scale.
    for (clsGDIImage* image : {imgBack.get(), imgHighlight.get(), imgSelect.get()})
        if (image && image->Handle())
            image->Resize(nearestLong(double(modifX) * image->Width()), nearestLong(double(modifY) * image->Height()),
                          colorOnColor);
}

QString clsMenu::generateButtonsXML(const QString& preFix, int32_t Index, bool letterbox) const
{
    menuLog(QStringLiteral("Generating button XML data"));
    const QString i = num(Index);
    const QString pictures = letterbox ? QStringLiteral("l") : QString();
    const int32_t frameHeight = project->menuHeight();
    const auto y = [&](int32_t edge) { return letterbox ? letterboxEdge(edge, frameHeight) : edge; };
    const auto attribute = [](const char* name, const QString& value) {
        return u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
    };
    QString xml = QStringLiteral("<subpictures><stream><spu") + attribute("start", QStringLiteral("00:00:00.00")) +
                  attribute("highlight", modStrings::escapeXML(preFix + pictures + u'h' + i + QStringLiteral(".png"))) +
                  attribute("select", modStrings::escapeXML(preFix + pictures + u's' + i + QStringLiteral(".png"))) +
                  attribute("force", QStringLiteral("yes")) + attribute("xoffset", QStringLiteral("0")) +
                  attribute("yoffset", QStringLiteral("0")) + QStringLiteral(">\r\n");
    for (const auto& [key, value] : Buttons.entries()) {
        const clsMenuButton& b = *value.objectAs<clsMenuButton>();
        xml += QStringLiteral("<button") + attribute("name", modStrings::escapeXML(key)) + attribute("x0", num(b.Left)) +
               attribute("y0", num(y(b.Top))) + attribute("x1", num(b.Right)) + attribute("y1", num(y(b.Bottom))) +
               QStringLiteral(" />\r\n");
    }
    return xml + QStringLiteral("</spu></stream></subpictures>");
}

void clsMenu::generateButtons()
{
    menuLog(QStringLiteral("Generating button objects and surfaces"));
    for (const auto& entry : Objects.entries()) {
        const clsMenuObject& obj = *entry.second.objectAs<clsMenuObject>();
        const std::pair<int32_t, const char*> ids[] = {{obj.thumbID, "Thumb"}, {obj.subID, "Sub"}, {obj.audioID, "Audio"}};
        for (const auto& [id, prefix] : ids) {
            if (id <= 0)
                continue;
            const QString key = QLatin1String(prefix) + num(id);
            if (const auto b = button(key))
                b->addSurface(obj);
            else
                menuLog(QStringLiteral("No button ") + key + QStringLiteral(" for object ") + obj.Name);
        }

        QString action;
        const QString& name = obj.Name;
        if (name == u"buttonMainMenu")
            action = QStringLiteral("jump vmgm menu 1;");
        else if (name == u"buttonTitleMenu" || name == u"buttonTitleSelect")
            action = QStringLiteral("jump vmgm menu 2;");
        else if (name == u"buttonPlay")
            action = QStringLiteral("if (g0 == 0) { g0 = 1; jump vmgm fpc; } resume;");
        else if (name == u"buttonResume")
            action = QStringLiteral("resume;");
        else if (name == u"disableSubtitle")
            // Stream 0 with its display off: every player knows it, unlike a stream the title lacks.
            action = QStringLiteral("subtitle = 0; resume;");
        else if (name.startsWith(QStringLiteral("buttonAudioMenu")))
            action = QStringLiteral("jump titleset ") + numberText(Val(name.mid(15))) + QStringLiteral(" menu entry audio;");
        else if (name.startsWith(QStringLiteral("buttonSubtitleMenu")))
            action = QStringLiteral("jump titleset ") + numberText(Val(name.mid(18))) + QStringLiteral(" menu entry subtitle;");
        if (action.isEmpty())
            continue;
        auto b = std::make_shared<clsMenuButton>();
        b->Action = action;
        b->addSurface(obj);
        Buttons.Add(name, b);
    }
}

void clsMenu::replaceCaptions(const Dictionary& Dict)
{
    for (const auto& [find, replacement] : Dict.entries())
        for (const auto& entry : Objects.entries())
            entry.second.objectAs<clsMenuObject>()->Text.replace(find, replacement.toText(), Qt::CaseSensitive);
}

void clsMenu::copyFrom(const clsMenu& Menu)
{
    backgroundImage = Menu.backgroundImage;
    highlightColor = Menu.highlightColor;
    selectColor = Menu.selectColor;
    for (const auto& [key, value] : Menu.Objects.entries()) {
        auto copy = std::make_shared<clsMenuObject>();
        copy->copyFrom(*value.objectAs<clsMenuObject>());
        Objects.Add(key, copy);
    }
}

bool clsMenu::Render(clsMenuTemplate& Template)
{
    const bool wideMenu = project && project->WideMenu;
    imgBack = std::make_unique<clsGDIImage>();
    imgBack->createNew(canvasWidth, canvasHeight, 32, nullptr, 0);
    imgHighlight.reset();
    imgSelect.reset();
    menuLog(QStringLiteral("Calculating menu object sizes"));

    QList<std::shared_ptr<clsMenuObject>> objects;
    for (const auto& entry : Objects.entries())
        objects << entry.second.objectAs<clsMenuObject>();

    for (const auto& obj : objects) {
        if (!obj->Image.isEmpty() && !obj->imageRef) {
            obj->imageLD = loadMenuPicture(Template.Path + obj->Image);
            if (!obj->imageLD)
                return false;
            if (obj->Width == 0)
                obj->Width = obj->imageLD->Width();
            if (obj->Height == 0)
                obj->Height = obj->imageLD->Height();
        }
        if (!obj->Text.isEmpty()) {
            if (obj->Width == 0)
                obj->Width = imgBack->getTextWidth(obj->getGDIFont().get(), obj->Text);
            if (obj->Height == 0)
                obj->Height = imgBack->getTextHeight(obj->getGDIFont().get(), obj->Text);
        }
        if (!obj->selectImage.isEmpty()) {
            obj->selectImageLD = loadMenuPicture(Template.Path + obj->selectImage);
            if (!obj->selectImageLD)
                return false;
            if (obj->Width == 0)
                obj->Width = obj->selectImageLD->Width();
            if (obj->Height == 0)
                obj->Height = obj->selectImageLD->Height();
        }
        if (const auto b = button(obj->Name))
            b->addSurface(*obj);
    }

    const auto background = loadMenuPicture(Template.Path + backgroundImage);
    if (!background)
        return false;
    imgBack->renderImage(background.get(), 0, 0, canvasWidth, canvasHeight, 0, colorOnColor, 0);

    menuLog(QStringLiteral("Rendering menu objects"));
    for (const auto& obj : objects) {
        const int32_t o = obj->Outline;
        if (obj->imageLD) {
            const pictureBox box = fitPicture(*obj, wideMenu);
            if (o != 0) {
                imgBack->renderBox(toLong(double(obj->x) - o), toLong(double(obj->y) - o), toLong(obj->Width + 2.0 * o),
                                   toLong(obj->Height + 2.0 * o), obj->outlineColor);
                if (obj->Name.startsWith(QStringLiteral("Thumb")) && wideMenu) {
                    if (Template.paddingColor == 0)
                        Template.paddingColor = grey;
                    imgBack->renderBox(obj->x, obj->y, obj->Width, obj->Height, Template.paddingColor);
                }
            }
            imgBack->renderImage(obj->imageLD.get(), toLong(double(obj->x) + box.dx), toLong(double(obj->y) + box.dy), box.w,
                                 box.h, 1, colorOnColor, Template.transColor);
        } else if (!obj->Text.isEmpty()) {
            const auto font = obj->getGDIFont();
            font->setQuality(obj->selectMethod == 0 ? antialiased : notAntialiased);
            imgBack->renderText(font.get(), obj->Text, obj->x, obj->y, obj->Width, obj->Height, obj->textColor,
                                obj->getAlignment(), o, obj->outlineColor);
        }
    }

    modGDI::Palette table{};
    modGDI::setPaletteColor(&table[modGDI::paletteEntrySize], white);
    clsGDIImage work;
    work.createNew(canvasWidth, canvasHeight, 8, table.data(), 0);
    menuLog(QStringLiteral("Rendering menu subpicture bitmap"));
    for (const auto& obj : objects) {
        const int32_t o = obj->Outline;
        switch (obj->selectMethod) {
        case 1:
            if (!obj->Text.isEmpty()) {
                const auto font = obj->getGDIFont();
                font->setQuality(notAntialiased);
                work.renderText(font.get(), obj->Text, toLong(double(obj->x) + o), toLong(double(obj->y) + o), obj->Width,
                                obj->Height, white, obj->getAlignment(), 0, 0);
            }
            break;
        case 2:
            // An object that names no select picture has none to mark.
            if (obj->selectImageLD)
                work.renderImage(obj->selectImageLD.get(), obj->x, obj->y, obj->Width, obj->Height, 1, colorOnColor,
                                 Template.transColor);
            break;
        case 3:
            if (obj->imageLD && o != 0) {
                work.renderBox(toLong(double(obj->x) - o), toLong(double(obj->y) - o), toLong(obj->Width + 2.0 * o),
                               toLong(obj->Height + 2.0 * o), white);
                work.renderBox(obj->x, obj->y, obj->Width, obj->Height, 0);
            } else if (!obj->Text.isEmpty() && o != 0) {
                const auto font = obj->getGDIFont();
                font->setQuality(notAntialiased);
                work.renderText(font.get(), obj->Text, obj->x, obj->y, obj->Width, obj->Height, 0, obj->getAlignment(), o,
                                white);
            }
            break;
        default:
            break;
        }
    }

    menuLog(QStringLiteral("Creating subpicture images"));
    modGDI::setPaletteColor(&table[modGDI::paletteEntrySize], highlightColor);
    work.setPalette(table.data());
    imgHighlight = std::make_unique<clsGDIImage>();
    imgHighlight->copyFrom(&work, -1);
    modGDI::setPaletteColor(&table[modGDI::paletteEntrySize], selectColor);
    work.setPalette(table.data());
    imgSelect = std::make_unique<clsGDIImage>();
    imgSelect->copyFrom(&work, -1);
    return true;
}

void clsMenu::readFrom(const Dictionary& Dict)
{
    for (const auto& [key, value] : Dict.entries()) {
        try {
            if (key == u"backgroundImage") {
                if (value.isDictionary())
                    throw runTimeError(vbErrors::typeMismatch);
                backgroundImage = value.toText();
            } else if (key == u"highlightColor") {
                highlightColor = modRenderMenu::parseColor(value);
            } else if (key == u"selectColor") {
                selectColor = modRenderMenu::parseColor(value);
            } else {
                if (!value.isDictionary())
                    throw runTimeError(vbErrors::typeMismatch);
                const auto block = value.dictionary();
                if (block->Exists(QStringLiteral("Inherit"))) {
                    const QString from = block->Item(QStringLiteral("Inherit")).toText();
                    const Variant sibling = Dict.Item(from);
                    if (!sibling.isDictionary())
                        throw clsError(vbErrors::objectError, appProjectName,
                                       QStringLiteral("Inherit names no object \"") + from + u'"');
                    // Into the block itself, so that a later object inheriting from this one gets these too.
                    for (const auto& [inheritedKey, inherited] : sibling.dictionary()->entries())
                        if (inheritedKey != u"Parent" && !block->Exists(inheritedKey))
                            block->Add(inheritedKey, inherited);
                }
                auto obj = std::make_shared<clsMenuObject>();
                obj->readFrom(*block, key);
                Objects.Add(obj->Name, obj);
            }
        } catch (const clsError& error) {
            modRenderMenu::raiseWithin(error, key);
        }
    }
    for (const QString& key : Objects.Keys())
        if (object(key)->Parent)
            Objects.Remove(key);
}
