/*
 * Paints the start-up picture in code, shows it in a frameless window and fades that window in.
 * Load creates the single window, fully transparent where the platform has opacity; fadeIn then
 * raises the opacity through the replaceable setOpacity function, and Unload destroys the window.
 * splashPicture depends on no window, so other code can draw the same picture. Load needs mainLog
 * to exist already.
 */
#include "ui/frmSplash.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modStrings.h"
#include "ui/dialogControls.h"
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace frmSplash {

std::unique_ptr<Window> window;

namespace {
// 255 is not a multiple of fadeStep: the loop in fadeIn ends after 240, and a separate call sets
// full opacity. Its 13 holds of 6 ms take at least 78 ms together.
constexpr int splashWidth = 512, splashHeight = 256, fadeStep = 20, fadeHoldMs = 6;

bool hasOpacity() { return QGuiApplication::platformName() != QStringLiteral("offscreen"); }
}

QPixmap splashPicture()
{
    // A new pixmap has undefined content; the gradient fill below covers all of it before anything
    // else is drawn.
    QPixmap picture(splashWidth, splashHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, splashHeight);
    sky.setColorAt(0, QColor(28, 44, 84));
    sky.setColorAt(0.75, QColor(70, 110, 170));
    sky.setColorAt(1, QColor(236, 240, 248));
    p.fillRect(picture.rect(), sky);
    // A disc with its hole and a glint, left of the name.
    const QPointF centre(120, 112);
    QRadialGradient shine(centre - QPointF(25, 30), 110);
    shine.setColorAt(0, QColor(250, 252, 255));
    shine.setColorAt(0.5, QColor(190, 205, 235));
    shine.setColorAt(1, QColor(120, 140, 190));
    p.setPen(QPen(QColor(230, 236, 250), 2));
    p.setBrush(shine);
    p.drawEllipse(centre, 78, 78);
    p.setBrush(QColor(60, 90, 150));
    p.drawEllipse(centre, 16, 16);
    p.setPen(QPen(QColor(255, 255, 255, 140), 6));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // glint runs from 100 to 160 degrees, at the upper left, on a radius of 56 between the hole
    // (16) and the rim (78).
    p.drawArc(QRectF(centre.x() - 56, centre.y() - 56, 112, 112), 100 * 16, 60 * 16);
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(58);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(220, 62, 280, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vorlan"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(15);
    p.setFont(line);
    p.setPen(QColor(220, 230, 250));
    p.drawText(QRect(224, 130, 280, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Your videos on DVD"));
    return picture;
}

Window::Window()
    : setOpacity([this](int alpha) {
          if (hasOpacity())
              setWindowOpacity(alpha / 255.0);
      })
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(splashWidth, splashHeight);
    if (hasOpacity())
        setWindowOpacity(0);

    lblVersion = new QLabel(modStrings::versionText(), this);
    QFont small = lblVersion->font();
    small.setPointSizeF(6.75);
    lblVersion->setFont(small);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblVersion->setStyleSheet(QStringLiteral("color: rgb(64, 64, 64); background: transparent"));
    lblVersion->setGeometry(104, 212, 373, std::max(13, lblVersion->fontMetrics().height()));

    // Centring uses size(), so it has to follow setFixedSize.
    dialogControls::centreOnScreen(this, size());
}

void Window::paintEvent(QPaintEvent*)
{
    // Painted at the first paint event and kept, so the repaints during the fade just copy the
    // finished picture.
    static const QPixmap picture = splashPicture();
    QPainter(this).drawPixmap(0, 0, picture);
}

void Window::fadeIn()
{
    // The fade is there for a person watching the program come up; an unattended run waits for no one.
    for (int alpha = 0; !unattended && alpha <= 255; alpha += fadeStep) {
        setOpacity(alpha);
        // A local event loop rather than a sleep: paint events are handled during the hold, so the
        // new opacity can reach the screen.
        QEventLoop hold;
        QTimer::singleShot(fadeHoldMs, &hold, &QEventLoop::quit);
        hold.exec();
    }
    setOpacity(255);
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmSplash..."), 0);
    window = std::make_unique<Window>();
}

void Unload() { window.reset(); }

} // namespace frmSplash
