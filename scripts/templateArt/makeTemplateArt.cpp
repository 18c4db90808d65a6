// Draws the pictures of our menu templates and renders their sample pictures with the program's
// own menu code. Run by scripts/makeTemplateArt.sh; the results are committed under templates/.
//
//   make_template_art <source folder>
//
// The template files (template.cfg, template_wide.cfg) are written by hand; this program draws the
// pictures they name and then each template's example.bmp (and example_wide.bmp) from its main menu.
#include "core/clsConfiguration.h"
#include "core/modMain.h"
#include "model/clsProject.h"
#include "render/clsGDIImage.h"
#include "render/clsMenu.h"
#include "render/clsMenuButton.h"
#include "render/clsMenuTemplate.h"
#include "render/modPicture.h"
#include "render/modRenderMenu.h"
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

const QColor transparentKey(255, 0, 255); // the templates' transColor

// A picture drawn at its display width (1024 for 16:9) and squeezed into the 768-wide canvas.
QImage squeezed(const QImage& drawn, int width, int height)
{
    return drawn.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool saveBitmap(const QImage& image, const QString& path, bool eightBit)
{
    const QImage picture = eightBit ? image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither)
                                    : image.convertToFormat(QImage::Format_RGB32);
    if (!modPicture::SavePicture(picture, path)) {
        std::fprintf(stderr, "Could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// "Default": deep blue with soft light.
QImage defaultBackground(int displayWidth)
{
    QImage image(displayWidth, 576, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 576);
    sky.setColorAt(0, QColor(16, 38, 92));
    sky.setColorAt(0.6, QColor(6, 18, 52));
    sky.setColorAt(1, QColor(2, 6, 22));
    p.fillRect(image.rect(), sky);
    const struct { double x, y, r; int alpha; } glows[] = {
        {0.18, 0.22, 190, 70}, {0.82, 0.30, 240, 55}, {0.55, 0.95, 320, 45}, {0.05, 0.85, 150, 40}};
    for (const auto& g : glows) {
        QRadialGradient glow(g.x * displayWidth, g.y * 576, g.r);
        glow.setColorAt(0, QColor(110, 160, 255, g.alpha));
        glow.setColorAt(1, QColor(110, 160, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(g.x * displayWidth, g.y * 576), g.r, g.r);
    }
    // A wide soft band across the lower third.
    QLinearGradient band(0, 330, 0, 420);
    band.setColorAt(0, QColor(255, 255, 255, 0));
    band.setColorAt(0.5, QColor(160, 200, 255, 28));
    band.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 330, displayWidth, 90), band);
    return image;
}

// "Thumbnail Grid": charcoal to teal with film perforations along the top and bottom edges.
QImage gridBackground(int displayWidth)
{
    QImage image(displayWidth, 576, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tone(0, 0, displayWidth, 576);
    tone.setColorAt(0, QColor(24, 26, 30));
    tone.setColorAt(1, QColor(10, 70, 78));
    p.fillRect(image.rect(), tone);
    p.setPen(Qt::NoPen);
    for (int edge : {0, 1}) {
        const int top = edge == 0 ? 8 : 576 - 34;
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawRect(QRect(0, top - 6, displayWidth, 38));
        p.setBrush(QColor(220, 230, 230, 150));
        for (int x = 14; x < displayWidth; x += 36)
            p.drawRoundedRect(QRectF(x, top + 4, 18, 18), 4, 4);
    }
    return image;
}

// An arrow pointing left or right on the transparent colour, drawn without smoothing so that no
// edge pixel mixes with that colour; the select picture is the same shape in white.
QImage arrow(bool right, bool selectPicture)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(transparentKey);
    QPainter p(&image);
    QPainterPath path;
    if (right) {
        path.moveTo(10, 6);
        path.lineTo(42, 24);
        path.lineTo(10, 42);
    } else {
        path.moveTo(38, 6);
        path.lineTo(6, 24);
        path.lineTo(38, 42);
    }
    path.closeSubpath();
    p.setPen(selectPicture ? QPen(Qt::white, 3) : QPen(QColor(10, 40, 44), 3));
    p.setBrush(selectPicture ? QColor(Qt::white) : QColor(200, 235, 235));
    p.drawPath(path);
    return image;
}

// "Plain": cream paper with a double rule.
QImage plainBackground()
{
    QImage image(768, 576, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, 0, 576);
    paper.setColorAt(0, QColor(248, 243, 228));
    paper.setColorAt(1, QColor(236, 228, 206));
    p.fillRect(image.rect(), paper);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(92, 64, 40), 4));
    p.drawRect(QRectF(44, 34, 680, 508));
    p.setPen(QPen(QColor(92, 64, 40), 2));
    p.drawRect(QRectF(56, 46, 656, 484));
    p.drawLine(QPointF(300, 150), QPointF(676, 150));
    return image;
}

bool drawArt(const QString& templates)
{
    bool ok = true;
    ok &= saveBitmap(squeezed(defaultBackground(768), 384, 288), templates + "Default/background.bmp", true);
    ok &= saveBitmap(squeezed(defaultBackground(1024), 384, 288), templates + "Default/background_wide.bmp", true);
    ok &= gridBackground(768).save(templates + "Thumbnail Grid/background.jpg", "JPEG", 85);
    ok &= squeezed(gridBackground(1024), 768, 576).save(templates + "Thumbnail Grid/background_wide.jpg", "JPEG", 85);
    for (bool right : {false, true}) {
        const QString name = templates + (right ? "Thumbnail Grid/arrow_right" : "Thumbnail Grid/arrow_left");
        ok &= saveBitmap(arrow(right, false), name + ".bmp", false);
        ok &= saveBitmap(arrow(right, true), name + "_select.bmp", false);
    }
    ok &= saveBitmap(squeezed(plainBackground(), 384, 288), templates + "Plain/background.bmp", true);
    return ok;
}

// The main menu as the program renders it, with the first button highlighted, at the size the
// template chooser shows (at most 304 x 229), in its display shape.
bool drawExample(const QString& name, bool wide)
{
    project->WideMenu = wide ? 1 : 0;
    clsMenuTemplate menuTemplate;
    menuTemplate.openFrom(modRenderMenu::templateFile(name, wide));
    const auto source = menuTemplate.Templates.Item("mainMenu").objectAs<clsMenu>();
    clsMenu menu;
    menu.copyFrom(*source);
    Dictionary captions;
    captions.Add("%projectTitle%", QStringLiteral("Summer 2026"));
    menu.replaceCaptions(captions);
    menu.generateButtons();
    if (!menu.Render(menuTemplate))
        return false;
    QImage back = menu.imgBack->hDC().convertToFormat(QImage::Format_RGB32);
    if (!menu.Buttons.Keys().isEmpty()) {
        const clsMenuButton& first = *menu.button(menu.Buttons.Keys().first());
        const QImage& highlight = menu.imgHighlight->hDC();
        const QRgb colour = highlight.color(1) | 0xFF000000u;
        for (int y = std::max(first.Top, 0); y <= std::min(first.Bottom, 575); ++y)
            for (int x = std::max(first.Left, 0); x <= std::min(first.Right, 767); ++x)
                if (highlight.pixelIndex(x, y) == 1)
                    back.setPixel(x, y, colour);
    }
    const QImage shown = back.scaled(304, wide ? 171 : 228, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return saveBitmap(shown, modRenderMenu::templateFolder(name) + (wide ? "example_wide.bmp" : "example.bmp"), true);
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_template_art <source folder>\n");
        return 2;
    }
    appPath = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    const QString templates = appPath + QStringLiteral("templates/");
    if (!drawArt(templates))
        return 1;
    configuration = std::make_unique<clsConfiguration>();
    project = std::make_unique<clsProject>();
    try {
        for (const QString& name : modRenderMenu::listTemplates(false))
            if (!drawExample(name, false))
                return 1;
        for (const QString& name : modRenderMenu::listTemplates(true))
            if (QFileInfo::exists(modRenderMenu::templateFolder(name) + "template_wide.cfg") && !drawExample(name, true))
                return 1;
    } catch (const clsError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
